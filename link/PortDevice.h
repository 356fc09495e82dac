#pragma once

#include <chrono>
#include <poll.h>
#include <string>

// The POSIX steps of taking and giving back a serial device, kept apart from
// CSerialLink so that its operations read as the steps they take.
namespace PortDevice {

// A descriptor for the device at path, or -1. Opening never blocks and never
// makes the device our controlling terminal; the terminal that controls us
// (the one the program was started from) is refused: it is no serial line to
// a board, and taking it would leave the user's shell without its terminal.
// On -1, errno tells why: the open's own error, or ENOTTY for both refusals.
int OpenTerminal(const std::string& path);

// Takes the device for us alone (flock and TIOCEXCL). Fails, without
// touching anyone else's hold, when another program has it.
bool TakeExclusiveHold(int fd);

// Gives back the TIOCEXCL that TakeExclusiveHold set. A pseudo-terminal
// keeps that flag after its last close, so it must be cleared by hand.
void ReleaseExclusiveHold(int fd);

// Lets bytes already written leave the driver, waiting at most wait, and
// discards what is still there then, so that the close that follows cannot
// stall on a line held back by flow control.
void SettleOutput(int fd, std::chrono::milliseconds wait);

// Closes a descriptor that we hold.
void CloseDescriptor(int fd);

// Whether error, an errno value from a read, write or ioctl, says that the
// device has gone away: unplugged, switched off, or a line whose other end
// has hung up. No later call on the descriptor can succeed.
bool IsGoneError(int error);

// Received bytes in the driver's input queue; 0 when there are none or the
// driver cannot say, -1 when the device has gone away.
int QueuedInputCount(int fd);

enum class Readiness { Ready, TimedOut, Gone };

// Waits until request is ready or the deadline passes. Gone on a line that
// has hung up or failed, which will never become ready.
Readiness WaitUntilReady(pollfd& request, std::chrono::steady_clock::time_point deadline);

}  // namespace PortDevice
