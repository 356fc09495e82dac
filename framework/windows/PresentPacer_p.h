#pragma once
// The beat of a window's refresh: what is due goes out at most once per
// refresh of the screen it is on, as a compositor shows pictures. What comes
// within a refresh of the last that went out waits (as RefreshWait says), and
// whatever comes meanwhile joins it; nothing waits longer than one refresh.
#include "framework/windows/RefreshClock_p.h"

#include <functional>

// How long what comes within a refresh of the last that went out waits.
enum class RefreshWait {
    // Until that refresh is over.
    UntilTheRefresh,
    // Until the next that comes after it, or one refresh from when it came:
    // where requests come more often than refreshes, the one due goes out on
    // a wake the thread has anyway, and no timer wakes it in between.
    UntilTheNextPicture,
};

class PresentPacer {
public:
    // present runs once for all that is due.
    PresentPacer(RefreshClock& clock, std::function<void()> present);

    // Something is due: present runs now when a refresh has passed since it
    // last ran, else when wait is over, or sooner where a wait asked for
    // before ends sooner.
    void Queue(RefreshWait wait = RefreshWait::UntilTheRefresh);
    bool HasQueued() const { return m_bQueued; }

private:
    void PresentInRefreshFrom(RefreshClock::Time due);

    RefreshClock& m_clock;
    std::function<void()> m_present;
    RefreshClock::Time m_lastShown{};  // the start of the refresh last shown in
    RefreshClock::Time m_wakeAt{};     // while queued
    bool m_bShownOnce = false;
    bool m_bQueued = false;
};
