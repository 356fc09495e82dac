#include "framework/docview/ViewPeer_p.h"

#include "framework/windows/ViewSurfaces_p.h"

ViewPeer::ViewPeer(CWnd* pOwner, QWidget* parent) : WndPeer(pOwner, parent)
{
    SetOwnerPaints(true);
    // The view paints every pixel itself: no background fill, no erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_pSurface = AfxMakeViewSurface(*this);
}

ViewPeer::~ViewPeer() = default;

WindowSurface& ViewPeer::Surface()
{
    return *m_pSurface;
}

// A surface that paints on screen puts the pixels there itself.
QPaintEngine* ViewPeer::paintEngine() const
{
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : WndPeer::paintEngine();
}
