#pragma once
// The device that a port entry leads to now (the port may later vanish).
#include <string>

std::string DeviceOf(const std::string& portPath);
