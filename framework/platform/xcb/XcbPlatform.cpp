#include "framework/platform/xcb/XcbPlatform_p.h"

#include "framework/platform/xcb/PointerMotionWatch_p.h"
#include "framework/platform/xcb/SharedMemorySurface_p.h"
#include "framework/platform/xcb/XDisplay_p.h"
#include "framework/windows/CursorWatch_p.h"
#include "framework/windows/NativeSurface_p.h"
#include "framework/windows/PlatformRoom_p.h"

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
    return FallingBackSurface::Make(view, SharedMemorySurface::Create(view));
}

// Said before Qt starts, in place of the abort of Qt's plugin without a display.
const char* MissingWhenAsked()
{
    const char* name = XDisplayName();
    return name && *name ? nullptr : "DISPLAY is not set (no X11 display to show the window on)";
}

}  // namespace

void AfxRegisterXcbPlatform()
{
    PlatformRoom room;
    room.qtName = "xcb";
    room.display = "X11 display";
    room.displayAnswers = &XDisplayAnswers;
    room.missingWhenAsked = &MissingWhenAsked;
    room.makeViewSurface = &MakeViewSurface;
    room.watchPointer = &HearPointerMotions;
    AfxRegisterPlatformRoom(room);
}
