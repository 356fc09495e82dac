/*
 * Passes each call of a view's painting to the native surface while there is one, and to a
 * Qt-painter surface, made on first use, after that. The switch goes one way and happens only as a
 * paint begins or has ended, so the steps between reach one object.
 */
#include "framework/windows/NativeSurface_p.h"

#include "framework/windows/PainterSurface_p.h"

#include <QWidget>

#include <cmath>

int NativeSurface::WholeScale(const QWidget& window)
{
    const qreal ratio = window.devicePixelRatio();
    const int scale = qRound(ratio);
    // 2.0 gives 2; 1.5 rounds to 2, is off by 0.5 and gives 0. The tolerance admits a whole ratio
    // with a tiny floating-point error.
    return scale >= 1 && std::abs(ratio - scale) < 1e-6 ? scale : 0;
}

FallingBackSurface::FallingBackSurface(QWidget& view, std::unique_ptr<NativeSurface> native)
    : m_view(view), m_native(std::move(native))
{
    m_view.setAttribute(Qt::WA_NativeWindow);
    m_view.setAttribute(Qt::WA_PaintOnScreen);
}

FallingBackSurface::~FallingBackSurface() = default;

std::unique_ptr<WindowSurface> FallingBackSurface::Make(QWidget& view, std::unique_ptr<NativeSurface> native)
{
    if (!native)
        return std::make_unique<PainterSurface>(view);
    return std::make_unique<FallingBackSurface>(view, std::move(native));
}

WindowSurface& FallingBackSurface::Current()
{
    if (m_native)
        return *m_native;
    if (!m_painter)
        m_painter = std::make_unique<PainterSurface>(m_view);
    return *m_painter;
}

// A paint keeps the surface it began with; one lost during it is dropped at
// its end, and the view is painted again through Qt.
void FallingBackSurface::DropNativeIfLost()
{
    if (!m_native || !m_native->IsLost())
        return;
    m_native.reset();
    // Qt's painter needs the view back in Qt's ordinary painting, so the attribute goes before the
    // update is asked for.
    m_view.setAttribute(Qt::WA_PaintOnScreen, false);
    m_view.update();
}

bool FallingBackSurface::BeginPaint()
{
    DropNativeIfLost();
    return Current().BeginPaint();
}

PixelCanvas FallingBackSurface::Pixels()
{
    return Current().Pixels();
}

void FallingBackSurface::Present(int x, int y, int w, int h)
{
    Current().Present(x, y, w, h);
}

void FallingBackSurface::EndPaint()
{
    Current().EndPaint();
    DropNativeIfLost();
}

bool FallingBackSurface::TakeQueuedPicture(DeferredCanvas& drawing, int sourceWidth, int sourceHeight,
                                           CopyRect copy)
{
    return Current().TakeQueuedPicture(drawing, sourceWidth, sourceHeight, copy);
}

void FallingBackSurface::SetPaintingInFrame(bool inFrame)
{
    // The base keeps the state too, so PaintingInFrame still answers rightly once the native
    // surface is dropped.
    WindowSurface::SetPaintingInFrame(inFrame);
    if (m_native)
        m_native->SetPaintingInFrame(inFrame);
}

bool FallingBackSurface::PaintingInFrame() const
{
    return m_native ? m_native->PaintingInFrame() : WindowSurface::PaintingInFrame();
}
