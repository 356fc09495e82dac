#pragma once
// The frames a view is painted in: when a picture drawn now goes out with the
// next one the screen shows. Each view has one clock, given by its surface:
// the compositor's frame callbacks where it has them, else the refresh of the
// screen it is on.
#include <functional>

class FrameClock {
public:
    // Whether the frame was used: true when the window was painted in it,
    // or is to be; a frame none of whose requests used it leaves its refresh
    // to whatever comes next, where the clock keeps to a refresh.
    using Frame = std::function<bool()>;
    virtual ~FrameClock() = default;
    // frame runs once, in the next frame: at once when a frame has passed
    // since the last one given, else when the next one begins. Every request
    // is answered; those made before then all run in the same frame.
    virtual void RequestFrame(Frame frame) = 0;
};
