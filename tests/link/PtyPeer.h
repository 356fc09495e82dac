#pragma once

#include <chrono>
#include <string>
#include <termios.h>
#include <vector>

using Bytes = std::vector<unsigned char>;

// The far end of a pseudo-terminal, standing where the board would be: the
// link under test opens the slave, the test reads and writes the master.
class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool IsReady() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }

    // Bytes sent by the peer, as a board would send them.
    bool Send(const Bytes& bytes);
    // What has arrived from the link, up to count bytes, waiting at most wait.
    Bytes Receive(size_t count, std::chrono::milliseconds wait);

    // The slave's line settings (a master's settings are its slave's).
    bool ReadSlaveSettings(termios& settings) const;
    bool WriteSlaveSettings(const termios& settings);

    // Closes the master: the link's side of the line hangs up.
    void HangUp();

private:
    int m_master;
    std::string m_slavePath;
};
