/*
 * Moves a single event filter from window to window, so that only the window followed last is
 * heard.
 */
#include "framework/windows/WindowWatch_p.h"

bool WindowWatch::Follow(QWindow* window)
{
    if (window == m_window)
        return false;
    // The QPointer is null once its window has been deleted, so the filter is not removed from a
    // dead object.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    return true;
}
