// Where GetCursorPos puts the cursor: the windows' own pointer reports while
// the pointer is over them, the window system's answer otherwise, asked for
// again only when it may have changed.
#include "TestShell.h"

#include "framework/windows/CursorWatch_p.h"
#include "framework/windows/TestSeams_p.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

QPoint Position()
{
    POINT p{};
    EXPECT_TRUE(GetCursorPos(&p));
    return QPoint(p.x, p.y);
}

// A shown window, and the system's cursor parked well away from it.
class CursorOverWindows : public testing::Test {
protected:
    void SetUp() override
    {
        AfxSetCursorAskForTesting({});  // what an earlier test's window reported is moot
        ASSERT_TRUE(wnd.Create(nullptr, "cursor", WS_OVERLAPPEDWINDOW, CRect(300, 300, 500, 450), nullptr, 0));
        wnd.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetPeer()));
        QCursor::setPos(kParked);
        ASSERT_EQ(QCursor::pos(), kParked) << "the platform cannot place the cursor";
        ASSERT_EQ(Position(), kParked);
    }

    // What the window hears when the pointer moves over it to global.
    void ReportMove(QPoint global)
    {
        QWindow* window = wnd.GetPeer()->windowHandle();
        QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
    }

    static constexpr QPoint kParked{5, 7};
    CWnd wnd;
};

TEST_F(CursorOverWindows, IsWhereTheLastReportOfAWindowPutIt)
{
    ReportMove(QPoint(350, 340));
    EXPECT_EQ(Position(), QPoint(350, 340));
    ReportMove(QPoint(360, 345));
    EXPECT_EQ(Position(), QPoint(360, 345));
}

TEST_F(CursorOverWindows, IsAskedForOnceThePointerHasLeft)
{
    ReportMove(QPoint(350, 340));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(wnd.GetPeer()->windowHandle(), &leave);
    EXPECT_EQ(Position(), kParked);
}

// A window that goes away under the pointer never reports the pointer leaving.
TEST_F(CursorOverWindows, IsAskedForAgainWithinAQuarterOfASecondWhateverTheReports)
{
    ReportMove(QPoint(350, 340));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Position(), kParked);
}

// The window system's answers counted, on a clock of the test's: where the
// pointer is (at), and how often it was asked.
class CursorAsked : public testing::Test {
protected:
    void SetUp() override { AskAnew(); }
    void TearDown() override
    {
        CursorWatch::HearMotionsFrom({});
        AfxSetCursorAskForTesting({});
    }

    // Forgets what was known and counts from 0.
    void AskAnew()
    {
        asks = 0;
        AfxSetCursorAskForTesting(
            [this] {
                ++asks;
                return POINT{at.x(), at.y()};
            },
            [this] { return now; });
    }

    void HearMotions()
    {
        CursorWatch::HearMotionsFrom([this] { return motions; });
    }

    QPoint at{5, 7};
    int asks = 0;
    std::uint64_t motions = 0;
    std::chrono::steady_clock::time_point now{};
};

using namespace std::chrono_literals;

// A repaint a tick (10 ms) after the last asks nothing; one a refresh later
// sees the pointer's new place.
TEST_F(CursorAsked, WithMovesUnheardIsAskedForOnceARefresh)
{
    EXPECT_EQ(Position(), QPoint(5, 7));
    at = QPoint(40, 50);
    now += 10ms;
    EXPECT_EQ(Position(), QPoint(5, 7));
    EXPECT_EQ(asks, 1);
    now += 7ms;
    EXPECT_EQ(Position(), QPoint(40, 50));
    EXPECT_EQ(asks, 2);
}

TEST_F(CursorAsked, WithMovesHeardIsAskedForAfterAMoveOrAQuarterOfASecond)
{
    HearMotions();
    EXPECT_EQ(Position(), QPoint(5, 7));
    for (int tick = 0; tick < 20; ++tick) {
        now += 10ms;
        EXPECT_EQ(Position(), QPoint(5, 7));
    }
    EXPECT_EQ(asks, 1) << "asked for although the pointer was still";

    at = QPoint(40, 50);
    ++motions;
    EXPECT_EQ(Position(), QPoint(40, 50));
    EXPECT_EQ(asks, 2);

    // Another program's warp makes no motion to hear.
    at = QPoint(60, 70);
    now += 260ms;
    EXPECT_EQ(Position(), QPoint(60, 70));
    EXPECT_EQ(asks, 3);
}

// Whether an answer puts the pointer over one of the application's windows,
// where their reports say where it is, is told from the windows' places.
TEST_F(CursorAsked, OverAShownWindowOfOursTrustsItsReports)
{
    CWnd shown;
    CWnd hidden;
    ASSERT_TRUE(shown.Create(nullptr, "shown", WS_OVERLAPPEDWINDOW, CRect(300, 300, 500, 450), nullptr, 0));
    ASSERT_TRUE(hidden.Create(nullptr, "hidden", WS_OVERLAPPEDWINDOW, CRect(600, 300, 800, 450), nullptr, 0));
    for (CWnd* wnd : {&shown, &hidden}) {
        wnd->ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd->GetPeer()));
    }
    hidden.ShowWindow(SW_HIDE);  // a closed dialog: its window is still there
    const QRect inside = shown.GetPeer()->windowHandle()->geometry();
    const QRect hiddenPlace = hidden.GetPeer()->windowHandle()->geometry();
    HearMotions();

    const struct {
        QPoint answer;
        bool trusted;
    } cases[] = {
        {inside.topLeft(), true},
        {inside.bottomRight(), true},
        {inside.topRight() + QPoint(1, 0), false},
        {inside.topLeft() - QPoint(0, 1), false},
        {hiddenPlace.center(), false},
    };
    for (const auto& c : cases) {
        AskAnew();
        at = c.answer;
        EXPECT_EQ(Position(), c.answer);
        at = QPoint(5, 7);
        ++motions;
        EXPECT_EQ(Position(), c.trusted ? c.answer : QPoint(5, 7)) << c.answer.x() << "," << c.answer.y();
        EXPECT_EQ(asks, c.trusted ? 1 : 2) << c.answer.x() << "," << c.answer.y();
    }
}

}  // namespace
