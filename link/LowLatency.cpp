#include "link/LowLatency.h"

#include <cerrno>
#include <sys/ioctl.h>

namespace {

bool ReadFromDriver(int fd, serial_struct& flags)
{
    int result = 0;
    do {
        result = ioctl(fd, TIOCGSERIAL, &flags);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool WriteToDriver(int fd, const serial_struct& flags)
{
    serial_struct copy = flags;  // the ioctl's argument is not const
    int result = 0;
    do {
        result = ioctl(fd, TIOCSSERIAL, &copy);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

namespace LowLatency {

const SerialFlags& DriverFlags()
{
    static const SerialFlags driver{ReadFromDriver, WriteToDriver};
    return driver;
}

Found Request(int fd, const SerialFlags& driver)
{
    Found found;
    if (!driver.read(fd, found.flags) || (found.flags.flags & ASYNC_LOW_LATENCY))
        return found;
    serial_struct wanted = found.flags;
    wanted.flags |= ASYNC_LOW_LATENCY;
    found.changed = driver.write(fd, wanted);
    return found;
}

void Restore(int fd, const Found& found, const SerialFlags& driver)
{
    if (!found.changed)
        return;
    // Only the flag is ours to put back: the rest is read anew, in case
    // another program changed it meanwhile.
    serial_struct now{};
    if (!driver.read(fd, now))
        return;
    now.flags = (now.flags & ~ASYNC_LOW_LATENCY) | (found.flags.flags & ASYNC_LOW_LATENCY);
    driver.write(fd, now);
}

}  // namespace LowLatency
