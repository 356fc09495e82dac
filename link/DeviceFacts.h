#pragma once

#include <string>

// What the system tells of a serial device, put for the user.
namespace DeviceFacts {

// The product name that the device's USB descriptor gives (the sysfs
// attribute "product", which `udevadm info -a` shows as ATTRS{product});
// empty where the system gives none. sysfsRoot stands for /sys.
std::string ProductName(const std::string& devicePath, const std::string& sysfsRoot = "/sys");

// Why this user may not open path for reading and writing, with what to do
// about it (the dialout group, as a rule); empty when the user may.
std::string AccessProblem(const std::string& path);

}  // namespace DeviceFacts
