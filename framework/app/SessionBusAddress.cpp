#include "framework/app/SessionBusAddress_p.h"

#include "framework/platform/xcb/XDisplay_p.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of no transport: the library refuses it without a system call.
constexpr const char* kNoBus = "none:";
constexpr const char* kLauncher = "dbus-launch";
constexpr const char* kLibraryLauncherFolder = "/usr/bin";  // where Debian's libdbus looks first
constexpr const char* kDefaultSearchPath = "/bin:/usr/bin";  // execvp's, without PATH

// The library launches a bus on the X display: the X room says which.
bool HaveXDisplay()
{
    const char* name = XDisplayName();
    return name && *name;
}

// The library's choice where no address is named: the user's bus socket.
bool HaveUserBus()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    return lstat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == getuid();
}

bool CanRun(const std::string& folder)
{
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + kLauncher;
    return access(path.c_str(), X_OK) == 0;
}

// The library runs the launcher from its own folder, else from the search path.
bool HaveLauncher()
{
    if (CanRun(kLibraryLauncherFolder))
        return true;
    const char* variable = std::getenv("PATH");
    const std::string folders = variable ? variable : kDefaultSearchPath;
    for (std::size_t start = 0;;) {
        const std::size_t end = folders.find(':', start);
        if (CanRun(folders.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

}  // namespace

void AfxSettleSessionBusAddress()
{
    // A named address, the user's bus, or no X display to launch one for: the
    // library forks nothing, and is left to find the bus its own way.
    if (std::getenv(kAddressVariable) || HaveUserBus() || !HaveXDisplay() || HaveLauncher())
        return;
    setenv(kAddressVariable, kNoBus, 1);
    DBusError error;
    dbus_error_init(&error);
    if (DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
    dbus_error_free(&error);
    unsetenv(kAddressVariable);
}
