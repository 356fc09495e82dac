#pragma once
// The Qt widget behind a view. Its pictures go where the platform puts them:
// on a native window of its own from pixels shared with the display server
// where the platform room has such a surface, else through Qt like other peers.
// Its paints come at most once a frame of its surface's clock.
#include "framework/windows/PaintPacer_p.h"
#include "framework/windows/WndPeer_p.h"

#include <memory>

class ViewPeer : public WndPeer {
public:
    ViewPeer(CWnd* pOwner, QWidget* parent);
    ~ViewPeer() override;

    WindowSurface& Surface() override;
    // The view's paint comes in the next frame of its surface.
    void Invalidate(const QRect* rect) override;

protected:
    // Without a paint engine Qt hands the whole paint to the view.
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::unique_ptr<WindowSurface> m_pSurface;
    PaintPacer m_paintPacer;
};
