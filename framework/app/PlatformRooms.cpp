#include "framework/app/PlatformRooms_p.h"

#include "framework/platform/wayland/WaylandPlatform_p.h"
#include "framework/platform/xcb/XcbPlatform_p.h"

// In this order a session that no room claims is X11's, Wayland behind it.
void AfxRegisterPlatformRooms()
{
    AfxRegisterXcbPlatform();
    AfxRegisterWaylandPlatform();
}
