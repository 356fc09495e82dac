#include "framework/windows/PaintPacer_p.h"

#include "framework/windows/TestSeams_p.h"
#include "framework/windows/WindowSurface_p.h"

#include <QWidget>

#include <utility>

namespace {
FrameClockMaker g_makeForTesting;
}

void AfxSetFrameClocksForTesting(FrameClockMaker make)
{
    g_makeForTesting = std::move(make);
}

// The paint keeps the surface in a frame where an outer one was, as a paint
// inside another adds to its picture.
PaintPacer::Paint::Paint(WindowSurface& surface, bool inFrame)
    : m_surface(surface), m_bWasInFrame(surface.PaintingInFrame())
{
    m_surface.SetPaintingInFrame(m_bWasInFrame || inFrame);
}

PaintPacer::Paint::~Paint()
{
    m_surface.SetPaintingInFrame(m_bWasInFrame);
}

PaintPacer::Paint PaintPacer::Painting()
{
    m_dirty = QRegion();
    return Paint(m_surface, std::exchange(m_bFrameGiven, false));
}

PaintPacer::PaintPacer(QWidget& window, WindowSurface& surface)
    : m_window(window), m_surface(surface), m_testFrames(g_makeForTesting ? g_makeForTesting(window) : nullptr)
{
}

PaintPacer::~PaintPacer() = default;

// Asked each time: a surface that falls back to Qt's painter brings that
// painter's clock.
FrameClock& PaintPacer::Frames()
{
    return m_testFrames ? *m_testFrames : m_surface.Frames();
}

void PaintPacer::Invalidate(const QRect* rect)
{
    m_dirty += rect ? *rect : m_window.rect();
    m_bAsking = true;
    Frames().RequestFrame([this] { return PaintInFrame(); });
    m_bAsking = false;
}

// A frame given later is painted now, so that the paint belongs to it; one
// given at once is left to Qt, as an invalidation never paints within itself
// and those that follow before Qt comes to it join the same paint, and Qt's
// paint then belongs to that frame.
bool PaintPacer::PaintInFrame()
{
    const QRegion dirty = std::exchange(m_dirty, QRegion());
    if (dirty.isEmpty() || !m_window.isVisible())
        return false;  // painted meanwhile, or to be painted when shown
    if (m_bAsking) {
        m_bFrameGiven = true;
        m_window.update(dirty);
        return true;
    }
    const Paint paint(m_surface, true);
    m_window.repaint(dirty);
    return true;
}
