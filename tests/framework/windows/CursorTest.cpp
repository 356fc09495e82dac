// Where GetCursorPos puts the cursor: the windows' own pointer reports while
// the pointer is over them, the window system's answer otherwise.
#include "TestShell.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A shown window, and the system's cursor parked well away from it.
class CursorOverWindows : public testing::Test {
protected:
    void SetUp() override
    {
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

    static QPoint Position()
    {
        POINT p{};
        EXPECT_TRUE(GetCursorPos(&p));
        return QPoint(p.x, p.y);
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

}  // namespace
