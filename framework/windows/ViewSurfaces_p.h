#pragma once
// Where a view's pictures go is the platform's to say, as Qt's platform
// integration makes each window's backing store: each platform room that has
// a surface of its own registers its maker under Qt's name for the platform,
// at start-up, and a view asks for the one of the platform it runs on.
// Elsewhere views paint through Qt.
#include "framework/windows/WindowSurface_p.h"

#include <memory>

class QWidget;

// Makes a view's surface; never nullptr (a room that cannot have its own
// surface gives the Qt-painter one, and says once why).
using ViewSurfaceMaker = std::unique_ptr<WindowSurface> (*)(QWidget& view);

// Registers make for the platform Qt names platformName ("xcb", "wayland");
// a second registration for the same platform replaces the first.
void AfxRegisterViewSurface(const char* platformName, ViewSurfaceMaker make);

// The surface for view on the platform the application runs on, made before
// the view's window exists.
std::unique_ptr<WindowSurface> AfxMakeViewSurface(QWidget& view);
