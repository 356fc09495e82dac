/*
 * Talks to QEMU over a unix socket and judges each line by the text it holds, without parsing the
 * JSON. Connect has to succeed first: it opens the socket and runs the command that ends the
 * negotiation through Execute. ReadLine cuts the byte stream into lines and keeps what is left
 * over in m_pending for the next call. Lines that Execute reads before its answer go to m_events,
 * which WaitForEvent searches before it reads the socket.
 */
#include "QmpClient.h"

#include "FdLines.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline)
{
    // A passed deadline gives 0, since a negative timeout would make poll wait for ever.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

CQmpClient::~CQmpClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int ConnectUnixSocket(const std::string& path, int timeoutMs, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // strcpy also writes the terminating zero, so a path exactly as long as sun_path is refused
    // too.
    if (path.size() >= sizeof address.sun_path) {
        error = "the socket's path is too long: " + path;
        return -1;
    }
    std::strcpy(address.sun_path, path.c_str());
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        // Saved first, because close may change errno.
        const int why = errno;
        if (fd >= 0)
            ::close(fd);
        if (Clock::now() >= deadline) {
            error = "cannot reach QEMU's socket " + path + ": " + std::strerror(why);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool CQmpClient::Connect(const std::string& socketPath, int timeoutMs, std::string& error)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    m_fd = ConnectUnixSocket(socketPath, timeoutMs, error);
    if (m_fd < 0)
        return false;
    std::string greeting;
    if (!ReadLine(greeting, MillisecondsUntil(deadline) + 1000) || greeting.find("\"QMP\"") == std::string::npos) {
        error = "QEMU sent no QMP greeting";
        return false;
    }
    return Execute(R"({"execute": "qmp_capabilities"})", timeoutMs, error);
}

bool CQmpClient::Execute(const std::string& command, int timeoutMs, std::string& error)
{
    if (!WriteAll(m_fd, command + "\n")) {
        error = "cannot send to QEMU: " + command;
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    while (ReadLine(line, MillisecondsUntil(deadline))) {
        if (line.find("\"return\"") != std::string::npos)
            return true;
        if (line.find("\"error\"") != std::string::npos) {
            error = "QEMU refused " + command + ": " + line;
            return false;
        }
        // Neither answer nor error, so it is kept for a later WaitForEvent.
        m_events += line + "\n";
    }
    error = "QEMU did not answer " + command + " within " + std::to_string(timeoutMs) + " ms";
    return false;
}

bool CQmpClient::WaitForEvent(const std::string& name, const std::string& detail, int timeoutMs)
{
    const auto holds = [&](const std::string& line) {
        return line.find("\"" + name + "\"") != std::string::npos && line.find(detail) != std::string::npos;
    };
    std::string line;
    std::size_t start = 0;
    for (std::size_t end; (end = m_events.find('\n', start)) != std::string::npos; start = end + 1) {
        if (holds(m_events.substr(start, end - start))) {
            // Drops the match and all lines before it: with A, B, C kept and a match on B, only C
            // stays.
            m_events.erase(0, end + 1);
            return true;
        }
    }
    // Kept lines that do not match are dropped, as are those read below, so waits have to follow
    // the order in which events arrive.
    m_events.clear();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ReadLine(line, MillisecondsUntil(deadline))) {
        if (holds(line))
            return true;
    }
    return false;
}

bool CQmpClient::ReadLine(std::string& line, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Looks in the buffer before polling, since one read may bring several lines; a whole line
        // already held is returned even with a timeout of 0.
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        pollfd watched{m_fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        m_pending.append(chunk, static_cast<std::size_t>(n));
    }
}
