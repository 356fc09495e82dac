#include "framework/platform/wayland/WaylandSurface_p.h"

#include "framework/platform/wayland/ReleaseWait_p.h"
#include "framework/platform/wayland/WaylandGlobals_p.h"
#include "framework/platform/wayland/WaylandSurfacePath_p.h"
#include "framework/windows/SurfacePathLog_p.h"
#include "framework/windows/WindowWatch_p.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include "viewporter-client-protocol.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// How many refreshes a frame callback may keep the surface waiting before the
// output's refresh stands in for it.
constexpr int kRefreshesBeforeLate = 3;
// How long the compositor may hold every buffer of a window it shows before
// the view paints through Qt instead.
constexpr auto kBuffersHeldBound = std::chrono::seconds(2);

using Path = WaylandSurfacePath;

QPlatformNativeInterface* Native()
{
    return qGuiApp ? QGuiApplication::platformNativeInterface() : nullptr;
}

// Qt's display may have gone before the view (an application that ends
// first): then nothing of it is touched.
bool DisplayIsQts(wl_display* display)
{
    QPlatformNativeInterface* native = Native();
    return native && native->nativeResourceForIntegration("wl_display") == display;
}

}  // namespace

// The frame's window tells when it is shown again: a picture that waited
// while it was hidden goes out then. Hidden, it loses its surface, and the
// subsurface over it goes too, to be made anew over the next. Qt's word that
// the window is no longer exposed is not heard: Qt says so when its own
// surface gets no frames, as when it is covered by the view's. A new scale
// (the output's, or another output's) is heard too: a view that stands still
// is painted again at it.
class WaylandSurface::ExposureWatch : public WindowWatch {
public:
    ExposureWatch(std::function<void()> exposed, std::function<void()> hidden, std::function<void()> rescaled)
        : m_exposed(std::move(exposed)), m_hidden(std::move(hidden)), m_rescaled(std::move(rescaled))
    {
    }

    void Watch(QWindow* window) { Follow(window); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && Window() && Window()->isExposed())
            m_exposed();
        else if (e->type() == QEvent::Hide)
            m_hidden();
        else if (TellsOfNewScale(e->type()))
            m_rescaled();
        return false;
    }

private:
    static bool TellsOfNewScale(QEvent::Type type)
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        if (type == QEvent::DevicePixelRatioChange)
            return true;
#endif
        return type == QEvent::ScreenChangeInternal;
    }

    std::function<void()> m_exposed;
    std::function<void()> m_hidden;
    std::function<void()> m_rescaled;
};

std::unique_ptr<WaylandSurface> WaylandSurface::Create(QWidget& view)
{
    QPlatformNativeInterface* native = Native();
    if (!native || QGuiApplication::platformName() != QLatin1String("wayland")) {
        SayViewsPaintThroughQt(Path::NotWayland, QStringLiteral("the platform is not Wayland"));
        return nullptr;
    }
    // Measurements set beside Qt's own backing store ask for it by name.
    if (const char* asked = std::getenv("OSTREL2_WAYLAND_SURFACE"); asked && std::string_view(asked) == "qt") {
        SayViewsPaintThroughQt(Path::AskedForQt,
                               QStringLiteral("OSTREL2_WAYLAND_SURFACE=qt asks for Qt's own backing store"));
        return nullptr;
    }
    // A subsurface shows only over a parent that Qt maps, and Qt maps no
    // window it does not paint itself.
    if (view.isWindow()) {
        SayViewsPaintThroughQt(Path::OwnWindow,
                               QStringLiteral("a view that is a window of its own has no frame to lie on"));
        return nullptr;
    }
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    std::unique_ptr<WaylandGlobals> globals = display ? WaylandGlobals::Bind(display) : nullptr;
    if (!globals) {
        SayViewsPaintThroughQt(Path::NoGlobals,
                               QStringLiteral("the compositor offers no shared memory or subsurfaces"));
        return nullptr;
    }
    SayOnce(Path::Shared, QStringLiteral("views put their pictures on the screen from buffers shared with the "
                                         "Wayland compositor, on a subsurface of their own"));
    // The view's native window is its own alone: native siblings (the menu
    // bar, the status bar) would cover, with the view, all of the frame's
    // surface, which a compositor then no longer asks to draw.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    return std::unique_ptr<WaylandSurface>(new WaylandSurface(view, std::move(globals)));
}

WaylandSurface::WaylandSurface(QWidget& view, std::unique_ptr<WaylandGlobals> globals)
    : m_view(view),
      m_globals(std::move(globals)),
      m_releaseWait(std::make_unique<ReleaseWait>(m_globals->display)),
      m_buffers(m_globals->shm, [this] { CommitWhenDue(); }),
      m_exposures(std::make_unique<ExposureWatch>(
          [this] {
              m_bShown = true;
              if (m_frame)
                  WatchForLateFrame();  // asked for before the window was on the screen
              CommitWhenDue();
          },
          [this] { OnHidden(); }, [this] { OnRescaled(); })),
      m_clock(MakeScreenRefreshClock(view))
{
}

WaylandSurface::~WaylandSurface()
{
    if (!DisplayIsQts(m_globals->display)) {
        m_buffers.Abandon();
        m_releaseWait->Abandon();
        m_globals.release();
        return;
    }
    m_buffers.Clear();
    if (m_frame)
        wl_callback_destroy(m_frame);
    if (m_viewport)
        wp_viewport_destroy(m_viewport);
    if (m_subsurface)
        wl_subsurface_destroy(m_subsurface);
    if (m_surface)
        wl_surface_destroy(m_surface);
    wl_display_flush(m_globals->display);
}

// The subsurface and its buffers go; the next picture makes them anew.
void WaylandSurface::Detach()
{
    m_clock->CancelWake();
    m_heldSince = RefreshClock::Time{-1};
    m_buffers.Clear();
    if (m_frame)
        wl_callback_destroy(std::exchange(m_frame, nullptr));
    if (m_viewport)
        wp_viewport_destroy(std::exchange(m_viewport, nullptr));
    if (m_subsurface)
        wl_subsurface_destroy(std::exchange(m_subsurface, nullptr));
    if (m_surface)
        wl_surface_destroy(std::exchange(m_surface, nullptr));
    m_parent = nullptr;
    wl_display_flush(m_globals->display);
    for (auto& frame : std::exchange(m_frameRequests, {}))
        frame();
}

// From now on the view paints through Qt: nothing of ours may cover it.
void WaylandSurface::Lose()
{
    m_bLost = true;
    Detach();
    m_view.update();
}

// The subsurface over the view, made with the first picture shown and
// moved with the view inside its frame; false while the frame has no surface.
bool WaylandSurface::HaveSubsurface()
{
    QWidget* top = m_view.window();
    QWindow* frame = top ? top->windowHandle() : nullptr;
    QPlatformNativeInterface* native = Native();
    auto* parent = frame && native ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", frame))
                                   : nullptr;
    m_exposures->Watch(frame);
    if (!parent)
        return false;
    if (m_surface && parent != m_parent) {
        SayViewsPaintThroughQt(Path::SurfaceRemade, QStringLiteral("Qt made the window's Wayland surface anew"));
        Lose();
        return false;
    }
    if (!m_surface) {
        m_parent = parent;
        m_surface = wl_compositor_create_surface(m_globals->compositor);
        wl_region* none = wl_compositor_create_region(m_globals->compositor);
        wl_surface_set_input_region(m_surface, none);  // the pointer goes on to the frame, and Qt
        wl_region_destroy(none);
        m_subsurface = wl_subcompositor_get_subsurface(m_globals->subcompositor, m_surface, parent);
        wl_subsurface_set_desync(m_subsurface);
        if (m_globals->viewporter)
            m_viewport = wp_viewporter_get_viewport(m_globals->viewporter, m_surface);
        m_nPlacedX = m_nPlacedY = -1;
        m_nAppliedScale = 0;
        m_nAppliedWidth = m_nAppliedHeight = -1;
        m_buffers.Clear();
        const PixelCanvas source = SourcePixels();
        m_queued = PixelBox{0, 0, source.width, source.height};
    }
    const QPoint at = ViewPlace() - QPoint(m_nInsetX, m_nInsetY);
    if (at.x() != m_nPlacedX || at.y() != m_nPlacedY) {
        m_nPlacedX = at.x();
        m_nPlacedY = at.y();
        wl_subsurface_set_position(m_subsurface, at.x(), at.y());
        wl_surface_commit(m_parent);  // a subsurface's place is the parent's state
    }
    return true;
}

WaylandBuffer* WaylandSurface::FreeBuffer()
{
    bool noMemory = false;
    const PixelCanvas source = SourcePixels();
    WaylandBuffer* buffer = m_buffers.Free(source.width, source.height, m_nScale, Fractional(), noMemory);
    if (noMemory) {
        SayViewsPaintThroughQt(Path::NoMemory, QStringLiteral("no memory of %1 x %2 to share with the compositor")
                                                   .arg(source.width * m_nScale)
                                                   .arg(source.height * m_nScale));
        Lose();
    }
    return buffer;
}

void WaylandSurface::QueuePictureRows(const PixelBox& rows)
{
    if (Fractional()) {
        const PixelBox view = ViewDeviceBox();
        const PixelBox device = ScaledBox(rows, m_fraction, view.w, view.h);
        QueueRows(view.x + device.x, view.y + device.y, device.w, device.h);
        return;
    }
    QueueRows(rows.x, rows.y, rows.w, rows.h);  // written and damaged
}

// At a fractional scale what the caller drew into the view's pixels is
// enlarged: pixels alone cannot be drawn anew at the output's resolution.
void WaylandSurface::Present(int x, int y, int w, int h)
{
    if (Fractional()) {
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > m_nWidth || y + h > m_nHeight)
            return;
        const PixelBox box{x, y, w, h};
        ScalePixelsTo(PicturePixels(), ViewPixels(), box, m_fraction);
        QueuePictureRows(box);
        return;
    }
    QueueRows(x, y, w, h);
}

void WaylandSurface::QueueRows(int x, int y, int w, int h)
{
    const PixelCanvas source = SourcePixels();
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > source.width || y + h > source.height)
        return;
    m_queued = Union(m_queued, PixelBox{x, y, w, h});
    CommitWhenDue();
}

// Once Qt has the new scale everywhere, after the event that tells it; the
// watch is the surface's, so a surface gone hears nothing more.
void WaylandSurface::OnRescaled()
{
    QTimer::singleShot(0, m_exposures.get(), [this] {
        if (m_bLost || !m_nWidth)
            return;
        const int whole = WholeScale(m_view);
        const bool same = whole ? whole == m_nScale && !Fractional()
                                : Fractional() && qRound(m_view.devicePixelRatio() * 120) == m_fraction.numerator;
        if (!same)
            m_view.update();
    });
}

void WaylandSurface::OnHidden()
{
    m_bShown = false;
    Detach();
}

// Shown once since it was last hidden: Qt's exposure counts until then, and
// only hiding counts after it.
bool WaylandSurface::FrameIsShown()
{
    QWidget* top = m_view.window();
    QWindow* frame = top ? top->windowHandle() : nullptr;
    m_exposures->Watch(frame);
    if (!frame || !frame->isVisible() || !m_view.isVisible())
        return false;
    if (frame->isExposed())
        m_bShown = true;
    return m_bShown;
}

// One picture per frame the compositor asks for: while a frame is awaited,
// or the window is hidden, what is presented waits and newer pictures join it.
void WaylandSurface::CommitWhenDue()
{
    if (m_bLost || m_frame || m_queued.IsEmpty() || !FrameIsShown())
        return;
    Commit();
}

// Only the rows that changed are written, into a buffer the compositor has
// released, together with what changed while that buffer was on screen; only
// they are damaged.
void WaylandSurface::Commit()
{
    if (!HaveSubsurface())
        return;
    WaylandBuffer* buffer = FreeBuffer();
    if (!buffer) {
        WatchBuffersHeld();
        return;
    }
    m_heldSince = RefreshClock::Time{-1};
    Pictures().Draw();
    const bool replacing = m_buffers.OthersHeld(*buffer);
    const int r = m_nScale;
    const PixelBox write = Union(m_queued, buffer->stale);
    ScalePixels(buffer->Canvas(), SourcePixels(), write.x, write.y, write.w, write.h, r);
    m_buffers.Written(*buffer, m_queued);
    ApplyScale();
    wl_surface_attach(m_surface, buffer->buffer, 0, 0);
    if (m_globals->compositorVersion >= 4)
        wl_surface_damage_buffer(m_surface, m_queued.x * r, m_queued.y * r, m_queued.w * r, m_queued.h * r);
    else if (Fractional())
        wl_surface_damage(m_surface, 0, 0, m_nFrameWidth, m_nFrameHeight);  // the surface's pixels are not the buffer's
    else
        wl_surface_damage(m_surface, m_queued.x, m_queued.y, m_queued.w, m_queued.h);
    m_queued = {};
    AskForFrame();
    wl_surface_commit(m_surface);
    m_releaseWait->SendCommit(replacing);
}

// A compositor that never lets go of the buffers of a window it shows
// leaves nothing to draw into: the view paints through Qt then, and the
// release that would have ended the wait commits at once.
void WaylandSurface::WatchBuffersHeld()
{
    QWidget* top = m_view.window();
    QWindow* frame = top ? top->windowHandle() : nullptr;
    if (!frame || !frame->isExposed()) {
        m_heldSince = RefreshClock::Time{-1};  // a hidden window's buffers may rightly wait
        return;
    }
    const RefreshClock::Time now = m_clock->Now();
    if (m_heldSince < RefreshClock::Time{0})
        m_heldSince = now;
    if (now - m_heldSince >= kBuffersHeldBound) {
        SayViewsPaintThroughQt(Path::BuffersHeld,
                               QStringLiteral("the compositor gave back none of the view's %1 buffers "
                                              "in %2 s")
                                   .arg(m_buffers.Count())
                                   .arg(std::chrono::seconds(kBuffersHeldBound).count()));
        Lose();
        return;
    }
    m_clock->WakeAt(m_heldSince + kBuffersHeldBound, [this] { CommitWhenDue(); });
}

void WaylandSurface::AskForFrame()
{
    static const wl_callback_listener listener{&WaylandSurface::FrameDone};
    m_frame = wl_surface_frame(m_surface);
    wl_callback_add_listener(m_frame, &listener, this);
    WatchForLateFrame();
}

// The frame is given by the timer when its callback is late: a few
// refreshes the first time, one refresh while the callbacks stay away.
void WaylandSurface::WatchForLateFrame()
{
    if (!m_bShown)
        return;  // a window not yet on the screen has no frames to be late
    const int refreshes = m_bThrottled ? 1 : kRefreshesBeforeLate;
    m_clock->WakeAt(m_clock->Now() + refreshes * m_clock->Period(), [this] { OnFrameLate(); });
}

void WaylandSurface::OnFrameLate()
{
    if (!m_frame)
        return;
    if (!m_bThrottled)
        SayOnce(Path::FramesLate, QStringLiteral("the compositor gives the view's surface no frames: pictures "
                                                 "go out at the output's refresh until it does"));
    m_bThrottled = true;
    wl_callback_destroy(std::exchange(m_frame, nullptr));  // a late answer finds no one
    GiveFrame();
}

void WaylandSurface::FrameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* surface = static_cast<WaylandSurface*>(data);
    wl_callback_destroy(callback);
    surface->m_frame = nullptr;
    surface->m_bThrottled = false;
    surface->m_clock->CancelWake();
    surface->GiveFrame();
}

void WaylandSurface::GiveFrame()
{
    for (auto& frame : std::exchange(m_frameRequests, {}))
        frame();
    CommitWhenDue();
}

void WaylandSurface::RequestFrame(Frame frame)
{
    if (m_bLost || !m_surface) {
        frame();
        return;
    }
    m_frameRequests.push_back(std::move(frame));
    if (!m_frame) {
        // Nothing committed is awaiting its frame: ask for one alone.
        AskForFrame();
        wl_surface_commit(m_surface);
        wl_display_flush(m_globals->display);
    }
}
