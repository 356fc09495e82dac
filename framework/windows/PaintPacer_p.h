#pragma once
// When a window that draws all of itself is painted after it was
// invalidated: in the next frame of its surface's clock, so that any number
// of invalidations within a frame make one paint, of the newest state, and
// none waits longer than a frame. Paints Qt asks for (exposure, resizing) and
// UpdateWindow's come at once as before.
#include "framework/windows/FrameClock_p.h"

#include <QRegion>

#include <memory>

class QWidget;
class WindowSurface;

class PaintPacer {
public:
    // surface gives the frames and is told, each paint, whether it is in one.
    PaintPacer(QWidget& window, WindowSurface& surface);
    ~PaintPacer();

    // The part of the window to paint in the next frame; nullptr: all of it.
    void Invalidate(const QRect* rect);
    // For as long as it lives, a paint of the window: it answers whatever
    // was waiting, and the surface counts it as painted in a frame while the
    // frame was given for it, as when the frame came at once and Qt was left
    // to paint it.
    class Paint {
    public:
        Paint(WindowSurface& surface, bool inFrame);
        ~Paint();
        Paint(const Paint&) = delete;
        Paint& operator=(const Paint&) = delete;

    private:
        WindowSurface& m_surface;
        bool m_bWasInFrame;
    };
    [[nodiscard]] Paint Painting();

private:
    FrameClock& Frames();
    bool PaintInFrame();

    QWidget& m_window;
    WindowSurface& m_surface;
    std::unique_ptr<FrameClock> m_testFrames;  // in place of the surface's, where tests gave one
    QRegion m_dirty;
    bool m_bAsking = false;      // inside Invalidate's request for a frame
    bool m_bFrameGiven = false;  // a frame given at once, for Qt's next paint
};
