#pragma once

#include <ostream>

// `ostrel2 --ports`: one line for each COM number of the map, with the
// entry, the device it leads to, the device's product name where the system
// gives one, and whether this user may open it (and what to do when not).
// Lists after the resolution that a Connect would make, so it also makes the
// port folder and numbers new devices. Gives the exit status.
int ListPorts(std::ostream& out, std::ostream& err);
