// A Wayland view surface's pixels: the output's scale as Qt has it, the
// view's place in the frame's surface, and the view's and the buffer's
// pixels at that scale.
#include "framework/platform/wayland/WaylandSurface_p.h"

#include "framework/platform/wayland/WaylandGlobals_p.h"
#include "framework/platform/wayland/WaylandSurfacePath_p.h"
#include "framework/windows/SurfacePathLog_p.h"

#include <QWidget>
#include <QWindow>

#include <wayland-client.h>

#include "viewporter-client-protocol.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

using Path = WaylandSurfacePath;

}  // namespace

// The output's scale as Qt has it: whole, or (where Qt speaks the
// compositor's fractional scales, in 120ths) a fraction above one that the
// viewporter can show; false where it is neither.
bool WaylandSurface::HaveScale(int& whole, PixelScale& fraction)
{
    whole = WholeScale(m_view);
    fraction = PixelScale{};
    if (whole)
        return true;
    const qreal ratio = m_view.devicePixelRatio();
    if (ratio > 1 && m_globals->viewporter) {
        fraction = PixelScale{qRound(ratio * 120), 120};
        whole = 1;
        return true;
    }
    SayViewsPaintThroughQt(Path::FractionalScale,
                           ratio > 1 ? QStringLiteral("the output's scale %1 is no whole number, and the compositor "
                                                      "offers no viewporter to show a buffer of its pixels")
                                           .arg(ratio)
                                     : QStringLiteral("the output's scale %1 is less than one").arg(ratio));
    Lose();
    return false;
}

namespace {

// The view pixels in which a fractional scale repeats whole device pixels
// (2 at 1.5, 4 at 1.25).
int WholeDevicePeriod(const PixelScale& scale)
{
    return int(scale.denominator / std::gcd(scale.numerator, scale.denominator));
}

int AlignedUp(int v, int period)
{
    return (v + period - 1) / period * period;
}

}  // namespace

// Where the view lies in the frame's surface, whose decoration Qt may draw.
QPoint WaylandSurface::ViewPlace() const
{
    QWidget* top = m_view.window();
    QWindow* frame = top ? top->windowHandle() : nullptr;
    if (!frame)
        return QPoint(0, 0);
    return m_view.mapTo(top, QPoint(0, 0)) + QPoint(frame->frameMargins().left(), frame->frameMargins().top());
}

// At a fractional scale the surface starts at the nearest place before the
// view's own where the frame's logical pixels meet whole device pixels, and
// ends at one past it: the compositor shows it pixel for pixel there, and the
// view's device pixels lie in it at their place, the margins transparent.
bool WaylandSurface::HaveViewPixels()
{
    const int width = m_view.width(), height = m_view.height();
    if (m_bLost || !IsSharedPixelsSize(width, height))
        return false;
    int scale = 0;
    PixelScale fraction;
    if (!HaveScale(scale, fraction))
        return false;
    int insetX = 0, insetY = 0, frameWidth = width, frameHeight = height;
    if (!fraction.IsOne()) {
        const int period = WholeDevicePeriod(fraction);
        const QPoint place = ViewPlace();
        insetX = (place.x() % period + period) % period;
        insetY = (place.y() % period + period) % period;
        frameWidth = AlignedUp(insetX + width, period);
        frameHeight = AlignedUp(insetY + height, period);
        if (!IsSharedPixelsSize(int(std::min<std::int64_t>(fraction.Edge(frameWidth), INT32_MAX)),
                                int(std::min<std::int64_t>(fraction.Edge(frameHeight), INT32_MAX))))
            return false;
    }
    if (width != m_nWidth || height != m_nHeight || scale != m_nScale || fraction.numerator != m_fraction.numerator ||
        fraction.denominator != m_fraction.denominator || insetX != m_nInsetX || insetY != m_nInsetY) {
        m_buffers.Clear();
        m_nWidth = width;
        m_nHeight = height;
        m_nScale = scale;
        m_fraction = fraction;
        m_nInsetX = insetX;
        m_nInsetY = insetY;
        m_nFrameWidth = frameWidth;
        m_nFrameHeight = frameHeight;
        m_pixels.assign(std::size_t(width) * std::size_t(height), 0);
        m_nDeviceWidth = fraction.IsOne() ? 0 : int(fraction.Edge(frameWidth));
        m_nDeviceHeight = fraction.IsOne() ? 0 : int(fraction.Edge(frameHeight));
        m_device.assign(std::size_t(m_nDeviceWidth) * std::size_t(m_nDeviceHeight), 0);  // transparent
        m_queued = {};
        Pictures().SetScale(fraction);  // and those drawn for the old size go
    }
    return true;
}

PixelCanvas WaylandSurface::ViewPixels()
{
    return PixelCanvas{m_pixels.data(), m_nWidth, m_nHeight, m_nWidth};
}

// The view's own device pixels inside the buffer's, starting at the whole
// device pixel where it starts or just before.
PixelCanvas WaylandSurface::PicturePixels()
{
    if (!Fractional())
        return ViewPixels();
    const PixelBox box = ViewDeviceBox();
    return PixelCanvas{m_device.data() + std::ptrdiff_t(box.y) * m_nDeviceWidth + box.x, box.w, box.h,
                       m_nDeviceWidth};
}

PixelBox WaylandSurface::ViewDeviceBox() const
{
    const auto start = [&](int inset) {
        return int(inset * m_fraction.numerator / m_fraction.denominator);  // rounded down
    };
    const int x = start(m_nInsetX), y = start(m_nInsetY);
    return PixelBox{x, y, std::min(int(m_fraction.Edge(m_nWidth)), m_nDeviceWidth - x),
                    std::min(int(m_fraction.Edge(m_nHeight)), m_nDeviceHeight - y)};
}

PixelCanvas WaylandSurface::SourcePixels()
{
    if (Fractional())
        return PixelCanvas{m_device.data(), m_nDeviceWidth, m_nDeviceHeight, m_nDeviceWidth};
    return ViewPixels();
}

// A whole scale is the buffer's own; a fractional one leaves the buffer at
// scale one, at the output's resolution, shown at the view's size.
void WaylandSurface::ApplyScale()
{
    const int width = Fractional() ? m_nFrameWidth : -1, height = Fractional() ? m_nFrameHeight : -1;
    if (m_viewport && (width != m_nAppliedWidth || height != m_nAppliedHeight)) {
        wp_viewport_set_destination(m_viewport, width, height);
        m_nAppliedWidth = width;
        m_nAppliedHeight = height;
    }
    if (m_nAppliedScale != m_nScale) {
        wl_surface_set_buffer_scale(m_surface, m_nScale);
        m_nAppliedScale = m_nScale;
    }
}
