#include "framework/docview/ViewPeer_p.h"

#include "framework/platform/xcb/PointerMotionWatch_p.h"
#include "framework/platform/xcb/SharedMemorySurface_p.h"
#include "framework/windows/CursorWatch_p.h"

#include <QPointer>

namespace {

// A view reads the cursor with every repaint, a hundred a second while
// sampling: with the pointer's moves heard, the server is asked only after one.
void HearPointerMotions()
{
    PointerMotionWatch* watch = PointerMotionWatch::ForApplication();
    if (!watch)
        return;
    CursorWatch::HearMotionsFrom(
        [watch = QPointer<PointerMotionWatch>(watch)] { return watch ? watch->Motions() : 0; });
}

}  // namespace

ViewPeer::ViewPeer(CWnd* pOwner, QWidget* parent)
    : WndPeer(pOwner, parent), m_paintPacer(*this, MakeScreenFrameClock(*this))
{
    SetOwnerPaints(true);
    // The view paints every pixel itself: no background fill, no erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    HearPointerMotions();
    m_pShared = SharedMemorySurface::Create(*this);
    if (m_pShared) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
}

ViewPeer::~ViewPeer() = default;

WindowSurface& ViewPeer::Surface()
{
    if (m_pShared && m_pShared->IsLost())
        DropSharedSurface();
    return m_pShared ? *m_pShared : WndPeer::Surface();
}

void ViewPeer::Invalidate(const QRect* rect)
{
    m_paintPacer.Invalidate(rect);
}

void ViewPeer::paintEvent(QPaintEvent* e)
{
    m_paintPacer.Painting();
    WndPeer::paintEvent(e);
    // Memory refused during this paint: the next one goes through Qt.
    if (m_pShared && m_pShared->IsLost())
        DropSharedSurface();
}

void ViewPeer::DropSharedSurface()
{
    m_pShared.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
}

QPaintEngine* ViewPeer::paintEngine() const
{
    return m_pShared ? nullptr : WndPeer::paintEngine();
}
