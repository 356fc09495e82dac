#include "framework/windows/FrameClock_p.h"

#include "framework/windows/PresentPacer_p.h"

#include <utility>

namespace {

FrameClockMaker g_makeForTesting;

// The pacer's beat is the frames': a frame is given at most once a refresh,
// never later than one refresh after it was asked for.
class RefreshFrameClock : public FrameClock {
public:
    explicit RefreshFrameClock(std::unique_ptr<RefreshClock> clock)
        : m_clock(std::move(clock)), m_pacer(*m_clock, [this] { Give(); })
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
