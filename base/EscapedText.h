#pragma once

#include <string>
#include <string_view>

// Text from outside (a device's name, a link's target, a USB product name)
// made safe to show: control bytes, C1 controls and bytes that are not UTF-8
// are written as escapes, as ls and systemd write them (\n, \t, \x1b), so
// that a name can neither drive the terminal nor pose as a line of its own.
// A backslash is doubled, so that the escapes can be told from the name.
std::string EscapedText(std::string_view text);
