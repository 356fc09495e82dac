#include "link/PortDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace PortDevice {

int OpenTerminal(const std::string& path)
{
    int fd = -1;
    do {
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // tcgetsid succeeds only on the terminal that controls our session.
    if (!isatty(fd) || tcgetsid(fd) != -1) {
        CloseDescriptor(fd);
        errno = ENOTTY;  // neither is a terminal to take
        return -1;
    }
    return fd;
}

namespace {

bool LockForUsAlone(int fd)
{
    int result = 0;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Root may open a device that another program has marked exclusive, so the
// mark must be looked at, not only relied on to refuse the open.
bool MarkedExclusiveByAnother(int fd)
{
#ifdef TIOCGEXCL
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0)
        return exclusive != 0;
#else
    (void)fd;
#endif
    return false;
}

}  // namespace

bool TakeExclusiveHold(int fd)
{
    // Our flock goes with our descriptor, so giving up after taking it
    // leaves every other holder's lock and mark as they were.
    if (!LockForUsAlone(fd) || MarkedExclusiveByAnother(fd))
        return false;
    return ioctl(fd, TIOCEXCL) == 0;
}

void ReleaseExclusiveHold(int fd)
{
    ioctl(fd, TIOCNXCL);
}

void SettleOutput(int fd, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int unsent = 0;
        if (ioctl(fd, TIOCOUTQ, &unsent) != 0 || unsent <= 0)
            return;
        if (std::chrono::steady_clock::now() >= deadline) {
            tcflush(fd, TCOFLUSH);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CloseDescriptor(int fd)
{
    // Linux releases the descriptor even when close reports EINTR; a retry
    // could close a descriptor that another open has just been given.
    close(fd);
}

bool IsGoneError(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

int QueuedInputCount(int fd)
{
    int count = 0;
    int result = 0;
    do {
        result = ioctl(fd, TIOCINQ, &count);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return IsGoneError(errno) ? -1 : 0;
    return count > 0 ? count : 0;
}

Readiness WaitUntilReady(pollfd& request, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Readiness::TimedOut;
        request.revents = 0;
        const int result = poll(&request, 1, static_cast<int>(left.count()));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return Readiness::TimedOut;
        if (request.revents & (POLLERR | POLLHUP))
            return Readiness::Gone;
        // Not a descriptor of ours: nothing the device did, and nothing to wait for.
        if (request.revents & POLLNVAL)
            return Readiness::TimedOut;
        if (request.revents & request.events)
            return Readiness::Ready;
    }
}

}  // namespace PortDevice
