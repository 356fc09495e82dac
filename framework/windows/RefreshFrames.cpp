#include "framework/windows/RefreshFrames_p.h"

#include <utility>

RefreshFrames::RefreshFrames(std::unique_ptr<RefreshClock> clock, std::function<void()> presentWaiting)
    : m_clock(std::move(clock)), m_pacer(*m_clock, [this] { Give(); }), m_presentWaiting(std::move(presentWaiting))
{
}

void RefreshFrames::RequestFrame(std::function<void()> frame)
{
    m_frames.push_back(std::move(frame));
    m_pacer.Queue(RefreshWait::UntilTheNextRequest);
}

void RefreshFrames::QueuePresent()
{
    m_pacer.Queue(RefreshWait::UntilTheRefresh);
}

// The frames' paints come first: what they present goes out with what waited.
void RefreshFrames::Give()
{
    for (auto& frame : std::exchange(m_frames, {}))
        frame();
    if (m_presentWaiting)
        m_presentWaiting();
}
