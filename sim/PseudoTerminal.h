#pragma once

#include <cstddef>
#include <string>

// A pseudo-terminal whose slave stands in for the board's serial port. The
// simulator keeps one descriptor on the slave itself, so a host that closes
// and reopens the port never leaves the master without a slave.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    // makeRaw: a binary-clean line; otherwise the kernel's settings for a new terminal stay.
    bool Open(bool makeRaw, std::string& error);

    // Makes `path` a symbolic link to the slave. An existing symbolic link there
    // is replaced in one step; anything else at `path` is left alone and reported.
    bool LinkAt(const std::string& path, std::string& error);

    // True when a host marked the port exclusive (TIOCEXCL) and went away
    // without clearing the mark, as a killed program does: the mark is set but
    // nobody holds the flock that a living host keeps while it holds the mark.
    bool AbandonedWhileExclusive() const;

    // Puts a fresh pseudo-terminal, set up as the first, under the same link
    // and closes the old one. On failure the old one stays as it was.
    bool Renew(std::string& error);

    // Removes the link (if it still points here) and closes both sides.
    void Close();

    int master() const { return m_master; }
    const std::string& slaveName() const { return m_slaveName; }

    // Bytes sent to the host that it has not read yet.
    std::size_t BytesUnread() const;

private:
    void RemoveLink();

    bool m_makeRaw = true;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
    std::string m_linkPath;
};
