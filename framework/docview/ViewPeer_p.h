#pragma once
// The Qt widget behind a view. Under X it has its own native window and puts
// the view's pictures there from memory shared with the server; elsewhere,
// or once that memory cannot be had, it paints through Qt like other peers.
#include "framework/windows/PaintPacer_p.h"
#include "framework/windows/WndPeer_p.h"

#include <memory>

class SharedMemorySurface;

class ViewPeer : public WndPeer {
public:
    ViewPeer(CWnd* pOwner, QWidget* parent);
    ~ViewPeer() override;

    WindowSurface& Surface() override;
    // The view's paint comes in the next frame of its screen.
    void Invalidate(const QRect* rect) override;

protected:
    // Without a paint engine Qt hands the whole paint to the view.
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Gives the shared memory up for good and repaints through Qt.
    void DropSharedSurface();

    std::unique_ptr<SharedMemorySurface> m_pShared;
    PaintPacer m_paintPacer;
};
