#include "framework/docview/ViewPeer_p.h"

#include "framework/windows/ViewSurfaces_p.h"

#include <utility>

namespace {

// The frames of the view's surface where it keeps the compositor's, else
// (and once it has fallen back to Qt's painter) those of its screen.
class SurfaceFrameClock : public FrameClock {
public:
    SurfaceFrameClock(WindowSurface& surface, std::unique_ptr<FrameClock> screen)
        : m_surface(surface), m_screen(std::move(screen))
    {
    }

    void RequestFrame(std::function<void()> frame) override
    {
        if (FrameClock* own = m_surface.Frames())
            own->RequestFrame(std::move(frame));
        else
            m_screen->RequestFrame(std::move(frame));
    }

private:
    WindowSurface& m_surface;
    std::unique_ptr<FrameClock> m_screen;
};

}  // namespace

ViewPeer::ViewPeer(CWnd* pOwner, QWidget* parent)
    : WndPeer(pOwner, parent),
      m_pSurface(AfxMakeViewSurface(*this)),
      m_paintPacer(*this, std::make_unique<SurfaceFrameClock>(*m_pSurface, MakeScreenFrameClock(*this)))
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
    m_paintPacer.Painting();
    WndPeer::paintEvent(e);
}

// A surface that paints on screen puts the pixels there itself.
QPaintEngine* ViewPeer::paintEngine() const
{
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : WndPeer::paintEngine();
}
