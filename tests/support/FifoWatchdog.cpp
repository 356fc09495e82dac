#include "FifoWatchdog.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoWatchdog::FifoWatchdog(std::string path, End end, std::chrono::milliseconds after)
    : m_path(std::move(path)), m_end(end), m_thread([this, after] { Watch(after); })
{
}

FifoWatchdog::~FifoWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_stopped.notify_all();
    m_thread.join();
}

void FifoWatchdog::Watch(std::chrono::milliseconds after)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopped.wait_for(lock, after, [this] { return m_bStop; }))
        return;
    // The waiting open may not have begun yet: keep trying until the test is done.
    do {
        if (OpenOtherEnd())
            m_bFired = true;
    } while (!m_stopped.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_bStop; }));
}

bool FifoWatchdog::OpenOtherEnd() const
{
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
        return false;
    // The write end opens without blocking only while someone reads (else
    // ENXIO); the read end always does. Either wakes a peer waiting in open(),
    // and a woken reader then reads the end of the file.
    const int flags = (m_end == End::Read ? O_WRONLY : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
    int fd;
    do {
        fd = ::open(m_path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
