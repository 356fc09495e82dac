#include "framework/docview/ViewPeer_p.h"

#include "framework/platform/xcb/WindowSurface_p.h"

CViewPeer::CViewPeer(CWnd* pOwner, QWidget* parent) : CWndPeer(pOwner, parent)
{
    SetOwnerPaints(true);
    // The view paints every pixel itself: no background fill, no erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_surface = WindowSurface::Create();
    if (m_surface) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
}

CViewPeer::~CViewPeer() = default;

void CViewPeer::DropSurface()
{
    if (!m_surface)
        return;
    m_surface.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
}

QPaintEngine* CViewPeer::paintEngine() const
{
    return m_surface ? nullptr : CWndPeer::paintEngine();
}
