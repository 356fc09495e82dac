#pragma once
// The compositor's own beat for a window, where its surface has one: a wake
// at the next frame the compositor asks the window for, so that whoever
// paints can paint at most once a frame and never between them.
#include <functional>

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // wake is called once, at the next frame callback (at once when the
    // surface can have none, as when it was lost); each call adds one.
    virtual void WakeAtNextFrame(std::function<void()> wake) = 0;
};
