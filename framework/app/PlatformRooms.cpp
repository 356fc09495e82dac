#include "framework/app/PlatformRooms_p.h"

#include "framework/platform/xcb/XcbViewSurfaces_p.h"

void AfxRegisterPlatformRooms()
{
    AfxRegisterXcbViewSurfaces();
}
