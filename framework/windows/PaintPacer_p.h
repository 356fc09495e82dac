#pragma once
// When a window that draws all of itself is painted after it was
// invalidated: in the next frame of its screen, so that any number of
// invalidations within a frame make one paint, of the newest state, and none
// waits longer than a frame. Paints Qt asks for (exposure, resizing) and
// UpdateWindow's come at once as before.
#include "framework/windows/FrameClock_p.h"

#include <QRegion>

#include <memory>

class PaintPacer {
public:
    PaintPacer(QWidget& window, std::unique_ptr<FrameClock> frames);

    // The part of the window to paint in the next frame; nullptr: all of it.
    void Invalidate(const QRect* rect);
    // For as long as it lives, a paint of the window: it answers whatever
    // was waiting, and counts as painted in a frame while the screen's frame
    // was given for it, as when the frame came at once and Qt was left to
    // paint it.
    class Paint {
    public:
        explicit Paint(bool inFrame);
        ~Paint();
        Paint(const Paint&) = delete;
        Paint& operator=(const Paint&) = delete;

    private:
        bool m_bWasInFrame;
    };
    [[nodiscard]] Paint Painting();
    // True while a window is painted in a frame its screen gave, when what
    // it presents needs no pacing of its own.
    static bool PaintingInFrame();

private:
    void PaintInFrame();

    QWidget& m_window;
    std::unique_ptr<FrameClock> m_frames;
    QRegion m_dirty;
    bool m_bAsking = false;  // inside Invalidate's request for a frame
    bool m_bFrameGiven = false;  // a frame given at once, for Qt's next paint
};
