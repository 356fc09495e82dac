/*
 * Tracks how deeply Qt's event handling is nested and supplies the default paint path and the
 * input and position helpers that peers share. One counter serves all windows, so an event running
 * in any of them makes CWnd::DestroyWindow put off deleting its widget.
 */
#include "framework/windows/WndPeer_p.h"

#include "framework/windows/PainterSurface_p.h"

namespace {
// A count, not a flag, because events nest: when an inner scope ends, 2 drops to 1 and the outer
// event still counts as active.
int g_nEventDepth = 0;
}

EventScope::EventScope() { ++g_nEventDepth; }
EventScope::~EventScope() { --g_nEventDepth; }
bool EventScope::Active() { return g_nEventDepth > 0; }

WndPeerLink::WndPeerLink(CWnd* pOwner, QWidget& widget) : m_pOwner(pOwner), m_widget(widget) {}

WndPeerLink::~WndPeerLink() = default;

WindowSurface& WndPeerLink::Surface()
{
    if (!m_pPainterSurface)
        m_pPainterSurface = std::make_unique<PainterSurface>(m_widget);
    return *m_pPainterSurface;
}

void WndPeerLink::Invalidate(const QRect* rect)
{
    if (rect)
        m_widget.update(*rect);
    else
        m_widget.update();
}

UINT AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The left button held with Shift gives 0x1 | 0x4 = 0x5.
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

CPoint AfxClientOrigin(const QWidget* peer)
{
    // For a top-level widget x() and y() include the window frame while geometry() leaves it out;
    // a child has no frame, so its position serves directly, relative to its parent.
    if (peer->isWindow()) {
        const QRect client = peer->geometry();
        return CPoint(client.x(), client.y());
    }
    return CPoint(peer->x(), peer->y());
}
