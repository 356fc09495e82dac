// A view invalidated faster than its screen shows frames is painted once a
// frame, with the newest state, and never later than the next frame; the
// last invalidation is painted, and UpdateWindow still paints at once.
#include "framework/docview/View.h"
#include "framework/windows/FrameClock_p.h"
#include "framework/windows/TestSeams_p.h"
#include "framework/windows/WindowSurface_p.h"
#include "framework/windows/Wnd_p.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Frames given when the test says so, or at once when asked for, as a
// clock does when a frame has passed since the last it gave.
struct FrameSource {
    std::function<void()> waiting;
    int requests = 0;
    bool atOnce = false;
    bool Give()
    {
        if (!waiting)
            return false;
        std::exchange(waiting, nullptr)();
        return true;
    }
};

class FakeFrameClock : public FrameClock {
public:
    explicit FakeFrameClock(FrameSource& source) : m_source(source) {}
    void RequestFrame(Frame frame) override
    {
        ++m_source.requests;
        if (m_source.atOnce)
            frame();
        else
            m_source.waiting = std::move(frame);
    }

private:
    FrameSource& m_source;
};

// Every tick stores a newer sample and invalidates, as a sampling view does.
class CHistoryView : public CView {
public:
    void Tick()
    {
        ++newest;
        Invalidate(FALSE);
    }
    void OnDraw(CDC*) override
    {
        painted.push_back(newest);
        inFrame.push_back(CWndPrivate::Surface(*this)->PaintingInFrame());
    }
    int newest = 0;
    std::vector<int> painted;  // the newest sample each paint showed
    std::vector<bool> inFrame;  // whether each paint belonged to a frame, so its picture shows at once
};

class PaintPacing : public testing::Test {
protected:
    void SetUp() override
    {
        AfxSetFrameClocksForTesting([this](const QWidget&) { return std::make_unique<FakeFrameClock>(frames); });
        ASSERT_TRUE(view.Create(nullptr, CRect(0, 0, 160, 100)));
        view.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.GetPeer()));
        Settle();
        view.painted.clear();
        view.inFrame.clear();
    }
    void TearDown() override
    {
        view.DestroyWindow();
        AfxSetFrameClocksForTesting({});
    }
    // Lets Qt deliver whatever it has queued, and the frame asked for.
    void Settle()
    {
        QApplication::processEvents();
        frames.Give();
        QApplication::processEvents();
    }

    FrameSource frames;
    CHistoryView view;
};

TEST_F(PaintPacing, TicksFasterThanFramesPaintOncePerFrameTheNewest)
{
    for (int ticksPerFrame : {1, 2, 3, 5}) {
        view.painted.clear();
        for (int frame = 0; frame < 12; ++frame) {
            for (int i = 0; i < ticksPerFrame; ++i)
                view.Tick();
            QApplication::processEvents();
            EXPECT_EQ(int(view.painted.size()), frame) << "painted between frames, " << ticksPerFrame << " a frame";
            ASSERT_TRUE(frames.Give()) << "no frame asked for after a tick";
            ASSERT_EQ(int(view.painted.size()), frame + 1) << ticksPerFrame << " ticks a frame";
            EXPECT_EQ(view.painted.back(), view.newest) << "a frame showed an older sample than the newest";
        }
    }
}

TEST_F(PaintPacing, TheLastTickIsPaintedAndThenNothingMore)
{
    view.Tick();
    view.Tick();
    ASSERT_TRUE(frames.Give());
    view.Tick();  // the last before sampling stops
    ASSERT_TRUE(frames.Give());
    ASSERT_EQ(view.painted, (std::vector<int>{2, 3}));
    Settle();
    EXPECT_FALSE(frames.Give()) << "a frame asked for with nothing to paint";
    EXPECT_EQ(view.painted.size(), 2u);
}

// Ticks joined into one paint, whether the frame was given later or at once
// (then Qt paints it); either paint belongs to its frame. A paint of Qt's
// own, for an exposure, does not.
TEST_F(PaintPacing, APaintAnsweringAFrameBelongsToItWhenTheFrameCameAtOnce)
{
    view.Tick();
    view.Tick();
    ASSERT_TRUE(frames.Give());
    frames.atOnce = true;
    view.Tick();
    view.Tick();
    EXPECT_EQ(view.painted.size(), 1u) << "an invalidation painted within itself";
    QApplication::processEvents();
    EXPECT_EQ(view.painted, (std::vector<int>{2, 4}));
    view.GetPeer()->repaint();
    EXPECT_EQ(view.inFrame, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(CWndPrivate::Surface(view)->PaintingInFrame()) << "outside any paint";
}

TEST_F(PaintPacing, UpdateWindowPaintsAtOnceAndAnswersTheWaitingFrame)
{
    view.Tick();
    view.UpdateWindow();
    ASSERT_EQ(view.painted, (std::vector<int>{1}));
    Settle();
    EXPECT_EQ(view.painted, (std::vector<int>{1})) << "the frame painted again what was shown";
}

}  // namespace
