#include "framework/platform/wayland/WaylandPlatform_p.h"

#include "framework/platform/wayland/WaylandDisplay_p.h"
#include "framework/platform/wayland/WaylandSurface_p.h"
#include "framework/windows/LoggingCategories_p.h"
#include "framework/windows/NativeSurface_p.h"
#include "framework/windows/PlatformRoom_p.h"

#include <QVersionNumber>
#include <QtGlobal>

#include <memory>

namespace {

std::unique_ptr<WindowSurface> MakeViewSurface(QWidget& view)
{
    return FallingBackSurface::Make(view, WaylandSurface::Create(view));
}

// A Wayland session names its compositor.
bool ClaimsSession()
{
    const char* name = WaylandDisplayName();
    return name && *name;
}

// Qt 6.4.0 to 6.4.2, as a menu closes on Wayland, may destroy one frame
// callback on two threads at once and abort; 6.4.3 mended it.
bool QtAbortsOnWayland()
{
    const QVersionNumber running = QVersionNumber::fromString(QLatin1String(qVersion()));
    return running >= QVersionNumber(6, 4, 0) && running < QVersionNumber(6, 4, 3);
}

// From 6.5 Qt takes an output's fractional scale from the compositor, and
// the view's surface draws at it (through the viewporter, where the
// compositor has one; where not, it says so and the view paints through Qt).
bool QtGivesFractionalScales()
{
    return QVersionNumber::fromString(QLatin1String(qVersion())) >= QVersionNumber(6, 5);
}

// Under the surface category, where the Qt above took the window through
// Xwayland.
void SayWhyXwayland()
{
    qCInfo(lcSurface, "the window goes through Xwayland: Qt %s may abort on Wayland as a menu closes (mended in "
                      "Qt 6.4.3); QT_QPA_PLATFORM=wayland asks for a native window",
           qVersion());
}

}  // namespace

void AfxRegisterWaylandPlatform()
{
    PlatformRoom room;
    room.qtName = "wayland";
    room.display = "Wayland display";
    room.claimsSession = &ClaimsSession;
    room.displayAnswers = &WaylandDisplayAnswers;
    room.passOverOnThisQt = &QtAbortsOnWayland;
    room.sayWhyPassedOver = &SayWhyXwayland;
    room.drawsAnyScaleOnThisQt = &QtGivesFractionalScales;
    room.makeViewSurface = &MakeViewSurface;
    AfxRegisterPlatformRoom(room);
}
