#pragma once

#include <string>
#include <vector>

// The serial devices that COM numbers are given to, under root: /dev, or
// the folder that stands for it.
namespace DeviceTree {

// <root>/ttyS<index>: the machine's built-in serial ports, 0 to 3 counted.
std::string BuiltInPortPath(const std::string& root, int index);

// Whether the driver behind path reports a UART (a type other than
// PORT_UNKNOWN). Asks sysfs first, so that no line of a board attached there
// is touched; opens the device only where sysfs does not tell.
bool IsUart(const std::string& path);

// The links under <root>/serial/by-id/, sorted by name. Their names come
// from the device itself and survive unplugging and other devices.
std::vector<std::string> ByIdDevices(const std::string& root);

}  // namespace DeviceTree
