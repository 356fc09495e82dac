#include "framework/windows/PaintPacer_p.h"

#include <QWidget>

#include <utility>

namespace {
bool g_bPaintingInFrame = false;
}

bool PaintPacer::PaintingInFrame()
{
    return g_bPaintingInFrame;
}

PaintPacer::Paint::Paint(bool inFrame) : m_bWasInFrame(std::exchange(g_bPaintingInFrame, g_bPaintingInFrame || inFrame))
{
}

PaintPacer::Paint::~Paint()
{
    g_bPaintingInFrame = m_bWasInFrame;
}

PaintPacer::Paint PaintPacer::Painting()
{
    m_dirty = QRegion();
    return Paint(std::exchange(m_bFrameGiven, false));
}

PaintPacer::PaintPacer(QWidget& window, std::unique_ptr<FrameClock> frames)
    : m_window(window), m_frames(std::move(frames))
{
}

void PaintPacer::Invalidate(const QRect* rect)
{
    m_dirty += rect ? *rect : m_window.rect();
    m_bAsking = true;
    m_frames->RequestFrame([this] { PaintInFrame(); });
    m_bAsking = false;
}

// A frame given later is painted now, so that the paint belongs to it; one
// given at once is left to Qt, as an invalidation never paints within itself
// and those that follow before Qt comes to it join the same paint, and Qt's
// paint then belongs to that frame.
void PaintPacer::PaintInFrame()
{
    const QRegion dirty = std::exchange(m_dirty, QRegion());
    if (dirty.isEmpty() || !m_window.isVisible())
        return;  // painted meanwhile, or to be painted when shown
    if (m_bAsking) {
        m_bFrameGiven = true;
        m_window.update(dirty);
        return;
    }
    g_bPaintingInFrame = true;
    m_window.repaint(dirty);
    g_bPaintingInFrame = false;
}
