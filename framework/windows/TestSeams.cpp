/*
 * Reads the timers and invalidation record a window keeps privately, and changes neither.
 */
#include "framework/windows/TestSeams_p.h"

#include "framework/windows/Wnd.h"

#include <QTimer>

bool CWndTestSeams::IsTimerRunning(const CWnd& wnd, UINT_PTR nIDEvent)
{
    auto it = wnd.m_timers.find(nIDEvent);
    return it != wnd.m_timers.end() && it->second->isActive();
}

int CWndTestSeams::TimerInterval(const CWnd& wnd, UINT_PTR nIDEvent)
{
    // A killed timer stays in the map with its old interval, so only a running one is asked.
    return IsTimerRunning(wnd, nIDEvent) ? wnd.m_timers.at(nIDEvent)->interval() : 0;
}

int CWndTestSeams::InvalidationCount(const CWnd& wnd)
{
    return wnd.m_nInvalidations;
}

BOOL CWndTestSeams::LastInvalidateErase(const CWnd& wnd)
{
    return wnd.m_bLastErase;
}
