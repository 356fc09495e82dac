#pragma once
// The Qt widget behind a view. Under X it has its own native window and puts
// the view's pictures there from a surface shared with the server; elsewhere,
// or when that surface cannot be had, it paints through Qt like other peers.
#include "framework/windows/WndPeer_p.h"

#include <memory>

class WindowSurface;

class CViewPeer : public CWndPeer {
public:
    CViewPeer(CWnd* pOwner, QWidget* parent);
    ~CViewPeer() override;

    // The surface to paint on, or nullptr to paint through Qt.
    WindowSurface* Surface() const { return m_surface.get(); }
    // Gives the surface up for good and repaints through Qt.
    void DropSurface();

protected:
    // Without a paint engine Qt hands the whole paint to the view.
    QPaintEngine* paintEngine() const override;

private:
    std::unique_ptr<WindowSurface> m_surface;
};
