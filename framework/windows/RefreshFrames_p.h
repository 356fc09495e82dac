#pragma once
// A view's frames on the beat of its screen's refresh, and on the same beat
// the pictures painted outside them (an exposure, UpdateWindow), so that what
// the view puts on the screen goes at most once a refresh.
#include "framework/windows/FrameClock_p.h"
#include "framework/windows/RefreshClock_p.h"
#include "framework/windows/RefreshPacer_p.h"

#include <functional>
#include <memory>
#include <vector>

class RefreshFrames : public FrameClock {
public:
    // presentWaiting puts what was presented outside the frames, and says
    // whether there was any; it runs in each frame, after the paints the
    // frame was asked for.
    explicit RefreshFrames(std::unique_ptr<RefreshClock> clock, std::function<bool()> presentWaiting = {});

    // A frame is given at most once a refresh, never later than one refresh
    // after it was asked for. One asked for by the sampling tick is given on
    // the first tick in the next refresh, so that the thread wakes for ticks
    // alone while they come faster than refreshes.
    void RequestFrame(Frame frame) override;
    // A picture painted outside the frames waits for the refresh to end,
    // unless one has passed since the last frame.
    void QueuePresent();

private:
    bool Give();

    std::unique_ptr<RefreshClock> m_clock;
    RefreshPacer m_pacer;
    std::function<bool()> m_presentWaiting;
    std::vector<Frame> m_frames;
};
