#pragma once

#include <string>

// Where a program keeps its COM numbers: the port folder, and the folder that
// stands for /dev (so that a private tree of links can stand in for the
// machine's devices). The program reads them from its environment once, at
// start-up, and hands them to the link, which reads no environment itself.
struct PortPlace {
    std::string folder;            // empty: nothing names a port folder
    std::string devices = "/dev";  // absolute, without a trailing slash
};

// folder: $OSTREL2_PORTS, else ostrel2/ports in the configuration folder.
// devices: $OSTREL2_DEVICES taken from the working folder, else /dev.
PortPlace PortPlaceFromEnvironment();
