#pragma once

#include <string>

// Why opening "COMn" failed, put in one line for the user: it names the
// entry that COMn is and the device it leads to. The dialog's message stays
// the fixed one; this goes beside it, to standard error.
namespace OpenFailure {

// COMn is no port: the port folder has no entry COMn, or cannot be read.
std::string NoPort(int port);

// Opening path (what COMn leads to) failed with error, an errno value;
// ENOTTY for something that is no terminal we may take.
std::string DeviceRefused(const std::string& path, int error);

// Another program holds the device.
std::string HeldByAnother(const std::string& path);

// The device did not take the line settings.
std::string LineSettingsRefused(const std::string& path, int baudRate);

}  // namespace OpenFailure
