#include "framework/docview/ViewPeer_p.h"

#include "framework/platform/xcb/SharedMemorySurface_p.h"

CViewPeer::CViewPeer(CWnd* pOwner, QWidget* parent) : CWndPeer(pOwner, parent)
{
    SetOwnerPaints(true);
    // The view paints every pixel itself: no background fill, no erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_pShared = SharedMemorySurface::Create(*this);
    if (m_pShared) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
}

CViewPeer::~CViewPeer() = default;

WindowSurface& CViewPeer::Surface()
{
    if (m_pShared && m_pShared->IsLost())
        DropSharedSurface();
    return m_pShared ? *m_pShared : CWndPeer::Surface();
}

void CViewPeer::paintEvent(QPaintEvent* e)
{
    CWndPeer::paintEvent(e);
    // Memory refused during this paint: the next one goes through Qt.
    if (m_pShared && m_pShared->IsLost())
        DropSharedSurface();
}

void CViewPeer::DropSharedSurface()
{
    m_pShared.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
}

QPaintEngine* CViewPeer::paintEngine() const
{
    return m_pShared ? nullptr : CWndPeer::paintEngine();
}
