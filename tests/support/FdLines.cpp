// Lines to and from a helper process or a port over a plain descriptor.
#include "FdLines.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

ssize_t WriteSome(int fd, const char* bytes, std::size_t size)
{
    // MSG_NOSIGNAL turns a vanished socket peer into an error instead of SIGPIPE. Descriptors that
    // are no sockets fail with ENOTSOCK and go through write instead.
    const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
    return sent < 0 && errno == ENOTSOCK ? ::write(fd, bytes, size) : sent;
}

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = WriteSome(fd, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // After a short write the loop goes on from the first unsent byte: 4 of 10 taken leaves 6,
        // sent from offset 4.
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<std::string> ReadLine(int fd, int timeoutMs)
{
    std::string line;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int count = ::poll(&ready, 1, timeoutMs);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        char c = 0;
        // Reads a single byte at a time, so that whatever follows the newline stays in the
        // descriptor for the next call.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}
