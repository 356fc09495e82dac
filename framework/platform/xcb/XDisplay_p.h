#pragma once
// Whether the session's X server answers, asked before Qt starts, so that
// start-up can choose the platform without Qt's warnings.
#include <string>

// True when a client can connect to the display DISPLAY names; else false
// with why ("DISPLAY is not set", "could not connect to display :5").
bool XDisplayAnswers(std::string& why);
