/*
 * Writes each received byte to the log as one line of text, without buffering. A negative
 * descriptor means no log, so Record does nothing until Open has opened a file.
 */
#include "ByteLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

ByteLog::~ByteLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ByteLog::Open(const std::string& path, std::string& error)
{
    if (path.empty())
        return true;
    do {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        error = "cannot write the log " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void ByteLog::Record(std::uint8_t byte, SimTime at)
{
    if (m_fd < 0)
        return;
    // The longest line needs 20 characters for the number, 6 for the rest and a terminator, 27 in
    // all.
    char line[48];
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(at).count();
    const int length = std::snprintf(line, sizeof line, "%lld 0x%02x\n", micros, byte);
    int written = 0;
    // A write may take only part of the line, so the loop goes on from where it stopped.
    while (written < length) {
        const ssize_t result = ::write(m_fd, line + written, static_cast<std::size_t>(length - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return;  // a full disk must not stop the board
        written += static_cast<int>(result);
    }
}
