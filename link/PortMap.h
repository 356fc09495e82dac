#pragma once

#include "base/PortPlace.h"

#include <string>
#include <vector>

// The map from the user's "COMn" to devices is the port folder of the place
// in use: COMn is its entry COMn.
// Where no folder exists, the first resolution makes it: each built-in UART
// ttyS<k> (k 0 to 3) becomes COM<k+1>, each device under serial/by-id/ the
// lowest free number. Every resolution numbers the by-id devices that no
// entry names yet; entries are only ever added, never changed or removed.
// Where the folder cannot be made, the same numbers hold for this run only.

// The port folder and device tree that every resolution of this program
// uses; the program sets them once at start-up, before its first port. Until
// then there is no port folder, and the devices are the machine's /dev.
void UsePortPlace(PortPlace place);
PortPlace PortPlaceInUse();

// One COM number of the map.
struct PortMapping {
    int port = 0;        // 1 to 15
    std::string entry;   // the folder's entry COMn; empty for a number that holds for this run only
    std::string target;  // what the entry names (its link text), or the device of a run-only number
    std::string path;    // what opening COMn opens
};

// The map as it stands after this resolution.
struct PortMap {
    std::string folder;
    bool usable = true;              // false: what stands where the folder should be cannot be read as one
    std::string problem;             // why not, while !usable
    std::vector<PortMapping> ports;  // by number, only those that exist
    // What this resolution found amiss (a folder that cannot be made, an
    // entry that cannot be added, a device without a free number), one line
    // each, for the caller to tell the user. A resolution after it may find
    // the same again: the caller says each once a run.
    std::vector<std::string> warnings;
};

PortMap CurrentPortMap();

// The path that opening "COMn" opens. Empty when port is outside 1..15 or
// when the map has no COMn. The resolution's warnings are added to warnings
// where it is given.
std::string ResolvePortDevice(int port, std::vector<std::string>* warnings = nullptr);
