/*
 * Looks at the adapter through the guest's file system: the device node, the by-id links, a sysfs
 * attribute, a process's descriptors in /proc and the port's serial flags. Nothing is remembered
 * between calls, so each answer is the state at that moment. The waiting functions put such a look
 * into PollUntil, because the kernel and udev make and remove these entries in their own time.
 * What cannot be read comes back as nullopt or false, not as an error.
 */
#include "AdapterInGuest.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace adapter {

namespace {

constexpr char kByIdFolder[] = "/dev/serial/by-id";
constexpr char kLatencyAttribute[] = "/sys/class/tty/ttyUSB0/device/latency_timer";

// Tests the condition before the clock, so a timeout of 0 still gives one look. A wait can overrun
// its timeout by about one 20 ms sleep.
template <typename Condition>
bool PollUntil(Condition condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// By device number: std::filesystem::equivalent refuses character devices.
std::optional<std::string> ByIdLink()
{
    struct stat device {};
    if (::stat(kDevice, &device) != 0)
        return std::nullopt;
    std::error_code error;
    // With the error code, a missing folder gives an empty walk instead of an exception, and the
    // result is nullopt. That is the normal state while nothing is plugged in.
    for (const fs::directory_entry& entry : fs::directory_iterator(kByIdFolder, error)) {
        struct stat linked {};
        // stat follows the link, so the device numbers compared are those of the nodes at the end.
        // A link that leads nowhere fails stat and is skipped; st_rdev has a meaning only for
        // device nodes, hence the check of the type.
        if (::stat(entry.path().c_str(), &linked) == 0 && S_ISCHR(linked.st_mode) && linked.st_rdev == device.st_rdev)
            return entry.path().string();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WaitForByIdLink(int timeoutMs)
{
    std::optional<std::string> link;
    // The condition stores what it found, so the link returned is the very one that ended the
    // wait; after a timeout it is the nullopt of the last look.
    PollUntil([&] { return (link = ByIdLink()).has_value(); }, timeoutMs);
    return link;
}

bool WaitUntilGone(int timeoutMs)
{
    // ByIdLink gives nothing as soon as the link is gone, even with the node still there, so the
    // node is checked on its own.
    return PollUntil([] { return !ByIdLink() && ::access(kDevice, F_OK) != 0; }, timeoutMs);
}

std::optional<int> LatencyTimer()
{
    std::ifstream attribute(kLatencyAttribute);
    int milliseconds = -1;
    if (!(attribute >> milliseconds))
        return std::nullopt;
    return milliseconds;
}

bool WaitForLatencyTimer(int milliseconds, int timeoutMs)
{
    // A nullopt does not equal a number, so an attribute that is not there yet just keeps the wait
    // going.
    return PollUntil([&] { return LatencyTimer() == milliseconds; }, timeoutMs);
}

bool HeldBy(pid_t pid)
{
    // A node that is gone shows as "/dev/ttyUSB0 (deleted)".
    const std::string device = kDevice;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        // The space after the name lets "/dev/ttyUSB0 (deleted)" match but not "/dev/ttyUSB01". A
        // descriptor closed during the walk gives an empty target, which matches neither form.
        if (target == device || target.rfind(device + " ", 0) == 0)
            return true;
    }
    return false;
}

// Root opens the port beside the program's exclusive hold; the open and
// close change nothing while the program has it open.
std::optional<bool> LowLatency()
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the test's controlling terminal.
    const int fd = ::open(kDevice, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    serial_struct serial{};
    const int result = ::ioctl(fd, TIOCGSERIAL, &serial);
    ::close(fd);
    if (result != 0)
        return std::nullopt;
    return (serial.flags & ASYNC_LOW_LATENCY) != 0;
}

}  // namespace adapter
