/*
 * Picks a view's surface by Qt's platform name and falls back to a PainterSurface when no record
 * offers one.
 */
#include "framework/windows/ViewSurfaces_p.h"

#include "framework/windows/LoggingCategories_p.h"
#include "framework/windows/PainterSurface_p.h"
#include "framework/windows/PlatformRoom_p.h"

#include <QGuiApplication>

namespace {

void SayNoRoomOnce(const QString& platform)
{
    static bool said = false;
    if (said || !lcSurface().isInfoEnabled())
        return;
    // Set only once the line is really logged, so a log switched on later still gets it.
    said = true;
    qCInfo(lcSurface, "views paint through Qt: the platform %s has no surface of its own", qPrintable(platform));
}

}  // namespace

std::unique_ptr<WindowSurface> AfxMakeViewSurface(QWidget& view)
{
    const QString platform = qGuiApp ? QGuiApplication::platformName() : QStringLiteral("none");
    const PlatformRoom* room = AfxFindPlatformRoom(platform.toStdString());
    if (room && room->makeViewSurface) {
        // The watch is optional, and starts before the surface is made.
        if (room->watchPointer)
            room->watchPointer();
        return room->makeViewSurface(view);
    }
    SayNoRoomOnce(platform);
    return std::make_unique<PainterSurface>(view);
}
