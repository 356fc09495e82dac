/*
 * Paints a window from an image in memory: BeginPaint opens a painter on the window, Pixels gives
 * the image to draw into, Present copies a rectangle of it to the same place on the window, and
 * EndPaint closes the painter.
 */
#include "framework/windows/PainterSurface_p.h"

#include "framework/windows/RefreshFrames_p.h"

#include <QPainter>
#include <QWidget>

PainterSurface::PainterSurface(QWidget& window) : m_window(window) {}

PainterSurface::~PainterSurface() = default;

bool PainterSurface::BeginPaint()
{
    m_painter = std::make_unique<QPainter>(&m_window);
    if (!m_painter->isActive()) {
        // With no painter left, Pixels gives an empty canvas and Present does nothing.
        m_painter.reset();
        return false;
    }
    // The pixels replace what the window showed; nothing is blended. On a
    // scaled screen each pixel becomes a block, sharp-edged as it is.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    return true;
}

PixelCanvas PainterSurface::Pixels()
{
    const QSize size = m_window.size();
    if (!m_painter || size.isEmpty())
        return {};
    if (m_pixels.size() != size)
        m_pixels = QImage(size, QImage::Format_RGB32);
    // QImage is null when its memory could not be had.
    if (m_pixels.isNull())
        return {};
    // The stride is counted in pixels: 400 bytes per line make 100.
    return PixelCanvas{reinterpret_cast<std::uint32_t*>(m_pixels.bits()), m_pixels.width(), m_pixels.height(),
                       std::ptrdiff_t(m_pixels.bytesPerLine() / qsizetype(sizeof(std::uint32_t)))};
}

void PainterSurface::Present(int x, int y, int w, int h)
{
    if (m_painter && !m_pixels.isNull())
        m_painter->drawImage(QPoint(x, y), m_pixels, QRect(x, y, w, h));
}

void PainterSurface::EndPaint()
{
    m_painter.reset();
}

FrameClock& PainterSurface::Frames()
{
    if (!m_frames)
        m_frames = std::make_unique<RefreshFrames>(MakeScreenRefreshClock(m_window));
    return *m_frames;
}
