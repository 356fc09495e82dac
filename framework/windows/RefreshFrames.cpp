/*
 * Gathers frame callbacks and runs them in one pacer run, followed by the put of pictures that
 * waited.
 */
#include "framework/windows/RefreshFrames_p.h"

#include <utility>

RefreshFrames::RefreshFrames(std::unique_ptr<RefreshClock> clock, std::function<bool()> presentWaiting)
    : m_clock(std::move(clock)),
      m_pacer(*m_clock, [this] { return Give(); }),
      m_presentWaiting(std::move(presentWaiting))
{
}

void RefreshFrames::RequestFrame(Frame frame)
{
    m_frames.push_back(std::move(frame));
    m_pacer.Queue(RefreshWait::UntilTheNextRequest);
}

void RefreshFrames::QueuePresent()
{
    m_pacer.Queue(RefreshWait::UntilTheRefresh);
}

// The frames' paints come first: what they present goes out with what waited.
bool RefreshFrames::Give()
{
    bool bUsed = false;
    // The list is emptied before the first callback runs, so a frame requested from inside one
    // waits for a later run.
    for (auto& frame : std::exchange(m_frames, {}))
        bUsed = frame() || bUsed;
    if (m_presentWaiting)
        bUsed = m_presentWaiting() || bUsed;
    return bUsed;
}
