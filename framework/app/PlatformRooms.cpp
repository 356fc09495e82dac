/*
 * Registers the xcb view surfaces, then the Wayland ones, in one call.
 */
#include "framework/app/PlatformRooms_p.h"

#include "framework/platform/wayland/WaylandViewSurfaces_p.h"
#include "framework/platform/xcb/XcbViewSurfaces_p.h"

void AfxRegisterPlatformRooms()
{
    AfxRegisterXcbViewSurfaces();
    AfxRegisterWaylandViewSurfaces();
}
