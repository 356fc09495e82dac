#pragma once
// When a window's pictures go to the screen: at most once per refresh of the
// screen it is on, as a compositor shows them. A picture that comes within a
// refresh of the last one shown waits (as RefreshWait says), and a newer one
// replaces it meanwhile; none waits longer than one refresh.
#include "framework/windows/RefreshClock_p.h"

#include <functional>

// How long a picture that comes within a refresh of the last one shown waits.
enum class RefreshWait {
    // Until that refresh is over.
    UntilTheRefresh,
    // Until the next picture that comes after it, or one refresh from when it
    // came: where pictures come more often than refreshes, the picture due is
    // shown on a wake the thread has anyway, and no timer wakes it in between.
    UntilTheNextPicture,
};

class PresentPacer {
public:
    // present puts the newest picture on the screen.
    PresentPacer(RefreshClock& clock, std::function<void()> present,
                 RefreshWait wait = RefreshWait::UntilTheRefresh);

    // A new picture is ready: shown now when a refresh has passed since the
    // last one shown, else when the pacer's wait is over.
    void Queue();
    // A picture painted in a frame the screen gave: the frame was the pacing,
    // so it is shown now, in place of any waiting, and the beat taken from it.
    void PresentNow();
    bool HasQueued() const { return m_bQueued; }

private:
    void PresentInRefreshFrom(RefreshClock::Time due);

    RefreshClock& m_clock;
    std::function<void()> m_present;
    RefreshWait m_wait;
    RefreshClock::Time m_lastShown{};  // the start of the refresh last shown in
    bool m_bShownOnce = false;
    bool m_bQueued = false;
};
