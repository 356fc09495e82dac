#pragma once
// The frames of the screen a window is on: when a picture drawn now can be
// seen. A platform gives them as it knows them (the compositor's frame
// callbacks); elsewhere they are kept to the screen's refresh rate.
#include <functional>
#include <memory>

class QWidget;
class RefreshClock;

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // frame runs once, in the screen's next frame: at once when a frame has
    // passed since the last one given, else when the next one begins. A
    // request made before then replaces the one waiting.
    virtual void RequestFrame(std::function<void()> frame) = 0;
};

// Frames on the beat of a refresh clock.
std::unique_ptr<FrameClock> MakeRefreshFrameClock(std::unique_ptr<RefreshClock> clock);

// The frames of the screen window is on, by its refresh rate (RandR's on X,
// 60 Hz where none is given), unless tests gave clocks of their own
// (TestSeams_p.h).
std::unique_ptr<FrameClock> MakeScreenFrameClock(const QWidget& window);

// The compositor's own beat for a window, where its surface has one: a wake
// at the next frame the compositor asks the window for.
class CompositorFrames {
public:
    virtual ~CompositorFrames() = default;
    // wake is called once, at the next frame callback (at once when the
    // surface can have none, as when it was lost); each call adds one.
    virtual void WakeAtNextFrame(std::function<void()> wake) = 0;
};

// The frames of a view: the compositor's while compositor() gives them, else
// those of the screen it is on, as MakeScreenFrameClock gives them.
std::unique_ptr<FrameClock> MakeViewFrameClock(const QWidget& window, std::function<CompositorFrames*()> compositor);
