#pragma once

#include "ChildProcess.h"

#include <string>

// A private X server (Xvfb, 24-bit, 1024x768 times the scale its clients are
// to use) on a display number that no other server uses, for the life of the
// object.
class CXvfbServer {
public:
    CXvfbServer() = default;
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;
    ~CXvfbServer();

    // True once the server answers clients (waits up to 10 s); on false
    // error() says why.
    bool Start(int scale = 1);
    void Stop();

    // ":n", the value for DISPLAY.
    const std::string& display() const { return m_display; }
    const std::string& error() const { return m_error; }

private:
    bool TryDisplay(int number);
    bool WaitUntilAnswering(int timeoutMs);

    CChildProcess m_server;
    int m_scale = 1;
    std::string m_display;
    std::string m_error;
};
