#pragma once

#include <termios.h>

// Sets the line of the terminal fd to baudRate, 8 data bits and a
// binary-clean byte path; parity, stop bits and hardware flow control stay as
// the port had them. found receives the settings as they were, for
// RestoreLineSettings. false when the settings cannot be read, the rate is not
// one a serial port offers, or the driver does not take them; the line is then
// as it was.
bool ApplyLineSettings(int fd, int baudRate, termios& found);

// Puts back settings that ApplyLineSettings found, so that a terminal we
// used is left as we found it. A line that has gone away is left alone.
void RestoreLineSettings(int fd, const termios& found);
