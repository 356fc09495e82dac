#pragma once
// Whether the session's Wayland compositor answers, asked before Qt starts,
// so that start-up can choose the platform without Qt's warnings.
#include <string>

// The display WAYLAND_DISPLAY names (nullptr where it is not set): the one
// place the program reads it.
const char* WaylandDisplayName();

// True when a client can connect to the display WAYLAND_DISPLAY names; else
// false with why ("WAYLAND_DISPLAY is not set", what the library said).
bool WaylandDisplayAnswers(std::string& why);
