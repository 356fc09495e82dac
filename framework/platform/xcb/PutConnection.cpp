#include "framework/platform/xcb/PutConnection_p.h"

#include "framework/platform/xcb/XDisplay_p.h"
#include "framework/platform/xcb/XcbConnection_p.h"

#include <cstdlib>
#include <memory>

namespace {

// Both name the same screens, root for root and size for size.
bool SameScreens(xcb_connection_t* a, xcb_connection_t* b)
{
    auto sa = xcb_setup_roots_iterator(xcb_get_setup(a));
    auto sb = xcb_setup_roots_iterator(xcb_get_setup(b));
    if (sa.rem != sb.rem)
        return false;
    for (; sa.rem && sb.rem; xcb_screen_next(&sa), xcb_screen_next(&sb)) {
        if (sa.data->root != sb.data->root || sa.data->width_in_pixels != sb.data->width_in_pixels ||
            sa.data->height_in_pixels != sb.data->height_in_pixels || sa.data->root_visual != sb.data->root_visual)
            return false;
    }
    return true;
}

xcb_connection_t* Connect()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

}  // namespace

PutConnection::PutConnection(xcb_connection_t* application)
    : m_application(application)
{
    // Qt's window requests go out first, so that the server knows the window
    // by the time it is asked about it on the new connection.
    xcb_flush(application);
    if (XDisplayName())
        m_pending = std::async(std::launch::async, &Connect);
}

PutConnection::~PutConnection()
{
    if (m_pending.valid())
        m_own = m_pending.get();
    if (m_own)
        xcb_disconnect(m_own);
}

xcb_connection_t* PutConnection::For(xcb_window_t window)
{
    if (m_chosen)
        return m_chosen;
    if (m_pending.valid())
        m_own = m_pending.get();
    if (m_own && window && SameScreens(m_application, m_own) && ShowsOnOwn(m_own, window)) {
        m_chosen = m_own;
    } else {
        if (m_own)
            xcb_disconnect(m_own);
        m_own = nullptr;
        m_chosen = m_application;
    }
    return m_chosen;
}

// The window is known on the own connection's server at the size Qt gave it
// there: the same server, not another with screens alike.
bool PutConnection::ShowsOnOwn(xcb_connection_t* own, xcb_window_t window) const
{
    xcb_flush(m_application);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> theirs(
        xcb_get_geometry_reply(m_application, xcb_get_geometry(m_application, window), nullptr), &std::free);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> ours(
        xcb_get_geometry_reply(own, xcb_get_geometry(own, window), nullptr), &std::free);
    return theirs && ours && theirs->root == ours->root && theirs->width == ours->width &&
           theirs->height == ours->height && theirs->x == ours->x && theirs->y == ours->y;
}

bool PutConnection::IsOpen() const
{
    return m_chosen && (m_chosen == m_own || ApplicationXcbConnection() == m_chosen);
}

void PutConnection::DropUnasked()
{
    if (m_chosen != m_own || !m_own)
        return;  // on Qt's connection Qt reads them
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_own))
        std::free(event);
}
