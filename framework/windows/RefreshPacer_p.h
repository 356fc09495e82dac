#pragma once
// The beat of a window's refresh: what is due (a frame, a picture to put)
// is done at most once per refresh of the screen it is on, as a compositor
// shows pictures. What comes within a refresh of the last done waits (as
// RefreshWait says), and whatever comes meanwhile joins it; nothing waits
// longer than one refresh.
#include "framework/windows/RefreshClock_p.h"

#include <functional>

// How long what comes within a refresh of the last done waits.
enum class RefreshWait {
    // Until that refresh is over.
    UntilTheRefresh,
    // Until the next that comes after it, or one refresh from when it came:
    // where requests come more often than refreshes, the one due is done on
    // a wake the thread has anyway, and no timer wakes it in between.
    UntilTheNextRequest,
};

class RefreshPacer {
public:
    // run does, in one call, all that is due, and says whether anything
    // was; a refresh in which nothing was is not counted.
    RefreshPacer(RefreshClock& clock, std::function<bool()> run);

    // Something is due: run is called now when a refresh has passed since it
    // last ran, else when wait is over, or sooner where a wait asked for
    // before ends sooner.
    void Queue(RefreshWait wait = RefreshWait::UntilTheRefresh);
    bool HasQueued() const { return m_bQueued; }

private:
    void RunInRefreshFrom(RefreshClock::Time due);

    RefreshClock& m_clock;
    std::function<bool()> m_run;
    RefreshClock::Time m_lastRun{};  // the start of the refresh it last ran in
    RefreshClock::Time m_wakeAt{};   // while queued
    bool m_bRunOnce = false;
    bool m_bQueued = false;
};
