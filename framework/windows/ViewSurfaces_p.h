#pragma once
// Where a view's pictures go is the platform's to say, as Qt's platform
// integration makes each window's backing store: a view asks the record of
// the platform it runs on (PlatformRoom_p.h) for its surface. Elsewhere
// views paint through Qt.
#include "framework/windows/WindowSurface_p.h"

#include <memory>

class QWidget;

// The surface for view on the platform the application runs on, made before
// the view's window exists; the platform's pointer watch starts with it.
std::unique_ptr<WindowSurface> AfxMakeViewSurface(QWidget& view);
