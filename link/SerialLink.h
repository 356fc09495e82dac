#pragma once

#include "link/LowLatency.h"

#include <poll.h>
#include <string>
#include <termios.h>
#include <vector>

// The application's only access to the serial port: one port at a time, at
// one baud rate, with every wait bounded (1000 ms per byte written, 2000 ms
// per read). On a closed link every operation does nothing and gives 0 or
// false; writes never report failure. A port that the system takes away
// (the device unplugged or switched off, the line hung up) is lost: from the
// call that finds it so until Close, every operation does nothing and gives
// what it gives on a closed link, and IsLost says so. A board that is merely
// silent or holds the line back leaves the port as it is.
class CSerialLink {
public:
    CSerialLink();
    ~CSerialLink();
    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // true when the port is now open, and also when the link was open
    // already (the port and rate passed are then not looked at).
    bool Open(int port, int baudRate);
    // Why the last Open failed, in one line that names the port's entry and
    // device; empty after an Open that succeeded.
    const std::string& OpenFailure() const;
    // What the last Open found amiss in the port map, whether or not it
    // opened the port: lines for the caller to tell the user.
    const std::vector<std::string>& PortMapWarnings() const;
    // true, whether or not the link was open.
    bool Close();
    bool IsOpen() const;
    // true from the first operation that found the port gone to the next
    // Close; the link is still open, holding the descriptor, until then.
    bool IsLost() const;

    // count when open and count >= 1, else 0 and nothing is sent; a port
    // found gone on the way is told by IsLost alone.
    int WriteBytes(const unsigned char* data, int count);
    int BytesWaiting();
    // Reads only bytes that have already arrived, oldest first, at most limit.
    int ReadBytes(unsigned char* buffer, int limit);

private:
    void WriteByte(unsigned char value);
    bool Refuse(std::string reason);
    bool IsLive() const;
    void NoteIfGone(int error);

    int m_port;                 // the open port's descriptor, valid exactly while m_isOpen; -1 while closed
    pollfd m_readRequest;       // what every read waits on
    pollfd m_writeRequest;      // what every write waits on
    bool m_isOpen;              // set by Open, cleared by Close with m_port: the one test of openness
    bool m_isLost;              // the system has taken the open port away; cleared by Close
    termios m_lineFound;        // the port's settings before Open, put back by Close
    LowLatency::Found m_latencyFound;  // the driver's latency flag before Open, put back by Close
    std::string m_openFailure;  // why the last Open failed
    std::vector<std::string> m_portMapWarnings;  // what the last Open's resolution found amiss
};
