// The floor beside Ostrel2 on Wayland: the same work a tick as the X floor
// program (identify, channel 0, every 10 ms a sample requested and read),
// and one changed pixel committed each time the compositor asks for a frame,
// through wl_shm with no toolkit. Once a second it prints
// "<monotonic ns> <frame callbacks> <presented> <discarded>", the counts so
// far of frame callbacks done and of presentation feedback (wp_presentation),
// so a run's frames a second are the difference of two lines. An output
// that reports no presentation times (sway's headless one) discards every
// feedback; the frame callbacks then count the frames it drew.
// Usage: wayland_floor --baud B [--port N]
#include "FloorBoard.h"
#include "ShmBuffers.h"
#include "base/TerminalReport.h"
#include "link/BoardSession.h"
#include "link/PortMap.h"
#include "link/SerialLink.h"

#include "presentation-time-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <wayland-client.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTick = std::chrono::milliseconds(10);  // Ostrel2's sampling period
constexpr int kWidth = 640;
constexpr int kHeight = 300;

struct Floor {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wp_presentation* presentation = nullptr;
    wl_surface* surface = nullptr;
    CShmBuffers* buffers = nullptr;
    bool configured = false;
    bool frameWanted = true;
    long framesDone = 0;  // frame callbacks: the compositor drew a commit and asks for the next
    long presented = 0;   // presentation feedback: the output showed it
    long discarded = 0;
    int column = 0;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* floor = static_cast<Floor*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        floor->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        floor->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        floor->shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, wp_presentation_interface.name) == 0)
        floor->presentation = static_cast<wp_presentation*>(wl_registry_bind(registry, name, &wp_presentation_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShell{OnPing};

void OnConfigure(void* data, xdg_surface* surface, uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    static_cast<Floor*>(data)->configured = true;
}
const xdg_surface_listener kSurface{OnConfigure};

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void OnClose(void*, xdg_toplevel*) {}
// Bound at version 1: the later events never come.
const xdg_toplevel_listener kToplevel{OnToplevelConfigure, OnClose, nullptr, nullptr};

void OnSyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}
void OnPresented(void* data, struct wp_presentation_feedback* feedback, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                 uint32_t, uint32_t)
{
    ++static_cast<Floor*>(data)->presented;
    wp_presentation_feedback_destroy(feedback);
}
void OnDiscarded(void* data, struct wp_presentation_feedback* feedback)
{
    ++static_cast<Floor*>(data)->discarded;
    wp_presentation_feedback_destroy(feedback);
}
const wp_presentation_feedback_listener kFeedback{OnSyncOutput, OnPresented, OnDiscarded};

void OnFrame(void* data, wl_callback* callback, uint32_t)
{
    wl_callback_destroy(callback);
    auto* floor = static_cast<Floor*>(data);
    floor->frameWanted = true;
    ++floor->framesDone;
}
const wl_callback_listener kFrame{OnFrame};

// One pixel of the row changed, that pixel alone damaged, and the next frame asked for.
void Present(Floor& floor)
{
    wl_buffer* buffer = floor.buffers->Free();
    if (!buffer)
        return;  // the compositor holds both; the next frame callback tries again
    floor.buffers->Touch(buffer, floor.column);
    wl_surface_attach(floor.surface, buffer, 0, 0);
    wl_surface_damage_buffer(floor.surface, floor.column, 0, 1, 1);
    floor.column = (floor.column + 1) % kWidth;
    wl_callback_add_listener(wl_surface_frame(floor.surface), &kFrame, &floor);
    if (floor.presentation)
        wp_presentation_feedback_add_listener(wp_presentation_feedback(floor.presentation, floor.surface), &kFeedback,
                                              &floor);
    floor.frameWanted = false;
    wl_surface_commit(floor.surface);
}

bool ParseArguments(int argc, char** argv, int& port, int& baud)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name(argv[i]);
        int* target = name == "--port" ? &port : name == "--baud" ? &baud : nullptr;
        if (!target || std::sscanf(argv[i + 1], "%d", target) != 1)
            return false;
    }
    return argc % 2 == 1 && baud > 0;
}

// Rounded up, so that the wait never ends just before the tick and spins.
int MillisecondsUntil(Clock::time_point when)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool SetUpWindow(wl_display* display, Floor& floor)
{
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &floor);
    wl_display_roundtrip(display);
    if (!floor.compositor || !floor.shm || !floor.shell)
        return false;
    xdg_wm_base_add_listener(floor.shell, &kShell, nullptr);
    floor.surface = wl_compositor_create_surface(floor.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(floor.shell, floor.surface);
    xdg_surface_add_listener(surface, &kSurface, &floor);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &floor);
    xdg_toplevel_set_title(toplevel, "Ostrel2 floor");
    xdg_toplevel_set_min_size(toplevel, kWidth, kHeight);
    xdg_toplevel_set_max_size(toplevel, kWidth, kHeight);
    wl_surface_commit(floor.surface);
    while (!floor.configured)
        if (wl_display_dispatch(display) < 0)
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 1, baud = 0;
    if (!ParseArguments(argc, argv, port, baud)) {
        std::fprintf(stderr, "usage: wayland_floor --baud B [--port N]\n");
        return 2;
    }
    SetReportingProgram("wayland_floor");
    UsePortPlace(PortPlaceFromEnvironment());
    CSerialLink link;
    if (!ConnectFloorBoard(link, port, baud))
        return 1;
    wl_display* display = wl_display_connect(nullptr);
    Floor floor;
    if (!display || !SetUpWindow(display, floor)) {
        Report("no Wayland compositor with wl_shm and xdg-shell");
        return 1;
    }
    CShmBuffers buffers(floor.shm, kWidth, kHeight);
    if (!buffers.Ready()) {
        Report("no shared memory for the buffers");
        return 1;
    }
    floor.buffers = &buffers;

    auto nextTick = Clock::now() + kTick;
    auto nextReport = Clock::now();
    for (;;) {
        if (floor.frameWanted)
            Present(floor);
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        pollfd ready{wl_display_get_fd(display), POLLIN, 0};
        const int count = ::poll(&ready, 1, MillisecondsUntil(nextTick));
        if (count > 0 && (ready.revents & POLLIN)) {
            wl_display_read_events(display);
        } else {
            wl_display_cancel_read(display);
            if (count < 0 && errno != EINTR)
                return 1;
        }
        if (wl_display_dispatch_pending(display) < 0)
            return 1;  // the compositor went away
        if (Clock::now() >= nextTick) {
            unsigned char sample = 0;
            BoardSession(link).RequestNewestSample(sample);
            nextTick += kTick;
            if (Clock::now() >= nextTick)
                nextTick = Clock::now() + kTick;  // never a burst after a stall
        }
        if (Clock::now() >= nextReport) {
            std::printf("%lld %ld %ld %ld\n", static_cast<long long>(Clock::now().time_since_epoch().count()),
                        floor.framesDone, floor.presented, floor.discarded);
            std::fflush(stdout);
            nextReport += std::chrono::seconds(1);
        }
    }
}
