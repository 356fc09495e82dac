#pragma once

#include <string>

// The device that the user's "COMn" stands for: the entry COMn of the port
// folder ($OSTREL2_PORTS, else ~/.config/ostrel2/ports/) where that folder
// exists, else /dev/ttyS<n-1>. Empty when port is outside 1..15, or when the
// port folder exists and has no entry COMn.
std::string ResolvePortDevice(int port);

// The port folder: $OSTREL2_PORTS, else .config/ostrel2/ports in the user's
// home ($HOME, or the password database's entry when HOME is unset or
// empty). Empty when neither names a folder.
std::string PortFolderPath();
