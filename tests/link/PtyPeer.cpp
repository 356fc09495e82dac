/*
 * Plays the far end of a serial line by owning the master of a pseudo-terminal. The constructor
 * either ends with an open master and a slave path or closes everything, so readiness is just a
 * valid descriptor. Sending, receiving and the settings calls all go through that descriptor until
 * a hang-up closes it.
 */
#include "PtyPeer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

PtyPeer::PtyPeer() : m_master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
{
    char name[128] = {};
    // The slave cannot be opened until it is unlocked, so the path is published only after each
    // step has succeeded.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0
        || ptsname_r(m_master, name, sizeof name) != 0) {
        HangUp();
        return;
    }
    m_slavePath = name;
}

PtyPeer::~PtyPeer()
{
    HangUp();
}

bool PtyPeer::Send(const Bytes& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = write(m_master, bytes.data() + sent, bytes.size() - sent);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A write may take only part of the bytes; the next one starts where it stopped.
        sent += static_cast<size_t>(written);
    }
    return true;
}

Bytes PtyPeer::Receive(size_t count, std::chrono::milliseconds wait)
{
    Bytes received;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd ready {m_master, POLLIN, 0};
        // Short polls of 10 ms let the loop look at the deadline again, so a silent line overruns
        // it only slightly.
        if (poll(&ready, 1, 10) <= 0 || !(ready.revents & POLLIN)) {
            // A master whose slave is closed reports a hang-up at once.
            if (ready.revents & POLLHUP)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        unsigned char chunk[256];
        // Never takes more than was asked for: with count 300 and 256 bytes already received, room
        // is 44 and the rest stays queued.
        const size_t room = std::min(sizeof chunk, count - received.size());
        const ssize_t got = read(m_master, chunk, room);
        if (got > 0)
            received.insert(received.end(), chunk, chunk + got);
    }
    return received;
}

bool PtyPeer::ReadSlaveSettings(termios& settings) const
{
    return tcgetattr(m_master, &settings) == 0;
}

bool PtyPeer::WriteSlaveSettings(const termios& settings)
{
    return tcsetattr(m_master, TCSANOW, &settings) == 0;
}

void PtyPeer::HangUp()
{
    if (m_master >= 0)
        close(m_master);
    // Makes a second call, such as the destructor's after a test hung up, do nothing instead of
    // closing a reused descriptor number.
    m_master = -1;
}
