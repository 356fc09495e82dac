#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// The emulated FTDI adapter as the guest's system shows it: the kernel's
// ttyUSB device, its sysfs attributes, and the link udev makes for it.
namespace adapter {

inline constexpr char kDevice[] = "/dev/ttyUSB0";

// The adapter's /dev/serial/by-id link once udev has made it (waits up to
// timeoutMs), or nullopt.
std::optional<std::string> WaitForByIdLink(int timeoutMs);
// True once no by-id link nor ttyUSB device is left (waits up to timeoutMs).
bool WaitUntilGone(int timeoutMs);
// The driver's latency timer in milliseconds, as sysfs gives it.
std::optional<int> LatencyTimer();
// True once the latency timer reads milliseconds (waits up to timeoutMs).
bool WaitForLatencyTimer(int milliseconds, int timeoutMs);
// True while one of the process's descriptors is open on the adapter's
// device, even after its node went away with the adapter.
bool HeldBy(pid_t pid);
// ASYNC_LOW_LATENCY in the port's serial flags (TIOCGSERIAL), or nullopt.
std::optional<bool> LowLatency();

}  // namespace adapter
