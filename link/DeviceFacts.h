#pragma once

#include <optional>
#include <string>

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

// Whether a program holds the device now with the lock that an open of the
// link would take (a flock, as the kernel's lock table shows it). Told
// without opening the device: an open raises DTR, which resets many boards.
bool HeldByAnother(const std::string& devicePath, const std::string& locksFile = "/proc/locks");

// Why this user may not open path for reading and writing, with what to do
// about it (the dialout group, as a rule); empty when the user may.
std::string AccessProblem(const std::string& path);

}  // namespace DeviceFacts
