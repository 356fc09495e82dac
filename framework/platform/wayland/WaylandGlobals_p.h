#pragma once
// The compositor's globals a view's surface needs (the compositor, the
// subcompositor, shared memory), bound on a queue of their own and then
// handed to Qt's, so that their events are dispatched on the GUI thread with
// Qt's own.
#include <cstdint>
#include <memory>

struct wl_compositor;
struct wl_display;
struct wl_shm;
struct wl_subcompositor;

struct WaylandGlobals {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    std::uint32_t compositorVersion = 0;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;

    ~WaylandGlobals();

    // All three from display's compositor, or nullptr where one is missing or
    // the compositor does not answer.
    static std::unique_ptr<WaylandGlobals> Bind(wl_display* display);
};
