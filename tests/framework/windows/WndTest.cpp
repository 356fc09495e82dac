// Windows on their Qt peers: timers, invalidation, destruction, placement and styles.
#include "TestShell.h"
#include "framework/windows/TestSeams_p.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the id of each timer message that reaches it through the message map, in order of arrival,
// so a test can count the ticks and tell which timer they came from.
class CTimerWnd : public CWnd {
public:
    void OnTimer(UINT_PTR nIDEvent) { ticks.push_back(nIDEvent); }
    std::vector<UINT_PTR> ticks;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CLifeWnd : public CWnd {
public:
    // The log is borrowed, not owned, and several windows may write to one. It must outlive them
    // all, so the tests declare it first.
    explicit CLifeWnd(std::vector<std::string>* pLog, std::string name) : m_pLog(pLog), m_name(std::move(name)) {}
    // HasPeer is asked first, so a missing peer is logged as late and never dereferenced. The
    // different word makes a comparison of the whole log fail.
    void OnDestroy()
    {
        // The peer must still stand while the window hears of its end.
        m_pLog->push_back(m_name + (HasPeer() && GetPeer()->isWidgetType() ? ":destroy" : ":destroy-late"));
        CWnd::OnDestroy();
    }
    void OnMouseMove(UINT, CPoint point) { m_lastMouse = point; }
    // Logs before calling the base, because the base destroys the window: "close" has to stand
    // before "destroy" in the log.
    void OnClose() override
    {
        m_pLog->push_back(m_name + ":close");
        CWnd::OnClose();
    }
    // Starts outside the client area, so a move that never arrived cannot pass for one at an
    // expected point.
    CPoint m_lastMouse{-1, -1};

private:
    std::vector<std::string>* m_pLog;
    std::string m_name;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLifeWnd, CWnd)
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

class CCountingView : public CView {
public:
    void OnDraw(CDC*) override { ++draws; }
    int draws = 0;
};

// Drops earlier ticks, then runs the event loop in 5 ms slices, since timers fire only while it
// runs. The last slice may end a little after ms, so callers allow one tick more than the plain
// quotient. The ids stay in wnd.ticks for the caller.
int TicksWithin(CTimerWnd& wnd, int ms)
{
    wnd.ticks.clear();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QTest::qWait(5);
    return int(wnd.ticks.size());
}

// A failed ASSERT here returns from this helper only; the calling test is marked failed but goes
// on.
void MakeTopLevel(CWnd& wnd, DWORD style = WS_OVERLAPPEDWINDOW)
{
    ASSERT_TRUE(wnd.Create(nullptr, "test", style, CRect(0, 0, 200, 150), nullptr, 0));
}

TEST(WindowTimer, DeliversItsIdAndIsHeldToTheMinimumPeriod)
{
    CTimerWnd wnd;
    MakeTopLevel(wnd);
    EXPECT_EQ(wnd.SetTimer(7, 1, nullptr), 7u);
    EXPECT_EQ(CWndTestSeams::TimerInterval(wnd, 7), int(kMinimumTimerPeriodMs));
    // 300 ms hold 30 periods of 10 ms, and one more tick is allowed for the overrun. The lower
    // bound is just 1 because a busy machine may deliver far fewer.
    const int ticks = TicksWithin(wnd, 300);
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 31);  // never faster than one tick per 10 ms
    for (UINT_PTR id : wnd.ticks)
        EXPECT_EQ(id, 7u);
}

TEST(WindowTimer, PeriodsAtOrAboveTheMinimumAreKept)
{
    // 0, 1 and 9 are raised to 10, 10 is the edge itself, and 25 and 1000 pass through. The period
    // is read back rather than waited for, so the long one costs no time.
    const std::pair<UINT, int> cases[] = {{0, 10}, {1, 10}, {9, 10}, {10, 10}, {25, 25}, {1000, 1000}};
    CTimerWnd wnd;
    MakeTopLevel(wnd);
    for (auto [asked, used] : cases) {
        wnd.SetTimer(1, asked, nullptr);
        EXPECT_EQ(CWndTestSeams::TimerInterval(wnd, 1), used) << "asked " << asked;
    }
}

TEST(WindowTimer, SameIdReplacesTheTimerAndKillStopsIt)
{
    CTimerWnd wnd;
    MakeTopLevel(wnd);
    wnd.SetTimer(1, 1, nullptr);
    wnd.SetTimer(1, 100, nullptr);  // one timer, now slower
    EXPECT_EQ(CWndTestSeams::TimerInterval(wnd, 1), 100);
    // 300 ms at 100 ms give 3 ticks, with one to spare. Had the first timer lived on at its 10 ms
    // minimum, about 30 would come.
    EXPECT_LE(TicksWithin(wnd, 300), 4);

    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(wnd, 1));
    EXPECT_EQ(TicksWithin(wnd, 150), 0);
    // Killing reports whether there was a timer to kill: false for one already stopped and for an
    // id never set.
    EXPECT_FALSE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(42));
}

TEST(WindowTimer, WindowWithoutPeerGetsNoTimer)
{
    CTimerWnd wnd;
    // Create was not called, so there is no peer. The answer is 0, where a timer that was set
    // answers with its own id.
    EXPECT_EQ(wnd.SetTimer(1, 10, nullptr), 0u);
}

TEST(Invalidation, NeverErasesAndRepaintsCoalesce)
{
    CCountingView view;
    ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 120, 80)));
    QWidget* peer = view.GetPeer();
    // With these two attributes Qt fills no background before a paint, so what OnDraw leaves
    // undrawn is not cleared for it.
    EXPECT_TRUE(peer->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(peer->testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_TRUE(peer->hasMouseTracking());
    view.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(peer));
    // Lets the paints that come with showing the window run out, so that they are not counted as
    // answers to the invalidations below.
    QTest::qWait(20);
    const int before = view.draws;
    // No events are handled inside the loop, so all five requests are pending together and must
    // end in a single paint.
    for (int i = 0; i < 5; ++i)
        view.InvalidateRect(nullptr, FALSE);
    EXPECT_FALSE(CWndTestSeams::LastInvalidateErase(view));
    EXPECT_TRUE(testshell::WaitFor([&] { return view.draws > before; }, 1000));
    // The wait above ends at the first new paint. These 30 ms give a second one time to show
    // itself; without them the count could be read too early.
    QTest::qWait(30);
    EXPECT_EQ(view.draws, before + 1);
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 120, 80));
}

TEST(Destruction, OnDestroyRunsOnceWhetherDestroyedOrDeletedByQt)
{
    for (bool byQt : {false, true}) {
        std::vector<std::string> log;
        CLifeWnd parent(&log, "parent");
        CLifeWnd child(&log, "child");
        MakeTopLevel(parent);
        ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 5));
        EXPECT_EQ(child.GetPeer()->parentWidget(), parent.GetPeer());
        EXPECT_EQ(CWnd::FromPeer(child.GetPeer()), &child);
        // Deleting the parent's widget makes Qt delete the child's as well. Only the peers go:
        // both window objects are locals and can still be asked afterwards.
        if (byQt)
            delete parent.GetPeer();
        else
            EXPECT_TRUE(parent.DestroyWindow());
        // The parent hears first on both ways out, and neither window hears twice.
        EXPECT_EQ(log, (std::vector<std::string>{"parent:destroy", "child:destroy"})) << "by Qt " << byQt;
        EXPECT_FALSE(parent.HasPeer());
        EXPECT_FALSE(child.HasPeer());
        // With the peer gone there is nothing to destroy: the call answers false and adds no entry
        // to the log.
        EXPECT_FALSE(parent.DestroyWindow());
        EXPECT_EQ(log.size(), 2u);
    }
}

TEST(Destruction, CloseMessageReachesOnCloseWhichDestroys)
{
    std::vector<std::string> log;
    CLifeWnd wnd(&log, "w");
    MakeTopLevel(wnd);
    // SendMessage runs the handlers before it returns, so the log can be checked without running
    // the event loop.
    EXPECT_TRUE(wnd.SendMessage(WM_CLOSE));
    EXPECT_EQ(log, (std::vector<std::string>{"w:close", "w:destroy"}));
    EXPECT_FALSE(wnd.HasPeer());
}

TEST(Destruction, ClosingTheQtWindowAsksOnClose)
{
    std::vector<std::string> log;
    CLifeWnd wnd(&log, "w");
    MakeTopLevel(wnd);
    wnd.ShowWindow(SW_SHOW);
    wnd.GetPeer()->close();  // as the window manager's close box does
    // Carries out deletions put off during the close, before the log and the peer are looked at.
    testshell::FlushDeferredDeletes();
    EXPECT_EQ(log, (std::vector<std::string>{"w:close", "w:destroy"}));
    EXPECT_FALSE(wnd.HasPeer());
}

TEST(Placement, OuterRectangleAndFixedStyle)
{
    CTimerWnd wnd;
    MakeTopLevel(wnd);
    wnd.MoveWindow(64, 64, 640, 380, TRUE);
    wnd.ModifyStyle(WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 0);
    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetPeer()));
    CRect outer;
    wnd.GetWindowRect(&outer);
    // MoveWindow takes a position and a size, the rectangle holds edges: 64 + 640 = 704 and 64 +
    // 380 = 444.
    EXPECT_EQ(outer, CRect(64, 64, 704, 444));
    QWidget* peer = wnd.GetPeer();
    // Without WS_THICKFRAME the user may not resize the window, which in Qt means equal minimum
    // and maximum sizes.
    EXPECT_EQ(peer->minimumSize(), peer->maximumSize());
    EXPECT_FALSE(peer->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(peer->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(wnd.GetStyle() & WS_THICKFRAME);
    EXPECT_TRUE(wnd.GetStyle() & WS_VISIBLE);
}

TEST(Cursor, PositionFromTheTestHookMapsIntoTheClientArea)
{
    std::vector<std::string> log;
    CLifeWnd wnd(&log, "w");
    MakeTopLevel(wnd);
    wnd.MoveWindow(64, 64, 200, 150, TRUE);
    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetPeer()));
    // The position stays set until the nullopt below clears it. Only EXPECTs stand between the
    // two, so a failed check cannot return early and leave it to later tests.
    AfxSetCursorPosForTesting(POINT{100, 90});
    POINT p{};
    EXPECT_TRUE(GetCursorPos(&p));
    wnd.ScreenToClient(&p);
    const QRect client = wnd.GetPeer()->geometry();  // inside whatever frame the platform adds
    // With a client area at (64, 64) the point would be (36, 26); the origin is read from the peer
    // because a frame may shift it.
    EXPECT_EQ(p.x, 100 - client.x());
    EXPECT_EQ(p.y, 90 - client.y());
    wnd.ClientToScreen(&p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 90);
    AfxSetCursorPosForTesting(std::nullopt);
}

// A shown top-level window that tracks the mouse.
class MouseMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTopLevel(wnd);
        // Without tracking, Qt reports moves only while a button is down.
        wnd.GetPeer()->setMouseTracking(true);
        wnd.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetPeer()));
    }

    // Declared before wnd, which keeps a pointer to it: members are destroyed in reverse order, so
    // the log is still there when the window ends.
    std::vector<std::string> log;
    CLifeWnd wnd{&log, "w"};
};

TEST_F(MouseMove, ReachesTheHandlerInClientCoordinates)
{
    QTest::mouseMove(wnd.GetPeer(), QPoint(30, 40));
    EXPECT_TRUE(testshell::WaitFor([&] { return wnd.m_lastMouse == CPoint(30, 40); }, 1000));
}

// A compositor may tell of a pointer coming in by the entry alone.
TEST_F(MouseMove, APointerThatComesInIsAMoveToWhereItCameIn)
{
    const QPointF at(12, 34);
    QEnterEvent enter(at, wnd.GetPeer()->mapToGlobal(at), wnd.GetPeer()->mapToGlobal(at));
    // sendEvent delivers at once, so the result is checked without waiting, unlike the simulated
    // move above.
    QCoreApplication::sendEvent(wnd.GetPeer(), &enter);
    EXPECT_EQ(wnd.m_lastMouse, CPoint(12, 34));
}

}  // namespace
