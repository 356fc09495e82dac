#pragma once

#include <linux/serial.h>

// A USB serial adapter holds what it receives up to its latency timer (16 ms
// for FTDI), so a polled board's answers come in bursts and most of a burst
// is never shown. The serial driver's low-latency flag, which ftdi_sio turns
// into a 1 ms timer, is asked for while the link is open and put back after.
namespace LowLatency {

// How the driver's serial flags are read and written: the TIOCGSERIAL and
// TIOCSSERIAL ioctls, unless a test stands in for a driver.
struct SerialFlags {
    bool (*read)(int fd, serial_struct& flags);
    bool (*write)(int fd, const serial_struct& flags);
};
const SerialFlags& DriverFlags();

// What Request found, for Restore.
struct Found {
    bool changed = false;  // whether Request set the flag, so Restore has something to put back
    serial_struct flags{};
};

// Sets ASYNC_LOW_LATENCY where the driver takes it. Where it refuses (a
// pseudo-terminal, most UARTs) or has it set already, nothing changes.
Found Request(int fd, const SerialFlags& driver = DriverFlags());

// Puts back the flags Request found, where it changed them.
void Restore(int fd, const Found& found, const SerialFlags& driver = DriverFlags());

}  // namespace LowLatency
