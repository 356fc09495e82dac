/*
 * Finds candidate serial devices under a root folder and tells whether a UART stands behind a
 * path. The UART check reads the type from sysfs and falls back to asking the driver through an
 * open descriptor. Listing the by-id folder opens none of the devices in it.
 */
#include "link/DeviceTree.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/serial.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// PORT_UNKNOWN of the kernel's serial core: a ttyS slot with no UART behind it.
constexpr int kPortUnknown = 0;

std::optional<int> UartTypeFromSysfs(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::nullopt;
    const std::string attribute =
        "/sys/dev/char/" + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev)) + "/type";
    std::ifstream file(attribute);
    int type = 0;
    if (!(file >> type))
        return std::nullopt;
    return type;
}

std::optional<int> UartTypeFromDriver(const std::string& path)
{
    int fd = -1;
    do {
        // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
        // becoming this program's controlling terminal.
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::nullopt;
    serial_struct serial{};
    const bool known = ioctl(fd, TIOCGSERIAL, &serial) == 0;
    close(fd);
    if (!known)
        return std::nullopt;
    return serial.type;
}

}  // namespace

namespace DeviceTree {

std::string BuiltInPortPath(const std::string& root, int index)
{
    return root + "/ttyS" + std::to_string(index);
}

bool IsUart(const std::string& path)
{
    std::optional<int> type = UartTypeFromSysfs(path);
    // A type of 0 from sysfs is already an answer: the device is not opened and the result is
    // false. Only a missing or unreadable attribute leads to the driver, and if that fails too,
    // the path counts as no UART.
    if (!type)
        type = UartTypeFromDriver(path);
    return type && *type != kPortUnknown;
}

std::vector<std::string> ByIdDevices(const std::string& root)
{
    const std::string folder = root + "/serial/by-id";
    std::vector<std::string> devices;
    DIR* listing = opendir(folder.c_str());
    // The folder may be absent, for example with no such device plugged in; that gives an empty
    // list.
    if (!listing)
        return devices;
    while (const dirent* item = readdir(listing)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            devices.push_back(folder + "/" + name);
    }
    closedir(listing);
    // readdir promises no order, so sorting keeps the result stable between calls.
    std::sort(devices.begin(), devices.end());
    return devices;
}

}  // namespace DeviceTree
