#pragma once

#include "link/DeviceFacts.h"

#include <optional>
#include <ostream>
#include <string>

// `ostrel2 --ports`: one line for each COM number of the map, with the
// entry, the device it leads to, the device's product name where the system
// gives one, and whether this user may open it (and what to do when not).
// Lists after the resolution that a Connect would make, so it also makes the
// port folder and numbers new devices. Gives the exit status.
int ListPorts(std::ostream& out, std::ostream& err);

// What the listing says of a device that this user may open: that the user
// may, or who holds it now, named as /proc names the holder.
std::string HolderWords(const std::optional<DeviceFacts::LockHolder>& holder);

// What it adds for a USB adapter with a latency timer: the figure, and what
// Ostrel2 makes of a timer that holds bytes back; empty for a device without.
std::string LatencyWords(std::optional<int> latencyTimer);
