/*
 * Feeds the view timer ticks, by direct calls to its handler or through Qt's event loop, and
 * checks what lands in its sample history, where the newest value enters at the end and the older
 * ones move one place toward the front. Tests that need a board start the simulator first, some
 * with late, bursty or paused answers, and measure how many ticks a channel switch takes to show.
 * The rest check that Start and Pause govern a single timer, when the window is invalidated, and
 * what a paint costs.
 */
#include "BoardFixture.h"
#include "framework/gdi/TestSeams_p.h"
#include "framework/windows/TestSeams_p.h"
#include "sim/Waveform.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>

namespace {

class ViewSamplingTest : public BoardFixture {
protected:
    // Unpaced answers unless a test asks for more.
    void ConnectToBoard(const std::vector<std::string>& args = {}, int baud = 0)
    {
        StartBoard(args, baud);
        Connect();
        ASSERT_TRUE(view->m_bConnected);
        // Drops the box that connecting raised, so a later check of boxes sees only what came
        // after.
        boxes.clear();
    }

    // Returns a copy, so a snapshot taken before a tick can be compared with the one after it.
    std::vector<BYTE> History() const
    {
        return {view->SampleHistory, view->SampleHistory + COstrel2View::kHistoryLength};
    }

    BYTE Newest() const { return view->SampleHistory[COstrel2View::kHistoryLength - 1]; }

    // Ticks kMinimumTimerPeriodMs apart, as the window timer delivers them (ticks missed while
    // the machine was busy merge into one), until done() holds or limit ticks
    // have run; the number of ticks run.
    int Ticks(int limit, const std::function<bool()>& done = [] { return false; })
    {
        auto next = std::chrono::steady_clock::now();
        int tick = 0;
        while (tick < limit && !done()) {
            // A late tick moves the schedule to now instead of leaving a debt. With a 10 ms
            // period, if the tick due at 20 ms ends at 47 ms, the next is due at max(30, 47) = 47
            // and the one after at 57: the ticks of 30 and 40 ms became one.
            next = std::max(next + std::chrono::milliseconds(kMinimumTimerPeriodMs), std::chrono::steady_clock::now());
            std::this_thread::sleep_until(next);
            view->OnTimer(1);
            ++tick;
        }
        return tick;
    }

    // The ticks until the newest entry shows value; -1 if it did not within limit.
    int TicksUntilShown(BYTE value, int limit)
    {
        const int ticks = Ticks(limit, [&] { return Newest() == value; });
        // The value is looked at again because Ticks returns limit both when the last tick brought
        // the value and when no tick did.
        return Newest() == value ? ticks : -1;
    }
};

TEST_F(ViewSamplingTest, NewViewHoldsTheRamp)
{
    EXPECT_EQ(view->SampleHistory[0], 0);
    EXPECT_EQ(view->SampleHistory[255], 255);
    EXPECT_EQ(view->SampleHistory[256], 0);
    // The ramp wraps at 256, so index 639 holds 639 - 2 * 256 = 127.
    EXPECT_EQ(view->SampleHistory[639], 127);
    EXPECT_EQ(view->m_strText, "Value = 0");
}

TEST_F(ViewSamplingTest, LateAnswersComeInOrderAndASilentTickRepeatsTheNewest)
{
    ConnectToBoard({"--late", "40"}, 19200);
    const std::vector<BYTE> before = History();

    view->OnTimer(1);  // the answer is not there yet
    EXPECT_TRUE(view->m_bConnected) << "a silent tick is no lost port";
    std::vector<BYTE> after = History();
    // Entries 0 to 638 must now equal the old entries 1 to 639; the last entry is checked on its
    // own below.
    EXPECT_TRUE(std::equal(after.begin(), after.end() - 1, before.begin() + 1)) << "shifted by one";
    EXPECT_EQ(after[639], before[639]) << "no answer: the newest value again";

    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    view->OnTimer(7);  // any timer id samples
    after = History();
    EXPECT_EQ(after[639], ZorvikWaveform(0, 0)) << "the first answer, one tick late";
    // The value the silent tick repeated has moved one place to the left; it was not replaced by
    // the late answer.
    EXPECT_EQ(after[638], before[639]);

    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    view->OnTimer(1);
    EXPECT_EQ(History()[639], ZorvikWaveform(0, 1));
}

TEST_F(ViewSamplingTest, SixHundredFortyTicksLeaveNothingOfTheRamp)
{
    ConnectToBoard();
    view->OnChannel3();  // a constant level
    // 700 ticks for 640 entries leave 60 to spare for answers that come late or were sampled
    // before the channel changed.
    for (int i = 0; i < 700; ++i)
        view->OnTimer(1);
    const std::vector<BYTE> history = History();
    EXPECT_EQ(std::count(history.begin(), history.end(), BYTE(160)), 640);
}

// Channel 3 reads a constant 160, channel 5 a constant 40: the ticks a switch
// takes to show are the plot's lag. Bursts alone would leave it a few ticks
// late; each moment the board is held up must not add to that for good.
TEST_F(ViewSamplingTest, BurstyLineAndBriefHoldUpsLeaveThePlotLive)
{
    ConnectToBoard({"--latency", "16"}, 19200);
    view->OnChannel3();
    // Each round is 42 ticks with the board running and 8 with it paused. If every hold-up left
    // one tick of lag behind, six rounds would add up to 6, over the bound of 5 checked below.
    for (int holdUp = 0; holdUp < 6; ++holdUp) {
        Ticks(42);
        ASSERT_TRUE(sim.Pause());
        Ticks(8);
        ASSERT_TRUE(sim.Resume());
    }
    Ticks(10);
    // The plot must show 160 before the switch, or the wait for 40 would have no change to time.
    ASSERT_EQ(Newest(), 160);
    view->OnChannel5();
    const int ticks = TicksUntilShown(40, 200);
    // Zero ticks would mean that 40 was on show before any tick ran after the switch.
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 5) << "the switch showed " << ticks << " ticks late";
}

TEST_F(ViewSamplingTest, PlotIsLiveSoonAfterTheBoardStalled)
{
    ConnectToBoard({}, 19200);
    view->OnChannel3();
    Ticks(20);
    ASSERT_EQ(Newest(), 160);
    ASSERT_TRUE(sim.Pause());
    Ticks(200);
    EXPECT_EQ(Newest(), 160) << "a stalled board: the newest value again";
    EXPECT_TRUE(view->m_bConnected) << "a stalled board is no lost port";
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(sim.Resume());
    // Only five ticks pass before the switch, so most of the catching up falls into the measured
    // time. That is why the bound is 100 here and not 5; the limit of 300 lets a slower recovery
    // still report its true lag.
    Ticks(5);
    view->OnChannel5();
    const int ticks = TicksUntilShown(40, 300);
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 100) << "the switch showed " << ticks << " ticks late";
}

TEST_F(ViewSamplingTest, StartAndPauseRunOneTimerAtTheMinimumPeriod)
{
    ConnectToBoard();
    view->OnStartSampling();
    view->OnStartSampling();
    EXPECT_TRUE(view->m_bSampling);
    EXPECT_TRUE(CWndTestSeams::IsTimerRunning(*view, 1));
    EXPECT_EQ(CWndTestSeams::TimerInterval(*view, 1), 10) << "asked for 1 ms, held to the 10 ms minimum";

    view->OnPauseSampling();
    EXPECT_FALSE(view->m_bSampling);
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(*view, 1)) << "one Pause stops what two Starts began";
    // A second Pause finds no timer left and must not disturb the stopped state.
    view->OnPauseSampling();
    EXPECT_FALSE(view->m_bSampling);
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(*view, 1));
}

TEST_F(ViewSamplingTest, TicksArriveWhileSampling)
{
    ConnectToBoard();
    view->OnStartSampling();
    const std::vector<BYTE> before = History();
    // The real window timer needs the event loop to run; at the 10 ms minimum, 300 ms have room
    // for about 30 ticks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(History(), before);
    view->OnPauseSampling();
    const std::vector<BYTE> paused = History();
    QApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(History(), paused) << "no tick after Pause";
}

TEST_F(ViewSamplingTest, PauseWhileNotSamplingChangesNothing)
{
    // No board is connected here: Pause must cope with a view that has nothing to stop.
    view->OnPauseSampling();
    EXPECT_FALSE(view->m_bSampling);
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(*view, 1));
}

TEST_F(ViewSamplingTest, MouseMoveRepaintsOnlyWhileNotSampling)
{
    ConnectToBoard();
    auto move = [this] {
        QMouseEvent event(QEvent::MouseMove, QPointF(50, 50), QPointF(50, 50), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        // sendEvent delivers before it returns, so the invalidation count can be read right after
        // the move.
        QApplication::sendEvent(view->GetPeer(), &event);
    };
    int before = CWndTestSeams::InvalidationCount(*view);
    move();
    EXPECT_EQ(CWndTestSeams::InvalidationCount(*view), before + 1);
    EXPECT_FALSE(CWndTestSeams::LastInvalidateErase(*view));

    view->OnStartSampling();
    // The baseline is taken again after Start, and the test runs no event loop before the check,
    // so a timer tick cannot be mistaken for the move's repaint.
    before = CWndTestSeams::InvalidationCount(*view);
    move();
    EXPECT_EQ(CWndTestSeams::InvalidationCount(*view), before) << "ticks repaint while sampling";
    view->OnPauseSampling();
}

TEST_F(ViewSamplingTest, TickInvalidatesWithoutErase)
{
    ConnectToBoard();
    const int before = CWndTestSeams::InvalidationCount(*view);
    view->OnTimer(1);
    EXPECT_EQ(CWndTestSeams::InvalidationCount(*view), before + 1);
    EXPECT_FALSE(CWndTestSeams::LastInvalidateErase(*view));
}

TEST_F(ViewSamplingTest, DestroyingTheWindowStopsSamplingAndFreesThePort)
{
    ConnectToBoard();
    view->OnStartSampling();
    // Shows that the port was really held, without which finding it free at the end would prove
    // nothing.
    ASSERT_FALSE(PortIsFree());
    // Only the window goes; the view object stays alive, so its members can still be read below.
    view->DestroyWindow();
    EXPECT_FALSE(CWndTestSeams::IsTimerRunning(*view, 1));
    EXPECT_FALSE(view->m_bConnected);
    EXPECT_FALSE(view->m_link.IsOpen());
    EXPECT_TRUE(PortIsFree());
}

TEST_F(ViewSamplingTest, EachPaintMakesOneTransferToTheWindow)
{
    class CountingView : public COstrel2View {
    public:
        void OnDraw(CDC* pDC) override
        {
            // The base class draws first, so the count read from the DC afterwards covers the
            // whole paint.
            COstrel2View::OnDraw(pDC);
            transfers.push_back(CDCTestSeams::WindowTransferCount(*pDC));
        }
        std::vector<int> transfers;
    };
    auto* counting = new CountingView;
    // The fixture's pointer owns the new view and ends the old one; the raw pointer is kept only
    // to reach transfers.
    view.reset(counting);
    ASSERT_TRUE(view->Create(nullptr, CRect(0, 0, kViewWidth, kViewHeight)));
    view->ShowWindow(SW_SHOW);
    for (int i = 0; i < 3; ++i) {
        view->InvalidateRect(nullptr, FALSE);
        view->UpdateWindow();
        QApplication::processEvents();
    }
    EXPECT_TRUE(view->GetPeer()->testAttribute(Qt::WA_OpaquePaintEvent)) << "no background erase";
    // Paints may merge or come in addition to the three asked for, so their number is left open,
    // but without at least one the loop below would check nothing.
    ASSERT_FALSE(counting->transfers.empty());
    for (int n : counting->transfers)
        EXPECT_EQ(n, 1);
}

}  // namespace
