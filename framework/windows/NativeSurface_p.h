#pragma once
// A view's surface of the platform's own, shown on the view's native window
// without Qt's painter, and the Qt-painter surface behind it: once the
// platform's pixels cannot be had (memory refused, a scale that is no whole
// number, the window's surface gone) the view paints through Qt from its next
// paint on, for good. Only platform rooms make these.
#include "framework/windows/WindowSurface_p.h"

#include <memory>

class PainterSurface;
class QWidget;

class NativeSurface : public WindowSurface {
public:
    // Pixels shared with the display server need no painter: a paint can
    // always start, and ends with nothing to give back.
    bool BeginPaint() override { return true; }
    void EndPaint() override {}

    // The pixels can no longer be had: the view is to paint through Qt.
    virtual bool IsLost() const = 0;

protected:
    // The window's device pixels per view pixel, or 0 when that is no whole
    // number (start-up rounds the screens' scales, so only a scale set past it).
    static int WholeScale(const QWidget& window);
};

class FallingBackSurface : public WindowSurface {
public:
    // The view's surface: native's, falling back to Qt's painter, or the
    // Qt-painter one alone where the platform has none (native nullptr).
    static std::unique_ptr<WindowSurface> Make(QWidget& view, std::unique_ptr<NativeSurface> native);

    // Sets the view up to be painted on its native window by native.
    FallingBackSurface(QWidget& view, std::unique_ptr<NativeSurface> native);
    ~FallingBackSurface() override;

    bool BeginPaint() override;
    PixelCanvas Pixels() override;
    void Present(int x, int y, int w, int h) override;
    void EndPaint() override;
    bool TakeQueuedPicture(DeferredCanvas& drawing, int sourceWidth, int sourceHeight, CopyRect copy) override;
    // The native surface's while it lasts, then the painter's.
    FrameClock& Frames() override { return Current().Frames(); }
    // Told to the native surface, which paces its presents by it.
    void SetPaintingInFrame(bool inFrame) override;
    bool PaintingInFrame() const override;

private:
    WindowSurface& Current();
    void DropNativeIfLost();

    QWidget& m_view;
    std::unique_ptr<NativeSurface> m_native;
    std::unique_ptr<PainterSurface> m_painter;  // once the native one is gone
};
