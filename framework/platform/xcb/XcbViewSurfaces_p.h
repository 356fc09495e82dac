#pragma once
// The X room's part in making views' surfaces: registered at start-up under
// Qt's name for the platform, "xcb".
void AfxRegisterXcbViewSurfaces();
