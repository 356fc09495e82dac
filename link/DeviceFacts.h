#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// What the system tells of a serial device, put for the user.
namespace DeviceFacts {

// The product name that the device's USB descriptor gives (the sysfs
// attribute "product", which `udevadm info -a` shows as ATTRS{product});
// empty where the system gives none. sysfsRoot stands for /sys.
std::string ProductName(const std::string& devicePath, const std::string& sysfsRoot = "/sys");

// The latency timer of a USB serial adapter, in milliseconds: how long it
// holds received bytes before it hands them on (the usb-serial port's sysfs
// attribute "latency_timer", which FTDI adapters have). std::nullopt where
// the system gives none.
std::optional<int> LatencyTimer(const std::string& devicePath, const std::string& sysfsRoot = "/sys");

// A program that holds a device with the lock that an open of the link would
// take (a flock).
struct LockHolder {
    pid_t pid = 0;        // as the lock table gives it; 0 where it gives none that we may see
    std::string command;  // the holder's command name (its comm); empty where the system does not tell
};

// Who holds the device now, as the kernel's lock table (procRoot/locks) and
// the holder's procRoot/PID/comm show it; std::nullopt when nobody does. Told
// without opening the device: an open raises DTR, which resets many boards.
std::optional<LockHolder> HolderOf(const std::string& devicePath, const std::string& procRoot = "/proc");

// Why this user may not open path for reading and writing, with what to do
// about it (the dialout group, as a rule); empty when the user may.
std::string AccessProblem(const std::string& path);

}  // namespace DeviceFacts
