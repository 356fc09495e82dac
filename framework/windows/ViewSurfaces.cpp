/*
 * Keeps a list of platform names with their surface makers and picks from it the surface for a new
 * view. Registration fills the list; a view's request compares Qt's platform name with the entries
 * and falls back to the Qt-painter surface when none fits.
 */
#include "framework/windows/ViewSurfaces_p.h"

#include "framework/windows/LoggingCategories_p.h"
#include "framework/windows/PainterSurface_p.h"

#include <QGuiApplication>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Room {
    std::string platform;
    ViewSurfaceMaker make;
};

std::vector<Room>& Rooms()
{
    // Built on first use, so a registration run by another file's static initialiser already finds
    // the list ready.
    static std::vector<Room> rooms;
    return rooms;
}

void SayNoRoomOnce(const QString& platform)
{
    static bool said = false;
    // With info logging off the flag stays unset, so the message can still come once logging is
    // turned on.
    if (said || !lcSurface().isInfoEnabled())
        return;
    said = true;
    qCInfo(lcSurface, "views paint through Qt: the platform %s has no surface of its own", qPrintable(platform));
}

}  // namespace

void AfxRegisterViewSurface(const char* platformName, ViewSurfaceMaker make)
{
    for (Room& room : Rooms()) {
        if (room.platform == platformName) {
            room.make = make;
            return;
        }
    }
    Rooms().push_back(Room{platformName, make});
}

std::unique_ptr<WindowSurface> AfxMakeViewSurface(QWidget& view)
{
    const QString platform = qGuiApp ? QGuiApplication::platformName() : QStringLiteral("none");
    for (const Room& room : Rooms()) {
        // An entry registered with a null maker is passed over, which leads to the Qt painter.
        if (platform == QLatin1String(room.platform.c_str()) && room.make)
            return room.make(view);
    }
    SayNoRoomOnce(platform);
    return std::make_unique<PainterSurface>(view);
}
