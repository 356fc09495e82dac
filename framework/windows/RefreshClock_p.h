#pragma once
// The time and a timer, beside the refresh period of the screen a window is
// on: what a view's frames are counted in where no compositor gives them.
#include <chrono>
#include <functional>
#include <memory>

class QWidget;

class RefreshClock {
public:
    using Time = std::chrono::nanoseconds;  // since any fixed start
    virtual ~RefreshClock() = default;
    virtual Time Now() const = 0;
    // One call of wake at when or soon after; a later request replaces it.
    virtual void WakeAt(Time when, std::function<void()> wake) = 0;
    // The wake asked for is no longer wanted.
    virtual void CancelWake() = 0;
    // The screen's refresh period.
    virtual Time Period() const = 0;
};

// The steady clock and a Qt timer; the refresh of the screen a widget is on.
std::unique_ptr<RefreshClock> MakeScreenRefreshClock(const QWidget& window);
