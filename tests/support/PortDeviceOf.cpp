// The device that a port entry leads to now (the port may later vanish).
#include "PortDeviceOf.h"

#include <climits>
#include <cstdlib>

std::string DeviceOf(const std::string& portPath)
{
    char resolved[PATH_MAX];
    return ::realpath(portPath.c_str(), resolved) ? std::string(resolved) : portPath;
}
