/*
 * Registers a factory for "wayland" that tries a WaylandSurface for the view and hands the result,
 * null included, to FallingBackSurface::Make.
 */
#include "framework/platform/wayland/WaylandViewSurfaces_p.h"

#include "framework/platform/wayland/WaylandSurface_p.h"
#include "framework/windows/NativeSurface_p.h"
#include "framework/windows/ViewSurfaces_p.h"

#include <memory>

namespace {

std::unique_ptr<WindowSurface> MakeViewSurface(QWidget& view)
{
    return FallingBackSurface::Make(view, WaylandSurface::Create(view));
}

}  // namespace

void AfxRegisterWaylandViewSurfaces()
{
    AfxRegisterViewSurface("wayland", &MakeViewSurface);
}
