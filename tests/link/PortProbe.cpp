/*
 * Looks at a serial device, or takes it, the way a separate program would, so that tests can see
 * what hold is on it. A probe opens its own descriptor, tries the lock, reads the exclusive mark
 * and closes again. A holder keeps its descriptor, and with it the lock, until it is destroyed.
 * The remaining helpers count descriptors, poll a condition and time a call.
 */
#include "PortProbe.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

bool MarkedExclusive(int fd)
{
    int exclusive = 0;
    return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

} // namespace

PortHoldState ProbePortHold(const std::string& devicePath)
{
    PortHoldState state;
    const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        state.openRefused = true;
        return state;
    }
    // The lock belongs to one open of the device, so a lock held through another open refuses this
    // one even within the same process. If it is won here, the close below gives it back.
    state.lockRefused = flock(fd, LOCK_EX | LOCK_NB) != 0;
    state.markedExclusive = MarkedExclusive(fd);
    close(fd);
    return state;
}

PortHolder::PortHolder(const std::string& devicePath, bool takeLock, bool markExclusive)
    : m_fd(open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)), m_markedExclusive(false), m_holding(false)
{
    if (m_fd < 0)
        return;
    // A hold that was not asked for counts as met: with takeLock false and markExclusive true,
    // m_holding depends on the ioctl alone.
    const bool locked = !takeLock || flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    m_markedExclusive = markExclusive && ioctl(m_fd, TIOCEXCL) == 0;
    m_holding = locked && m_markedExclusive == markExclusive;
}

PortHolder::~PortHolder()
{
    if (m_fd < 0)
        return;
    // The mark sits on the terminal, not on this descriptor, so it would outlast the close while
    // anything else keeps the terminal open.
    if (m_markedExclusive)
        ioctl(m_fd, TIOCNXCL);
    close(m_fd);
}

int OpenDescriptorCount()
{
    int count = 0;
    std::error_code error;
    // The iterator's own descriptor is counted too, in each call alike, so only differences
    // between two counts mean anything.
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!condition()) {
        // One last check catches a condition that came true during the final sleep.
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

long long MillisecondsTaken(const std::function<void()>& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count();
}
