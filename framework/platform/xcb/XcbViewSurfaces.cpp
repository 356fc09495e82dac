#include "framework/platform/xcb/XcbViewSurfaces_p.h"

#include "framework/platform/xcb/PointerMotionWatch_p.h"
#include "framework/platform/xcb/SharedMemorySurface_p.h"
#include "framework/windows/CursorWatch_p.h"
#include "framework/windows/NativeSurface_p.h"
#include "framework/windows/ViewSurfaces_p.h"

#include <QPointer>

#include <memory>

namespace {

// A view reads the cursor with every repaint, a hundred a second while
// sampling: with the pointer's moves heard, the server is asked only after one.
void HearPointerMotions()
{
    PointerMotionWatch* watch = PointerMotionWatch::ForApplication();
    if (!watch)
        return;
    CursorWatch::HearMotionsFrom(
        [watch = QPointer<PointerMotionWatch>(watch)] { return watch ? watch->Motions() : 0; });
}

std::unique_ptr<WindowSurface> MakeViewSurface(QWidget& view)
{
    HearPointerMotions();
    return FallingBackSurface::Make(view, SharedMemorySurface::Create(view));
}

}  // namespace

void AfxRegisterXcbViewSurfaces()
{
    AfxRegisterViewSurface("xcb", &MakeViewSurface);
}
