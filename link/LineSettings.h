#pragma once

// Sets the line of the terminal fd to baudRate, 8 data bits and a
// binary-clean byte path; parity, stop bits and hardware flow control stay as
// the port had them. false when the settings cannot be read, the rate is not
// one a serial port offers, or the driver does not take them.
bool ApplyLineSettings(int fd, int baudRate);
