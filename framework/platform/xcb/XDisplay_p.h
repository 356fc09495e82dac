#pragma once
// Whether the session's X server answers, asked before Qt starts, so that
// start-up can choose the platform without Qt's warnings.
#include <string>

// The display DISPLAY names (nullptr where it is not set): the one place the
// program reads it.
const char* XDisplayName();

// True when a client can connect to the display DISPLAY names; else false
// with why ("DISPLAY is not set", "could not connect to display :5").
bool XDisplayAnswers(std::string& why);
