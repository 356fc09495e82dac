#include "framework/platform/wayland/WaylandViewSurfaces_p.h"

#include "framework/platform/wayland/WaylandSurface_p.h"
#include "framework/windows/PainterSurface_p.h"
#include "framework/windows/ViewSurfaces_p.h"

#include <memory>
#include <utility>

namespace {

std::unique_ptr<WindowSurface> MakeViewSurface(QWidget& view)
{
    std::unique_ptr<WaylandSurface> shared = WaylandSurface::Create(view);
    if (!shared)
        return std::make_unique<PainterSurface>(view);
    return std::make_unique<FallingBackSurface>(view, std::move(shared));
}

}  // namespace

void AfxRegisterWaylandViewSurfaces()
{
    AfxRegisterViewSurface("wayland", &MakeViewSurface);
}
