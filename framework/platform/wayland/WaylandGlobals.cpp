/*
 * Binds the compositor's globals in one blocking round trip, without dispatching events that
 * belong to others. The registry lives on a temporary queue, where Global fills the struct as the
 * globals are announced; the bound objects then move to the default queue before the temporary one
 * is destroyed.
 */
#include "framework/platform/wayland/WaylandGlobals_p.h"

#include <wayland-client.h>

#include "viewporter-client-protocol.h"

#include <algorithm>
#include <cstring>

namespace {

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* g = static_cast<WaylandGlobals*>(data);
    // Versions below 3 are passed over and higher ones capped at 4: an offer of 6 is bound at 4,
    // an offer of 3 at 3.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !g->compositor && version >= 3) {
        g->compositorVersion = std::min<std::uint32_t>(version, 4);
        g->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, g->compositorVersion));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !g->subcompositor) {
        g->subcompositor =
            static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !g->shm) {
        g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !g->viewporter) {
        g->viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

}  // namespace

// The display is not closed here, as it was only lent to Bind.
WaylandGlobals::~WaylandGlobals()
{
    if (viewporter)
        wp_viewporter_destroy(viewporter);
    if (shm)
        wl_shm_destroy(shm);
    if (subcompositor)
        wl_subcompositor_destroy(subcompositor);
    if (compositor)
        wl_compositor_destroy(compositor);
}

std::unique_ptr<WaylandGlobals> WaylandGlobals::Bind(wl_display* display)
{
    static const wl_registry_listener listener{&Global, &GlobalRemove};
    auto g = std::make_unique<WaylandGlobals>();
    g->display = display;
    wl_event_queue* queue = wl_display_create_queue(display);
    // Setting the queue on a wrapper leaves the display's own queue alone, and the registry is
    // created on the new queue, so no other reader can dispatch its events first.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &listener, g.get());
    // The announcements come before the round trip's answer, so Global has run for each of them
    // when this returns.
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    // Bound objects inherit the registry's queue; nullptr means the default one. Globals that were
    // not offered are skipped.
    for (void* proxy : {static_cast<void*>(g->compositor), static_cast<void*>(g->subcompositor),
                        static_cast<void*>(g->shm), static_cast<void*>(g->viewporter)}) {
        if (proxy)
            wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
    }
    // Whatever is still attached to the queue goes before the queue does.
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    // A missing viewporter is no failure. On failure, g's destructor destroys what was bound.
    if (!answered || !g->compositor || !g->subcompositor || !g->shm)
        return nullptr;
    return g;
}
