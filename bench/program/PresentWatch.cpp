/*
 * Finds the window a process draws in and measures how often it changes, over one X connection.
 * Open has to succeed before the other calls, since it fetches the root window, the process-id
 * atom and the damage event number they use. FindLargestWindowOf yields a Target, which
 * CountFrames watches for damage and RefreshAt matches against the screens. A Target is a
 * snapshot: its place and size do not follow a window that moves later.
 */
#include "PresentWatch.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>
#include <xcb/damage.h>
#include <xcb/randr.h>

namespace {

// Requests of one frame reach the server together; the next frame comes a
// tick or a refresh later, many milliseconds on.
constexpr std::uint32_t kSameFrameMs = 2;
constexpr double kAssumedRefreshHz = 60;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes over a reply that xcb allocated with malloc. A failed request gives a null reply, which
// stays null here, so callers test the result like a pointer.
template <typename T>
Reply<T> Own(T* reply)
{
    return Reply<T>(reply, &std::free);
}

}  // namespace

CPresentWatch::~CPresentWatch()
{
    // xcb_connect returns an object even when connecting fails, and that object has to be released
    // too; null means that Open was not called.
    if (m_xcb)
        xcb_disconnect(m_xcb);
}

bool CPresentWatch::Open()
{
    m_xcb = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_xcb))
        return false;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_xcb, &xcb_damage_id);
    if (!damage || !damage->present)
        return false;
    // The server assigns extension event numbers at run time, so the number is computed from the
    // extension's base and kept for CountFrames.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    auto version = Own(xcb_damage_query_version_reply(m_xcb, xcb_damage_query_version(m_xcb, 1, 1), nullptr));
    static const char kPidName[] = "_NET_WM_PID";
    auto atom = Own(xcb_intern_atom_reply(m_xcb, xcb_intern_atom(m_xcb, 0, sizeof kPidName - 1, kPidName), nullptr));
    if (!version || !atom)
        return false;
    m_pidAtom = atom->atom;
    return true;
}

std::optional<pid_t> CPresentWatch::PidOf(xcb_window_t window)
{
    auto reply = Own(xcb_get_property_reply(
        m_xcb, xcb_get_property(m_xcb, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // The request asks for one 32-bit unit, so a usable value is exactly 4 bytes long. A window
    // without the property answers with format 0 and yields nullopt.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply.get())));
}

std::optional<CPresentWatch::Target> CPresentWatch::Describe(xcb_window_t window)
{
    auto attributes = Own(xcb_get_window_attributes_reply(m_xcb, xcb_get_window_attributes(m_xcb, window), nullptr));
    auto geometry = Own(xcb_get_geometry_reply(m_xcb, xcb_get_geometry(m_xcb, window), nullptr));
    auto place = Own(xcb_translate_coordinates_reply(
        m_xcb, xcb_translate_coordinates(m_xcb, window, m_root, 0, 0), nullptr));
    // A window can vanish between being listed and being queried; its missing replies then rule it
    // out like an unmapped one. Viewable means that its ancestors are mapped as well, and
    // input-only windows show no pixels.
    if (!attributes || !geometry || !place || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
        return std::nullopt;
    return Target{window, place->dst_x, place->dst_y, geometry->width, geometry->height};
}

// A reparenting window manager (mutter's, on its Xwayland) holds each
// client's top-level inside a frame of its own: one level down is looked at
// under a window of another process or of none.
std::optional<CPresentWatch::Target> CPresentWatch::LargestMappedTopLevelOf(pid_t pid, xcb_window_t parent, int depth)
{
    auto tree = Own(xcb_query_tree_reply(m_xcb, xcb_query_tree(m_xcb, parent), nullptr));
    if (!tree)
        return std::nullopt;
    std::optional<Target> best;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        std::optional<Target> candidate;
        if (PidOf(children[i]) == pid)
            candidate = Describe(children[i]);
        else if (depth == 0)
            candidate = LargestMappedTopLevelOf(pid, children[i], depth + 1);
        // Compares areas, and strictly, so the first of several equal candidates is kept: 800x600
        // (480000) beats 1000x400 (400000).
        if (candidate && (!best || candidate->width * candidate->height > best->width * best->height))
            best = candidate;
    }
    return best;
}

// Depth first; a child as large as its parent wins, so the innermost of
// nested windows of one size is the one watched.
void CPresentWatch::LargestInside(Target& best)
{
    auto tree = Own(xcb_query_tree_reply(m_xcb, xcb_query_tree(m_xcb, best.window), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    std::optional<Target> largest;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const std::optional<Target> candidate = Describe(children[i]);
        if (candidate && (!largest || candidate->width * candidate->height > largest->width * largest->height))
            largest = candidate;
    }
    if (!largest)
        return;
    // Descends before assigning, so best receives the end of the chain of largest children. Where
    // no child is viewable, best is left as it was and the recursion ends.
    LargestInside(*largest);
    best = *largest;
}

std::optional<CPresentWatch::Target> CPresentWatch::FindLargestWindowOf(pid_t pid, Clock::time_point until)
{
    for (;;) {
        if (std::optional<Target> top = LargestMappedTopLevelOf(pid, m_root, 0)) {
            LargestInside(*top);
            return top;
        }
        // Checked after the search, so even a deadline already past allows one look.
        if (Clock::now() >= until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

CPresentWatch::Count CPresentWatch::CountFrames(const Target& target, std::chrono::milliseconds window)
{
    const xcb_damage_damage_t damage = xcb_generate_id(m_xcb);
    // At the raw level each damaged rectangle is reported without the damage having to be
    // subtracted first; the other levels hold back reports until it is.
    xcb_damage_create(m_xcb, damage, target.window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_xcb);
    Count count;
    std::uint32_t first = 0, lastFrame = 0, last = 0;
    const auto until = Clock::now() + window;
    for (;;) {
        // The server's stamp tells frames apart even when the events are read late.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
            // The mask removes the bit that marks events sent by another client, leaving the plain
            // event number.
            if ((event->response_type & 0x7f) == m_damageEvent) {
                const std::uint32_t stamp = reinterpret_cast<xcb_damage_notify_event_t*>(event)->timestamp;
                // The gap is taken from the previous event, not from the frame's first: stamps
                // 100, 101 and 103 are one frame, and 117 starts the next. Unsigned subtraction
                // keeps the gap right when the millisecond stamp wraps.
                if (count.frames == 0 || stamp - last > kSameFrameMs) {
                    if (count.frames++ == 0)
                        first = stamp;
                    lastFrame = stamp;
                }
                last = stamp;
            }
            std::free(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(m_xcb))
            break;
        // Polled only after the queue is drained: events that xcb has already read from the socket
        // would not wake poll. An interrupted wait goes round again with the time left recomputed.
        pollfd watched{xcb_get_file_descriptor(m_xcb), POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            break;
    }
    xcb_damage_destroy(m_xcb, damage);
    xcb_flush(m_xcb);
    // Frames are counted but intervals are timed: 61 frames over 1000 ms make 60 intervals, so 60
    // per second. A single frame has no interval and leaves the rate at 0.
    if (count.frames > 1 && lastFrame != first)
        count.perSecond = (count.frames - 1) * 1000.0 / (lastFrame - first);
    return count;
}

CPresentWatch::Refresh CPresentWatch::RefreshAt(const Target& target)
{
    // The server answers RandR 1.3 requests only to a client that said it knows them.
    auto version = Own(xcb_randr_query_version_reply(m_xcb, xcb_randr_query_version(m_xcb, 1, 3), nullptr));
    if (!version)
        return {kAssumedRefreshHz, false};
    auto resources = Own(xcb_randr_get_screen_resources_current_reply(
        m_xcb, xcb_randr_get_screen_resources_current(m_xcb, m_root), nullptr));
    if (!resources)
        return {kAssumedRefreshHz, false};
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources.get());
    const int modeCount = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    for (int i = 0; i < xcb_randr_get_screen_resources_current_crtcs_length(resources.get()); ++i) {
        auto crtc = Own(xcb_randr_get_crtc_info_reply(
            m_xcb, xcb_randr_get_crtc_info(m_xcb, crtcs[i], resources->config_timestamp), nullptr));
        // Skips screens that are switched off (mode 0) and those not containing the window's
        // top-left corner. Right and bottom edges are exclusive: x 1920 is outside a screen 1920
        // wide that starts at 0.
        if (!crtc || crtc->mode == 0 || target.x < crtc->x || target.y < crtc->y ||
            target.x >= crtc->x + crtc->width || target.y >= crtc->y + crtc->height)
            continue;
        for (int m = 0; m < modeCount; ++m) {
            const xcb_randr_mode_info_t& mode = modes[m];
            // The rate is the pixel clock over the total pixels of a frame, blanking included:
            // 148500000 / (2200 * 1125) = 60 Hz. The zero tests keep the division defined.
            if (mode.id == crtc->mode && mode.htotal && mode.vtotal && mode.dot_clock)
                return {double(mode.dot_clock) / (double(mode.htotal) * mode.vtotal), true};
        }
    }
    return {kAssumedRefreshHz, false};
}
