#pragma once

#include <string>

// A stream socket connected to path, retried until QEMU has made it or
// timeoutMs has passed; -1 with the reason in error.
int ConnectUnixSocket(const std::string& path, int timeoutMs, std::string& error);

// QEMU's machine protocol on a unix socket, one JSON object a line: enough
// to run a command and to wait for an event.
class CQmpClient {
public:
    CQmpClient() = default;
    CQmpClient(const CQmpClient&) = delete;
    CQmpClient& operator=(const CQmpClient&) = delete;
    ~CQmpClient();

    // Connects (QEMU may still be making the socket) and leaves the greeting's
    // negotiation mode; false with the reason in error.
    bool Connect(const std::string& socketPath, int timeoutMs, std::string& error);
    // Runs one command, given as its JSON object; false with QEMU's error or
    // the lack of an answer in error.
    bool Execute(const std::string& command, int timeoutMs, std::string& error);
    // Waits for an event line that holds every one of the texts.
    bool WaitForEvent(const std::string& name, const std::string& detail, int timeoutMs);

private:
    bool ReadLine(std::string& line, int timeoutMs);

    int m_fd = -1;
    std::string m_pending;
    std::string m_events;  // lines read while waiting for a command's answer
};
