#include "framework/docview/ViewPeer_p.h"

#include "framework/windows/ViewSurfaces_p.h"

ViewPeer::ViewPeer(CWnd* pOwner, QWidget* parent)
    : WndPeer(pOwner, parent),
      m_pSurface(AfxMakeViewSurface(*this)),
      m_paintPacer(*this, *m_pSurface)
{
    SetOwnerPaints(true);
    // The view paints every pixel itself: no background fill, no erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

ViewPeer::~ViewPeer() = default;

WindowSurface& ViewPeer::Surface()
{
    return *m_pSurface;
}

void ViewPeer::Invalidate(const QRect* rect)
{
    m_paintPacer.Invalidate(rect);
}

void ViewPeer::paintEvent(QPaintEvent* e)
{
    const PaintPacer::Paint paint = m_paintPacer.Painting();
    WndPeer::paintEvent(e);
}

// A surface that paints on screen puts the pixels there itself.
QPaintEngine* ViewPeer::paintEngine() const
{
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : WndPeer::paintEngine();
}
