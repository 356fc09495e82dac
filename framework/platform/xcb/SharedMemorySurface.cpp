#include "framework/platform/xcb/SharedMemorySurface_p.h"

#include "framework/platform/xcb/PutConnection_p.h"
#include "framework/platform/xcb/XcbConnection_p.h"
#include "framework/windows/SurfacePathLog_p.h"
#include "framework/windows/WindowWatch_p.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

constexpr std::uint8_t kDepth = 24;
// No side longer than the protocol's 16-bit sizes take.
constexpr int kMaxSide = 32767;

// The paths a window's pictures can take, each told once per process while
// the log is on.
enum class Path {
    NotX11,
    BrokenConnection,
    NoShm,
    OtherVisual,
    NoSegment,
    SegmentRefused,
    FractionalScale,
    Shared,
    Count
};

bool IsXrgb32(const xcb_visualtype_t& visual)
{
    return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xff0000 &&
           visual.green_mask == 0xff00 && visual.blue_mask == 0xff;
}

// Qt gives an opaque window its screen's own visual; the pixels are laid out
// as the server expects when that is 24-bit TrueColor in xRGB order.
bool ScreenTakesXrgb32(const xcb_screen_t& screen)
{
    if (screen.root_depth != kDepth)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
        if (depths.data->depth != kDepth)
            continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen.root_visual)
                return IsXrgb32(*visuals.data);
        }
    }
    return false;
}

bool EveryScreenTakesXrgb32(xcb_connection_t* c)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!screens.rem)
        return false;
    for (; screens.rem; xcb_screen_next(&screens)) {
        if (!ScreenTakesXrgb32(*screens.data))
            return false;
    }
    return true;
}

}  // namespace

struct SharedMemorySurface::Connection {
    explicit Connection(xcb_connection_t* application) : put(application) {}
    PutConnection put;
    xcb_connection_t* xcb = nullptr;  // the one put on, once chosen
    xcb_gcontext_t gc = 0;
};

// The window's native window tells when the server has lost what it showed
// (another window lay over it, it was mapped anew). The view's pixels hold
// the last picture, and that is put again whole, whether Qt asks the view
// to paint or not.
class SharedMemorySurface::ExposureWatch : public WindowWatch {
public:
    explicit ExposureWatch(std::function<void()> shownLost) : m_shownLost(std::move(shownLost)) {}

    void Watch(QWindow* window)
    {
        if (Follow(window))
            m_shownLost();
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Expose)
            m_shownLost();
        return false;
    }

private:
    std::function<void()> m_shownLost;
};

struct SharedMemorySurface::Segment {
    xcb_connection_t* xcb = nullptr;
    const PutConnection* put = nullptr;  // says whether xcb is still open; nullptr: it is
    xcb_shm_seg_t id = 0;  // 0 until the server has attached it
    void* address = nullptr;
    int width = 0;
    int height = 0;

    ~Segment()
    {
        if (id && (!put || put->IsOpen())) {
            xcb_shm_detach(xcb, id);
            xcb_flush(xcb);
        }
        if (address)
            shmdt(address);
    }
};

namespace {

// A segment the server can read from, or nullptr with why in refusal. The
// segment is marked for removal at once, so that it goes when both sides have
// let go, however we end.
std::unique_ptr<SharedMemorySurface::Segment> AttachSegment(xcb_connection_t* c, const PutConnection* put,
                                                            int width, int height, Path& refusal)
{
    refusal = Path::NoSegment;
    if (!IsSharedPixelsSize(width, height) || width > kMaxSide || height > kMaxSide)
        return nullptr;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * sizeof(std::uint32_t);
    const int shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId < 0)
        return nullptr;
    auto segment = std::make_unique<SharedMemorySurface::Segment>();
    segment->xcb = c;
    segment->put = put;
    segment->width = width;
    segment->height = height;
    void* address = shmat(shmId, nullptr, 0);
    if (address != reinterpret_cast<void*>(-1)) {
        segment->address = address;
        const xcb_shm_seg_t id = xcb_generate_id(c);
        // One round trip, only when the size changes: a server on another
        // machine refuses the segment, and then the window paints through Qt.
        refusal = Path::SegmentRefused;
        if (xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, id, shmId, 1)))
            std::free(error);
        else
            segment->id = id;
    }
    shmctl(shmId, IPC_RMID, nullptr);
    return segment->id ? std::move(segment) : nullptr;
}

std::int64_t Area(const PixelBox& b)
{
    return std::int64_t(b.w) * b.h;
}

// Fewer and larger puts: the server's work goes mostly by request, not by
// pixel. The parts of one row of tiles become one, and a part joins the one
// above when that adds at most half again of unchanged pixels.
void JoinParts(std::vector<PixelBox>& parts)
{
    std::size_t kept = 0;
    std::int64_t changed = 0;  // the changed pixels in parts[kept - 1]
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PixelBox& part = parts[i];
        if (kept && parts[kept - 1].y + parts[kept - 1].h > part.y) {  // the same row of tiles
            parts[kept - 1] = Union(parts[kept - 1], part);
            changed += Area(part);
            continue;
        }
        if (kept) {
            const PixelBox joined = Union(parts[kept - 1], part);
            if (2 * Area(joined) <= 3 * (changed + Area(part))) {
                parts[kept - 1] = joined;
                changed += Area(part);
                continue;
            }
        }
        parts[kept++] = part;
        changed = Area(part);
    }
    parts.resize(kept);
}

QString SegmentRefusal(Path refusal, int width, int height)
{
    const QString size = QStringLiteral("%1 x %2").arg(width).arg(height);
    if (refusal == Path::SegmentRefused)
        return QStringLiteral("the X server refused shared memory of ") + size +
               QStringLiteral(" (a server on another machine cannot read it)");
    return QStringLiteral("no shared memory of ") + size + QStringLiteral(" to be had here");
}

}  // namespace

std::unique_ptr<SharedMemorySurface> SharedMemorySurface::Create(QWidget& window)
{
    xcb_connection_t* c = ApplicationXcbConnection();
    if (!c) {
        SayViewsPaintThroughQt(Path::NotX11, QStringLiteral("the platform is ") +
                                                 (qGuiApp ? QGuiApplication::platformName() : QStringLiteral("none")) +
                                                 QStringLiteral(", not X11"));
        return nullptr;
    }
    if (xcb_connection_has_error(c)) {
        SayViewsPaintThroughQt(Path::BrokenConnection, QStringLiteral("the connection to the X server has failed"));
        return nullptr;
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) {
        SayViewsPaintThroughQt(Path::NoShm, QStringLiteral("the X server offers no MIT-SHM"));
        return nullptr;
    }
    if (!EveryScreenTakesXrgb32(c)) {
        SayViewsPaintThroughQt(Path::OtherVisual,
                               QStringLiteral("a screen's pixels are not 24-bit TrueColor in xRGB order"));
        return nullptr;
    }
    Path refusal;
    if (!AttachSegment(c, nullptr, 1, 1, refusal)) {
        SayViewsPaintThroughQt(refusal, SegmentRefusal(refusal, 1, 1));
        return nullptr;
    }
    SayOnce(Path::Shared, QStringLiteral("views put their pictures on the screen from memory shared with the X server"));
    return std::unique_ptr<SharedMemorySurface>(new SharedMemorySurface(window, std::make_unique<Connection>(c)));
}

// The connection is chosen when the view first needs its memory, when its
// native window exists.
void SharedMemorySurface::HaveConnection()
{
    if (m_connection->xcb)
        return;
    xcb_connection_t* c = m_connection->put.For(static_cast<xcb_window_t>(m_window.internalWinId()));
    m_connection->xcb = c;
    m_connection->gc = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, m_connection->gc, screen->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

SharedMemorySurface::SharedMemorySurface(QWidget& window, std::unique_ptr<Connection> connection)
    : m_window(window),
      m_connection(std::move(connection)),
      m_frames(MakeScreenRefreshClock(window), [this] { return PutChanges(); }),
      m_exposures(std::make_unique<ExposureWatch>([this] { ShowAgain(); }))
{
}

void SharedMemorySurface::ShowAgain()
{
    m_bShownLost = true;
    if (!m_segment)
        return;  // nothing drawn yet: the view's first paint shows it
    const PixelCanvas view = ViewPixels();
    Present(0, 0, view.width, view.height);
}

SharedMemorySurface::~SharedMemorySurface()
{
    m_segment.reset();
    if (m_connection->xcb && m_connection->put.IsOpen()) {
        // The answer to the check after the last put is wanted no more; left
        // alone it would stay with the connection for as long as that lives.
        if (m_lastPresentCheck)
            xcb_discard_reply(m_connection->xcb, m_lastPresentCheck);
        xcb_free_gc(m_connection->xcb, m_connection->gc);
        xcb_flush(m_connection->xcb);
    }
}

// The server handles requests in order: once the request sent after the last
// put is answered, that put has been read. The answer is normally in long
// before the next frame, so this does not wait.
void SharedMemorySurface::AwaitLastPresent()
{
    if (!m_lastPresentCheck)
        return;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(m_connection->xcb, m_lastPresentCheck, &reply, &error))
        reply = xcb_wait_for_reply(m_connection->xcb, m_lastPresentCheck, &error);
    std::free(reply);
    std::free(error);
    m_lastPresentCheck = 0;
    m_connection->put.DropUnasked();
}

bool SharedMemorySurface::HaveViewPixels()
{
    const int width = m_window.width();
    const int height = m_window.height();
    if (m_bLost || width <= 0 || height <= 0)
        return false;  // a window of no size keeps its memory for when it has one
    const int scale = WholeScale(m_window);
    if (!scale) {
        m_bLost = true;
        SayViewsPaintThroughQt(
            Path::FractionalScale,
            QStringLiteral("the screen's scale %1 is no whole number").arg(m_window.devicePixelRatio()));
        return false;
    }
    m_exposures->Watch(m_window.windowHandle());
    HaveConnection();
    if (!m_segment || m_segment->width != width * scale || m_segment->height != height * scale) {
        AwaitLastPresent();
        m_segment.reset();
        Path refusal;
        m_segment = AttachSegment(m_connection->xcb, &m_connection->put, width * scale, height * scale, refusal);
        if (!m_segment) {
            m_bLost = true;
            SayViewsPaintThroughQt(refusal, SegmentRefusal(refusal, width * scale, height * scale));
            return false;
        }
        m_bShownLost = true;
        m_queued = {};
        Pictures().Discard();  // drawn for the old size
    }
    m_nScale = scale;
    if (scale == 1)
        m_view = {};
    else if (m_view.size() != std::size_t(width) * std::size_t(height))
        m_view.assign(std::size_t(width) * std::size_t(height), 0);
    return true;
}

void SharedMemorySurface::AwaitWritable()
{
    if (m_nScale == 1)
        AwaitLastPresent();
}

void SharedMemorySurface::QueuePictureRows(const PixelBox& rows)
{
    QueueRows(rows.x, rows.y, rows.w, rows.h, true);  // compared with the screen and put
}

PixelCanvas SharedMemorySurface::ViewPixels()
{
    if (m_nScale == 1)
        return SegmentPixels();
    const int width = m_segment->width / m_nScale;
    return PixelCanvas{m_view.data(), width, m_segment->height / m_nScale, width};
}

PixelCanvas SharedMemorySurface::SegmentPixels() const
{
    return PixelCanvas{static_cast<std::uint32_t*>(m_segment->address), m_segment->width, m_segment->height,
                       m_segment->width};
}

void SharedMemorySurface::Present(int x, int y, int w, int h)
{
    QueueRows(x, y, w, h, false);
}

void SharedMemorySurface::QueueRows(int x, int y, int w, int h, bool bPictureRows)
{
    if (!m_segment || x < 0 || y < 0 || w <= 0 || h <= 0 || std::int64_t(x + w) * m_nScale > m_segment->width ||
        std::int64_t(y + h) * m_nScale > m_segment->height)
        return;
    m_bQueuedPictureRows = (m_queued.IsEmpty() || m_bQueuedPictureRows) && bPictureRows;
    const PixelBox box{x, y, w, h};
    m_queued = Union(m_queued, box);
    if (PaintingInFrame())
        PutChanges();
    else
        m_frames.QueuePresent();
}

// Only what differs from what the window shows is put: the rows where the
// drawing of pictures changed, and at a scale above 1 the tiles that changed
// of what was drawn otherwise; all of the view when the server lost it.
// True when anything was put.
bool SharedMemorySurface::PutChanges()
{
    const auto window = static_cast<xcb_window_t>(m_window.internalWinId());
    if (!m_segment || m_queued.IsEmpty() || !window)
        return false;
    AwaitLastPresent();
    Pictures().Draw();
    const PixelCanvas view = ViewPixels();
    const PixelCanvas shown = SegmentPixels();
    if (m_bShownLost)
        m_parts.assign(1, PixelBox{0, 0, view.width, view.height});
    else if (m_bQueuedPictureRows || m_nScale == 1)
        m_parts.assign(1, m_queued);  // rows whose drawing changed, or at scale 1 nothing to compare with
    else
        FindChangedParts(view, shown, m_nScale, m_queued, m_parts);
    m_queued = {};
    m_bShownLost = false;
    JoinParts(m_parts);
    if (m_parts.empty())
        return false;
    xcb_connection_t* c = m_connection->xcb;
    const int r = m_nScale;
    for (const PixelBox& part : m_parts) {
        if (r > 1)
            ScalePixels(shown, view, part.x, part.y, part.w, part.h, r);
        xcb_shm_put_image(c, window, m_connection->gc, std::uint16_t(shown.width), std::uint16_t(shown.height),
                          std::int16_t(part.x * r), std::int16_t(part.y * r), std::uint16_t(part.w * r),
                          std::uint16_t(part.h * r), std::int16_t(part.x * r), std::int16_t(part.y * r), kDepth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment->id, 0);
    }
    m_lastPresentCheck = xcb_get_input_focus(c).sequence;
    xcb_flush(c);
    return true;
}
