#include "framework/windows/WndPeer_p.h"

namespace {
int g_nEventDepth = 0;
}

CEventScope::CEventScope() { ++g_nEventDepth; }
CEventScope::~CEventScope() { --g_nEventDepth; }
bool CEventScope::Active() { return g_nEventDepth > 0; }

UINT AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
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
    if (peer->isWindow()) {
        const QRect client = peer->geometry();
        return CPoint(client.x(), client.y());
    }
    return CPoint(peer->x(), peer->y());
}
