/*
 * Words the reason why a port could not be opened as one line for the user. NoPort serves a COM
 * number that leads to no entry, and DeviceRefused turns an errno value into text, asking
 * DeviceFacts for advice when permission is missing. The functions only describe a failure that
 * the caller has already met; they do not try the open again.
 */
#include "link/OpenFailure.h"

#include "link/DeviceFacts.h"
#include "link/PortMap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entry, and the device it leads to where that is another path.
std::string Named(const std::string& path)
{
    // An entry leading to /dev/ttyUSB0 is shown with that device in parentheses. If the path
    // cannot be resolved, it is shown alone.
    std::error_code error;
    const std::string device = std::filesystem::canonical(path, error).string();
    return (error || device == path) ? path : path + " (" + device + ")";
}

std::string LinkText(const std::string& path)
{
    std::error_code error;
    // read_symlink does not need the target to exist, so it can still name the target of a
    // dangling link, where canonical would fail. A path that is no link gives an empty text.
    const std::string text = std::filesystem::read_symlink(path, error).string();
    return error ? std::string() : text;
}

// The terminal this program was started from, which the link refuses to take.
bool IsOurTerminal(const std::string& path)
{
    const int own = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (own < 0)
        return false;
    struct stat ours {};
    struct stat theirs {};
    const bool same = fstat(own, &ours) == 0 && stat(path.c_str(), &theirs) == 0 && S_ISCHR(theirs.st_mode) &&
                      ours.st_rdev == theirs.st_rdev;
    close(own);
    return same;
}

}  // namespace

namespace OpenFailure {

std::string NoPort(int port)
{
    const std::string name = "COM" + std::to_string(port);
    // The checks run from the widest cause to the narrowest: number out of range (0 or 16), folder
    // unusable, folder absent, and last the single entry missing.
    if (port < 1 || port > 15)
        return name + " is outside COM1 to COM15";
    const PortMap map = CurrentPortMap();
    if (!map.usable)
        return "the port folder " + map.folder + " cannot be read (" + map.problem + "), so there is no " + name;
    std::error_code error;
    // A failed query also returns false, so error needs no look of its own.
    if (!std::filesystem::is_directory(map.folder, error))
        return "no device has " + name + " in this run (the port folder " + map.folder + " could not be made)";
    return "no entry " + name + " in " + map.folder;
}

std::string DeviceRefused(const std::string& path, int error)
{
    switch (error) {
    case ENOENT: {
        // An empty target means that the path itself is missing; otherwise the link exists and its
        // device does not.
        const std::string target = LinkText(path);
        if (target.empty())
            return path + " is not there";
        return path + " is a link to " + target + ", which leads to nothing (is the device plugged in?)";
    }
    case ENOTTY:
        if (IsOurTerminal(path))
            return Named(path) + " is the terminal this program was started from";
        return Named(path) + " is not a terminal";
    case EACCES:
    case EPERM: {
        // AccessProblem tests the path afresh and may find nothing wrong, for instance when the
        // mode has changed since; the plain text then stands in.
        const std::string problem = DeviceFacts::AccessProblem(path);
        return Named(path) + ": " + (problem.empty() ? std::string("permission denied") : problem);
    }
    case EBUSY:
        return HeldByAnother(path);
    case ENXIO:
    case ENODEV:
        return Named(path) + ": no device answers there; it is gone or unplugged (plug it in again, or choose the port it "
                             "has now)";
    default:
        return Named(path) + ": " + std::strerror(error);
    }
}

std::string HeldByAnother(const std::string& path)
{
    // Only words the message: unlike the DeviceFacts function of the same name, it does not
    // consult the lock table.
    return Named(path) + " is held by another program";
}

std::string LineSettingsRefused(const std::string& path, int baudRate)
{
    return Named(path) + " refused the line settings (" + std::to_string(baudRate) + " baud, 8 data bits)";
}

}  // namespace OpenFailure
