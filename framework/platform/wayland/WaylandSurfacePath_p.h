#pragma once
// The paths a Wayland view's surface may take, each told once in the surface
// log (SurfacePathLog_p.h).

enum class WaylandSurfacePath {
    NotWayland,
    AskedForQt,
    OwnWindow,
    NoGlobals,
    NoMemory,
    FractionalScale,
    SurfaceRemade,
    BuffersHeld,
    Shared,
    FramesLate,
    Count
};
