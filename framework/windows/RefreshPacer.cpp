#include "framework/windows/RefreshPacer_p.h"

#include <utility>

RefreshPacer::RefreshPacer(RefreshClock& clock, std::function<bool()> run) : m_clock(clock), m_run(std::move(run)) {}

void RefreshPacer::Queue(RefreshWait wait)
{
    const RefreshClock::Time due = m_lastRun + m_clock.Period();
    const RefreshClock::Time now = m_clock.Now();
    if (!m_bRunOnce || now >= due) {
        if (std::exchange(m_bQueued, false))
            m_clock.CancelWake();
        RunInRefreshFrom(due);
        return;
    }
    const RefreshClock::Time wake = wait == RefreshWait::UntilTheRefresh ? due : now + m_clock.Period();
    if (m_bQueued && m_wakeAt <= wake)
        return;  // the wake asked for serves this one too
    m_bQueued = true;
    m_wakeAt = wake;
    m_clock.WakeAt(wake, [this, due] {
        if (m_bQueued)
            RunInRefreshFrom(due);
    });
}

// Kept to the refresh's own beat, so that a timer that wakes a little late,
// or a picture that comes just after a refresh, does not slow the frames
// down: the refresh that began at due counts as the one shown in, unless it
// is over. A run that did nothing leaves the beat as it was.
void RefreshPacer::RunInRefreshFrom(RefreshClock::Time due)
{
    const RefreshClock::Time now = m_clock.Now();
    const RefreshClock::Time lastRun = std::exchange(m_lastRun, m_bRunOnce && now < due + m_clock.Period() ? due : now);
    const bool bRunOnce = std::exchange(m_bRunOnce, true);
    m_bQueued = false;
    if (!m_run()) {
        m_lastRun = lastRun;
        m_bRunOnce = bRunOnce;
    }
}
