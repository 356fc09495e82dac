/*
 * Learns of other programs' windows from map events on the root window and judges what they show
 * by reading pixels back. Open subscribes to those events, so a program started after it cannot
 * map its window unnoticed: the event waits in the queue until WaitForMapOf reads it. The waits
 * share one helper that sleeps on the connection's socket up to a deadline. MapMarkedWindow plays
 * the other side, giving its window the same pid property that the watcher looks up.
 */
#include "XScreenWatch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// A window can go away between its map event and our look at it; such
// errors only mean "nothing to see yet".
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

unsigned long Scaled(std::uint8_t value, unsigned long mask)
{
    // Without a set bit the loop below would never end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    // Adding 127 rounds to the nearest step. For mask 0xF800 the top is 31, so 128 becomes (128 *
    // 31 + 127) / 255 = 16, shifted to 0x8000. An 8-bit mask leaves the value as it is.
    return ((value * top + 127) / 255) << shift;
}

}  // namespace

CXScreenWatch::~CXScreenWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool CXScreenWatch::Open()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    // Xlib's default handler ends the process on an error. The replacement holds for the whole
    // process, not just this display.
    XSetErrorHandler(IgnoreXError);
    m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    // Waits until the server has handled the subscription, so that no map after this point is
    // missed.
    XSync(m_display, False);
    return true;
}

bool CXScreenWatch::WaitForEvent(Clock::time_point until)
{
    // Events Xlib has already read into its queue would not wake poll, so the queue is asked
    // first. XPending also sends buffered requests.
    while (!XPending(m_display)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{ConnectionNumber(m_display), POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR && errno != EAGAIN)
            return false;
    }
    return true;
}

std::optional<Window> CXScreenWatch::WaitForMapOf(pid_t pid, Clock::time_point until)
{
    while (WaitForEvent(until)) {
        XEvent event;
        XNextEvent(m_display, &event);
        // Events that do not match are consumed, and a window's pid is looked up just once, so it
        // must be set before the window is mapped.
        if (event.type == MapNotify && PidOf(event.xmap.window) == pid)
            return event.xmap.window;
    }
    return std::nullopt;
}

std::optional<pid_t> CXScreenWatch::PidOf(Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(m_display, window, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                          &count, &after, &data);
    std::optional<pid_t> pid;
    // Xlib delivers 32-bit property items as longs, which take 8 bytes on 64-bit Linux, hence the
    // cast to unsigned long.
    if (status == Success && data && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

unsigned long CXScreenWatch::PixelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) const
{
    const Visual* visual = DefaultVisual(m_display, DefaultScreen(m_display));
    return Scaled(r, visual->red_mask) | Scaled(g, visual->green_mask) | Scaled(b, visual->blue_mask);
}

bool CXScreenWatch::MiddleColumnShows(Window window, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.width <= 0)
        return false;
    // If the window has gone or reaches off the screen, the request fails and the image is null,
    // which counts as not shown.
    XImage* image = XGetImage(m_display, window, attributes.width / 2, 0, 1, static_cast<unsigned>(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long wanted = PixelOf(r, g, b);
    bool found = false;
    for (int y = 0; y < image->height && !found; ++y)
        for (int x = 0; x < image->width && !found; ++x)
            found = XGetPixel(image, x, y) == wanted;
    XDestroyImage(image);
    return found;
}

bool CXScreenWatch::MapMarkedWindow(Clock::time_point until)
{
    const Window root = DefaultRootWindow(m_display);
    const Window window = XCreateSimpleWindow(m_display, root, 0, 0, 64, 64, 0, 0, 0);
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(m_display, window, m_pidAtom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // Selected before mapping, or the first exposure could be missed.
    XSelectInput(m_display, window, ExposureMask);
    XMapWindow(m_display, window);
    XFlush(m_display);
    while (WaitForEvent(until)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == Expose && event.xexpose.window == window)
            return true;
    }
    return false;
}
