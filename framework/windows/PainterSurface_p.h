#pragma once
// The surface that works everywhere: pixels of the window's own, put on the
// window through a Qt painter during its paint event.
#include "framework/windows/WindowSurface_p.h"

#include <QImage>

#include <memory>

class QPainter;
class RefreshFrames;
class QWidget;

class PainterSurface : public WindowSurface {
public:
    explicit PainterSurface(QWidget& window);
    ~PainterSurface() override;

    bool BeginPaint() override;
    PixelCanvas Pixels() override;
    void Present(int x, int y, int w, int h) override;
    void EndPaint() override;
    // The screen's refresh: Qt's painter shows at once what it is given.
    FrameClock& Frames() override;

private:
    QWidget& m_window;
    std::unique_ptr<QPainter> m_painter;      // only during a paint
    QImage m_pixels;                          // kept from paint to paint while the size holds
    std::unique_ptr<RefreshFrames> m_frames;  // made when first asked for: most windows paint as Qt asks
};
