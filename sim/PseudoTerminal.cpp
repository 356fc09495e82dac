/*
 * Opens a pseudo-terminal pair, publishes its slave under a symbolic link and can later put a new
 * pair behind the same link. Open must come before LinkAt, which needs the slave's name, and
 * LinkAt before Renew, which reuses the path. A failed Open and the destructor both go through
 * Close, so descriptors are released in one place. Renew relies on this by leaving the old pair to
 * a temporary object.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// Reads errno, so callers use it before Close, whose own calls may overwrite the value.
std::string Failure(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

int OpenRetrying(const char* path, int flags)
{
    int fd;
    do {
        fd = ::open(path, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool MakeRaw(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    // cfmakeraw clears IXON but not the other two. With IXOFF on, the terminal could put stop and
    // start bytes of its own into the data.
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    int result;
    do {
        result = ::tcsetattr(fd, TCSANOW, &settings);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);  // not retried on EINTR: on Linux the descriptor is gone either way
    fd = -1;
}

}  // namespace

PseudoTerminal::~PseudoTerminal()
{
    Close();
}

bool PseudoTerminal::Open(bool makeRaw, std::string& error)
{
    // Kept so that Renew can set up the next terminal in the same way.
    m_makeRaw = makeRaw;
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) {
        error = Failure("cannot open a pseudo-terminal");
        return false;
    }
    char name[256];
    // The slave can be opened only after grantpt and unlockpt have succeeded on the master.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 || ::ptsname_r(m_master, name, sizeof name) != 0) {
        error = Failure("cannot prepare the pseudo-terminal");
        Close();
        return false;
    }
    m_slaveName = name;
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0) {
        error = Failure("cannot make the pseudo-terminal non-blocking");
        Close();
        return false;
    }
    m_slave = OpenRetrying(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0 || (makeRaw && !MakeRaw(m_slave))) {
        error = Failure("cannot set up " + m_slaveName);
        Close();
        return false;
    }
    return true;
}

bool PseudoTerminal::LinkAt(const std::string& path, std::string& error)
{
    // lstat looks at the link itself, so a dangling one left by an earlier run is still replaced.
    // If nothing is there the call fails and linking goes ahead.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        error = path + " exists and is not a symbolic link; left as it is";
        return false;
    }
    // Made aside and renamed into place: a host opening the port meanwhile
    // finds the old terminal or the new one, never no port at all.
    const std::string aside = path + ".new-" + std::to_string(::getpid());
    ::unlink(aside.c_str());
    if (::symlink(m_slaveName.c_str(), aside.c_str()) != 0) {
        error = Failure("cannot link " + path + " to " + m_slaveName);
        return false;
    }
    if (::rename(aside.c_str(), path.c_str()) != 0) {
        error = Failure("cannot replace " + path);
        ::unlink(aside.c_str());
        return false;
    }
    m_linkPath = path;
    return true;
}

bool PseudoTerminal::AbandonedWhileExclusive() const
{
    int exclusive = 0;
    if (m_slave < 0 || ::ioctl(m_slave, TIOCGEXCL, &exclusive) != 0 || exclusive == 0)
        return false;
    // Getting the lock proves that no host holds it. It is given back at once so that the next
    // host can take it.
    if (::flock(m_slave, LOCK_EX | LOCK_NB) != 0)
        return false;  // a living host holds it
    ::flock(m_slave, LOCK_UN);
    return true;
}

bool PseudoTerminal::Renew(std::string& error)
{
    if (m_linkPath.empty()) {
        error = "no link to put a fresh pseudo-terminal under";
        return false;
    }
    // The old pair stays open while the new one is made, so the two slaves have different names.
    // On failure the destructor closes only the new pair.
    PseudoTerminal fresh;
    if (!fresh.Open(m_makeRaw, error) || !fresh.LinkAt(m_linkPath, error))
        return false;
    // The name must move with the descriptors. If the link now leads to slave 7, fresh is left
    // with the name of slave 5, and RemoveLink in its destructor sees the mismatch and keeps the
    // link.
    std::swap(m_master, fresh.m_master);
    std::swap(m_slave, fresh.m_slave);
    std::swap(m_slaveName, fresh.m_slaveName);
    return true;  // fresh closes the old terminal; the link no longer leads there, so it stays
}

// Another simulator may have taken the path over since; its link is not ours to remove.
void PseudoTerminal::RemoveLink()
{
    if (m_linkPath.empty())
        return;
    char target[256];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink(m_linkPath.c_str(), target, sizeof target - 1);
    if (length >= 0 && std::string(target, static_cast<std::size_t>(length)) == m_slaveName)
        ::unlink(m_linkPath.c_str());
    // Forgotten even when the link was not removed, so a second Close does nothing.
    m_linkPath.clear();
}

void PseudoTerminal::Close()
{
    // The link goes first: while the slave is still open no other terminal can have its name, so
    // the comparison in RemoveLink holds.
    RemoveLink();
    CloseFd(m_slave);
    CloseFd(m_master);
}

// Asks the slave's input queue, where bytes written to the master wait for the host. A failed
// query also gives 0.
std::size_t PseudoTerminal::BytesUnread() const
{
    int count = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &count) != 0 || count < 0)
        return 0;
    return static_cast<std::size_t>(count);
}
