/*
 * Opens a terminal device without blocking and exchanges bytes with it, waiting in poll for input
 * up to a time limit. Writing and reading share the one descriptor that Open sets. A hang-up met
 * while reading is remembered, makes later reads return at once, and is cleared by the next Open,
 * not by Close.
 */
#include "HostPort.h"

#include "FdLines.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

bool HostPort::Open(const std::string& path, bool makeRaw)
{
    Close();
    m_hungUp = false;
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0 || !makeRaw)
        return m_fd >= 0;
    termios settings{};
    if (::tcgetattr(m_fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return ::tcsetattr(m_fd, TCSANOW, &settings) == 0;
}

void HostPort::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool HostPort::Write(const std::vector<std::uint8_t>& bytes)
{
    return WriteAll(m_fd, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> HostPort::Read(std::size_t count, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call: with a 100 ms timeout and a byte after 60 ms, the next
    // poll waits at most 40 ms.
    const auto deadline = Clock::now() + timeout;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count && !m_hungUp) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd port{m_fd, POLLIN, 0};
        const int ready = ::poll(&port, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        std::uint8_t buffer[256];
        // Capped at what is still missing, so surplus bytes stay queued for the next Read.
        const std::size_t want = std::min(sizeof buffer, count - bytes.size());
        const ssize_t got = ::read(m_fd, buffer, want);
        if (got > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        else if (got == 0 || errno == EIO || (port.revents & POLLHUP))
            m_hungUp = true;
    }
    return bytes;
}
