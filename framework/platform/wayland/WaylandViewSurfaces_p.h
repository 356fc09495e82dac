#pragma once
// The Wayland room's part in making views' surfaces: registered at start-up
// under Qt's name for the platform, "wayland".
void AfxRegisterWaylandViewSurfaces();
