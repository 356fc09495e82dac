#include "framework/windows/FrameClock_p.h"

#include "framework/windows/PresentPacer_p.h"
#include "framework/windows/TestSeams_p.h"

#include <utility>

namespace {

FrameClockMaker g_makeForTesting;

// The pacer's beat is the frames': a frame is given at most once a refresh,
// never later than one refresh after it was asked for. A frame asked for by
// the sampling tick is given on the first tick in the next refresh, so that
// the thread wakes for ticks alone while they come faster than refreshes.
class RefreshFrameClock : public FrameClock {
public:
    explicit RefreshFrameClock(std::unique_ptr<RefreshClock> clock)
        : m_clock(std::move(clock)), m_pacer(*m_clock, [this] { Give(); }, RefreshWait::UntilTheNextPicture)
    {
    }

    void RequestFrame(std::function<void()> frame) override
    {
        m_frame = std::move(frame);
        m_pacer.Queue();
    }

private:
    void Give()
    {
        if (m_frame)
            std::exchange(m_frame, nullptr)();
    }

    std::unique_ptr<RefreshClock> m_clock;
    PresentPacer m_pacer;
    std::function<void()> m_frame;
};

// While the surface has the compositor's frames, a frame is given at the
// next frame callback; else on the screen's refresh, as for any window.
class ViewFrameClock : public FrameClock {
public:
    ViewFrameClock(std::unique_ptr<FrameClock> screen, std::function<CompositorFrames*()> compositor)
        : m_screen(std::move(screen)), m_compositor(std::move(compositor))
    {
    }

    void RequestFrame(std::function<void()> frame) override
    {
        CompositorFrames* frames = m_compositor();
        if (!frames) {
            m_screen->RequestFrame(std::move(frame));
            return;
        }
        m_frame = std::move(frame);
        if (std::exchange(m_bWaking, true))
            return;
        frames->WakeAtNextFrame([this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.expired())
                return;
            m_bWaking = false;
            if (m_frame)
                std::exchange(m_frame, nullptr)();
        });
    }

private:
    std::unique_ptr<FrameClock> m_screen;
    std::function<CompositorFrames*()> m_compositor;
    std::function<void()> m_frame;
    bool m_bWaking = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<FrameClock> MakeRefreshFrameClock(std::unique_ptr<RefreshClock> clock)
{
    return std::make_unique<RefreshFrameClock>(std::move(clock));
}

std::unique_ptr<FrameClock> MakeScreenFrameClock(const QWidget& window)
{
    if (g_makeForTesting)
        return g_makeForTesting(window);
    return MakeRefreshFrameClock(MakeScreenRefreshClock(window));
}

void AfxSetFrameClocksForTesting(FrameClockMaker make)
{
    g_makeForTesting = std::move(make);
}

std::unique_ptr<FrameClock> MakeViewFrameClock(const QWidget& window, std::function<CompositorFrames*()> compositor)
{
    if (g_makeForTesting)
        return g_makeForTesting(window);
    return std::make_unique<ViewFrameClock>(MakeScreenFrameClock(window), std::move(compositor));
}
