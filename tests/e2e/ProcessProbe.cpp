/*
 * Reads a process's CPU time, resident memory and open descriptors from /proc, and tries or holds
 * a port as a competing program would. The probes keep no state: each call opens its /proc entry
 * anew and returns nullopt or false when that cannot be read. The port check and the holder share
 * one helper that opens and locks together; the check closes the descriptor at once, while the
 * holder keeps it until Release or destruction.
 */
#include "ProcessProbe.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::string ProcPath(pid_t pid, const char* entry)
{
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

std::string ResolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Returns a descriptor that the caller must close, or -1. O_NONBLOCK keeps the open from waiting
// for a modem line, and LOCK_NB makes a lock held elsewhere an immediate failure. A signal only
// repeats the interrupted call.
int OpenAndLock(const std::string& portPath)
{
    int fd;
    do {
        fd = ::open(portPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

namespace process_probe {

std::optional<double> CpuSeconds(pid_t pid)
{
    std::ifstream stat(ProcPath(pid, "stat"));
    std::string text;
    if (!std::getline(stat, text))
        return std::nullopt;
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return std::nullopt;
    // In "12 (a b) S 1" this starts at S, which is field 3, hence the first index below.
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::strtoull(field.c_str(), nullptr, 10);
        if (index == 15)
            stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    // The loop stops after field 15 without reading further, so the stream has failed only if the
    // line was too short.
    if (!fields)
        return std::nullopt;
    // Both times are in clock ticks: 250 ticks at 100 a second give 2.5.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::optional<long> ResidentKiB(pid_t pid)
{
    std::ifstream status(ProcPath(pid, "status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

bool HoldsFile(pid_t pid, const std::string& path)
{
    // A device that is gone still shows under its old name in the process's descriptors.
    std::string target = ResolvedPath(path);
    if (target.empty())
        target = path;
    const std::string folder = ProcPath(pid, "fd");
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        char link[PATH_MAX];
        // readlink adds no terminating zero, so the string is built from the returned length.
        const ssize_t length = ::readlink((folder + "/" + entry->d_name).c_str(), link, sizeof link - 1);
        if (entry->d_name[0] != '.' && length > 0 && std::string(link, static_cast<std::size_t>(length)) == target)
            holds = true;
    }
    ::closedir(dir);
    return holds;
}

}  // namespace process_probe

bool PortIsFree(const std::string& portPath)
{
    const int fd = OpenAndLock(portPath);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

CPortHolder::CPortHolder(const std::string& portPath) : m_fd(OpenAndLock(portPath)) {}

CPortHolder::~CPortHolder()
{
    Release();
}

void CPortHolder::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The -1 makes a second Release, such as the destructor's, do nothing.
    m_fd = -1;
}
