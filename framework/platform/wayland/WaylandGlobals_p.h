#pragma once
// The compositor's globals a view's surface needs (the compositor, the
// subcompositor, shared memory) and the viewporter where there is one, bound on a queue of their own and then
// handed to Qt's, so that their events are dispatched on the GUI thread with
// Qt's own.
#include <cstdint>
#include <memory>

struct wl_compositor;
struct wl_display;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;

struct WaylandGlobals {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    std::uint32_t compositorVersion = 0;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wp_viewporter* viewporter = nullptr;  // a buffer at a scale that is no whole number needs it

    ~WaylandGlobals();

    // The first three from display's compositor, or nullptr where one is
    // missing or the compositor does not answer.
    static std::unique_ptr<WaylandGlobals> Bind(wl_display* display);
};
