#pragma once
// What a window's pictures are put on: the window's pixels to draw into, and a
// request that shows a rectangle of them. Each window's peer owns one, in one
// of two forms: pixels a view shares with the display server, made by the
// platform's room (ViewSurfaces), or pixels of its own that a Qt painter puts
// on the window while it paints (PainterSurface). The drawing code asks the
// window for its surface and never needs to know which form it has.
#include "framework/raster/DeferredCanvas_p.h"
#include "framework/windows/FrameClock_p.h"
#include "framework/raster/PixelCanvas_p.h"

class WindowSurface {
public:
    WindowSurface() = default;
    virtual ~WindowSurface() = default;
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // Starts one paint of the window; false when the window cannot be painted
    // now (a Qt painter works only inside the window's paint event).
    virtual bool BeginPaint() = 0;
    // The window's pixels at its present size, safe to write; where the size is
    // unchanged they hold what was last shown. Empty (bits nullptr) when the
    // window has no size or the pixels cannot be had.
    virtual PixelCanvas Pixels() = 0;
    // Shows columns x..x+w-1 of rows y..y+h-1 of the pixels on the window: at
    // once, or where the surface keeps to the screen's refresh and the paint
    // is in no frame, at its next refresh with whatever else was presented
    // meanwhile.
    virtual void Present(int x, int y, int w, int h) = 0;
    virtual void EndPaint() = 0;

    // Takes the copy of a picture of sourceWidth x sourceHeight that is still
    // queued in drawing, presents it as Present does and draws it only when it
    // is shown, so that a picture replaced before then is never drawn. False
    // when the surface does not take pictures so, or not this one: the caller
    // then draws it into Pixels() and presents it. True also when nothing of
    // the copy lands on the window.
    virtual bool TakeQueuedPicture(DeferredCanvas& /*drawing*/, int /*sourceWidth*/, int /*sourceHeight*/,
                                   CopyRect /*copy*/)
    {
        return false;
    }

    // The frames the window is painted in; a view has this one clock.
    virtual FrameClock& Frames() = 0;

    // Whether what is presented from now on was painted in a frame of
    // Frames(): that frame paced it, and it goes out at once; else it waits
    // for the refresh, where the surface keeps to one. The view's paint
    // pacer says so for each paint.
    virtual void SetPaintingInFrame(bool inFrame) { m_bPaintingInFrame = inFrame; }
    virtual bool PaintingInFrame() const { return m_bPaintingInFrame; }

private:
    bool m_bPaintingInFrame = false;
};
