#pragma once

#include <string>
#include <vector>

// The serial devices that COM numbers are given to. $OSTREL2_DEVICES names
// the folder that stands for /dev, so that a private tree of links can stand
// in for the machine's devices.
namespace DeviceTree {

// $OSTREL2_DEVICES, else /dev.
std::string Root();

// <root>/ttyS<index>: the machine's built-in serial ports, 0 to 3 counted.
std::string BuiltInPortPath(int index);

// Whether the driver behind path reports a UART (a type other than
// PORT_UNKNOWN). Asks sysfs first, so that no line of a board attached there
// is touched; opens the device only where sysfs does not tell.
bool IsUart(const std::string& path);

// The links under <root>/serial/by-id/, sorted by name. Their names come
// from the device itself and survive unplugging and other devices.
std::vector<std::string> ByIdDevices();

}  // namespace DeviceTree
