/*
 * Draws a history of 8-bit samples into memory shared with the X server and has the server copy
 * the changed rows into a bare window. Open comes first, then Show for each picture, with
 * DrainEvents called in between. Show waits until the server has read the previous picture before
 * it touches the pixels again. An exposure seen by DrainEvents clears the flag that allows a
 * partial put, so the next Show sends the full height.
 */
#include "TraceWindow.h"

#include "framework/raster/PixelCanvas_p.h"
#include "view/PlotLook.h"

#include <xcb/xcb_cursor.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Packs the colour as 0x00RRGGBB: red 1, green 2, blue 3 give 0x010203.
constexpr std::uint32_t Pixel(plot::Colour c) { return std::uint32_t(c.red) << 16 | c.green << 8 | c.blue; }

constexpr int kPlotBottom = plot::kBottomRow;
constexpr int kGridStep = plot::kGridStep;
constexpr std::uint32_t kBlack = Pixel(plot::kBackground);
constexpr std::uint32_t kGrid = Pixel(plot::kGrid);
constexpr std::uint32_t kTrace = Pixel(plot::kTrace);
constexpr std::uint32_t kCursor = Pixel(plot::kCrosshair);

// Rows count downwards, so sample 0 lies on the bottom row and sample 10 ten rows above it.
int SampleRow(std::uint8_t sample) { return kPlotBottom - sample; }

// The pointer over the window looks as over any toolkit's window: the arrow
// of the user's cursor theme, which the server draws as Ostrel2's.
void ShowThemeArrow(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window)
{
    xcb_cursor_context_t* context = nullptr;
    if (xcb_cursor_context_new(c, screen, &context) < 0)
        return;
    const xcb_cursor_t arrow = xcb_cursor_load_cursor(context, "left_ptr");
    if (arrow != XCB_CURSOR_NONE)
        xcb_change_window_attributes(c, window, XCB_CW_CURSOR, &arrow);
    xcb_cursor_context_free(context);
}

}  // namespace

TraceWindow::~TraceWindow()
{
    // Open can stop halfway, so each resource is released only if it was obtained.
    if (m_segment)
        xcb_shm_detach(m_xcb, m_segment);
    if (m_pixels)
        shmdt(m_pixels);
    if (m_xcb)
        xcb_disconnect(m_xcb);
}

bool TraceWindow::Open(int x, int y, int width, int height, const char*& failure)
{
    m_xcb = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_xcb)) {
        failure = "no X display";
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data;
    m_width = width;
    m_height = height;
    m_depth = screen->root_depth;
    m_window = xcb_generate_id(m_xcb);
    // xcb expects the values in the order of their mask bits, lowest first: background pixel, then
    // event mask.
    const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(m_xcb, XCB_COPY_FROM_PARENT, m_window, screen->root, std::int16_t(x), std::int16_t(y),
                      std::uint16_t(width), std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    ShowThemeArrow(m_xcb, screen, m_window);
    // The pid is set before the window is mapped, so that whoever reacts to the map event can
    // already read it.
    SayWhoseWindow();
    m_gc = xcb_generate_id(m_xcb);
    // Otherwise copies made with this context could send exposure events back that would need
    // draining.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(m_xcb, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_map_window(m_xcb, m_window);

    // Four bytes a pixel, multiplied as size_t: 512 x 300 takes 614400 bytes.
    const int shmId = shmget(IPC_PRIVATE, std::size_t(width) * height * 4, IPC_CREAT | 0600);
    if (shmId < 0) {
        failure = "no shared memory";
        return false;
    }
    void* address = shmat(shmId, nullptr, 0);
    // Marked for removal as soon as it is attached: on Linux the segment lives on until its last
    // user detaches, and the server can still attach it by id. It then goes even if the process
    // crashes.
    shmctl(shmId, IPC_RMID, nullptr);
    // shmat reports failure as -1, not as null.
    if (address == reinterpret_cast<void*>(-1)) {
        failure = "shared memory not attached";
        return false;
    }
    m_pixels = static_cast<std::uint32_t*>(address);
    m_segment = xcb_generate_id(m_xcb);
    // The checked form waits for the server's verdict, which is a refusal when, for example, the
    // server runs on another machine and cannot reach the segment.
    if (xcb_generic_error_t* error = xcb_request_check(m_xcb, xcb_shm_attach_checked(m_xcb, m_segment, shmId, 0))) {
        std::free(error);
        // Cleared so that the destructor does not detach a segment the server never took.
        m_segment = 0;
        failure = "the X server refused the shared memory";
        return false;
    }
    if (m_depth != 24 && m_depth != 32) {
        failure = "the screen is not 32-bit xRGB";
        return false;
    }
    return true;
}

// The window's title and process, by which the frame counter finds it.
void TraceWindow::SayWhoseWindow()
{
    static const char kTitle[] = "Ostrel2 floor";
    xcb_change_property(m_xcb, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof kTitle - 1, kTitle);
    static const char kPidName[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_xcb, xcb_intern_atom(m_xcb, 0, sizeof kPidName - 1, kPidName), nullptr);
    if (!atom)
        return;
    const std::uint32_t pid = std::uint32_t(getpid());
    xcb_change_property(m_xcb, XCB_PROP_MODE_REPLACE, m_window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    std::free(atom);
}

// The server reads the shared pixels when it handles the put: once the
// request after it is answered, they may be drawn into again.
void TraceWindow::AwaitLastPut()
{
    if (!m_lastPutCheck)
        return;
    // The server handles a client's requests in order, so a reply to this one proves that the put
    // before it is done. The focus itself is of no interest; the cookie is rebuilt from the saved
    // sequence number.
    free(xcb_get_input_focus_reply(m_xcb, xcb_get_input_focus_cookie_t{m_lastPutCheck}, nullptr));
    m_lastPutCheck = 0;
}

void TraceWindow::Show(const std::uint8_t (&history)[kHistoryLength])
{
    // This has to precede the first fill, or the server could copy a half-drawn picture.
    AwaitLastPut();
    const PixelCanvas canvas{m_pixels, m_width, m_height, m_width};
    FillPixels(canvas, 0, 0, m_width, m_height, kBlack);
    for (int y = kGridStep; y <= kPlotBottom; y += kGridStep)
        FillPixels(canvas, 0, y, kHistoryLength, y + 1, kGrid);
    for (int x = kGridStep; x <= kHistoryLength; x += kGridStep)
        FillPixels(canvas, x, 0, x + 1, kPlotBottom, kGrid);
    PixelPoint points[kHistoryLength];
    // The cursor's horizontal line lies on the row of the first sample, so a range started there
    // covers the line as well as the trace.
    int top = SampleRow(history[0]), bottom = top;
    for (int i = 0; i < kHistoryLength; ++i) {
        points[i] = PixelPoint{i, SampleRow(history[i])};
        top = std::min(top, int(points[i].y));
        bottom = std::max(bottom, int(points[i].y));
    }
    DrawPolylineExcludingEnds(canvas, points, kHistoryLength, 0, 0, kTrace);
    // Drawn last, so that the cursor's lines lie over the grid and the trace.
    FillPixels(canvas, 0, 0, 1, kPlotBottom, kCursor);
    FillPixels(canvas, 0, SampleRow(history[0]), kHistoryLength, SampleRow(history[0]) + 1, kCursor);

    // Outside the rows the old trace and the new one lie in, both pictures are the same grid.
    const int putTop = m_bShownOnce ? std::max(0, std::min(top, m_shownTop)) : 0;
    // The end is exclusive, hence the + 1. With the old picture in rows 40 to 90 and the new one
    // in 60 to 120, rows 40 up to but not including 121 are put, 81 in all. The old rows are
    // included to wipe the old trace.
    const int putBottom = m_bShownOnce ? std::min(m_height, std::max(bottom, m_shownBottom) + 1) : m_height;
    m_shownTop = top;
    m_shownBottom = bottom;
    m_bShownOnce = true;
    // Happens when both traces lie below a short window: rows 120 to 130 in a height of 100 give
    // top 120 and bottom 100, and the difference would wrap in the unsigned height.
    if (putBottom <= putTop)
        return;
    // Source and target rows are the same. No completion event is asked for; the request after it
    // serves that purpose.
    xcb_shm_put_image(m_xcb, m_window, m_gc, std::uint16_t(m_width), std::uint16_t(m_height), 0,
                      std::uint16_t(putTop), std::uint16_t(m_width), std::uint16_t(putBottom - putTop), 0,
                      std::int16_t(putTop), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
    m_lastPutCheck = xcb_get_input_focus(m_xcb).sequence;
    xcb_flush(m_xcb);
}

void TraceWindow::DrainEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
        if ((event->response_type & 0x7f) == XCB_EXPOSE)
            m_bShownOnce = false;  // all of it again
        std::free(event);
    }
}
