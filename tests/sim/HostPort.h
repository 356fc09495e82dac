#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The host end of the simulator's port, opened as a plain terminal device.
class HostPort {
public:
    HostPort() = default;
    HostPort(const HostPort&) = delete;
    HostPort& operator=(const HostPort&) = delete;
    ~HostPort() { Close(); }

    // makeRaw: a binary-clean line (as the program sets it); otherwise the settings stay as found.
    bool Open(const std::string& path, bool makeRaw = true);
    void Close();

    bool Write(const std::vector<std::uint8_t>& bytes);

    // Reads until `count` bytes have come or `timeout` has passed, or the line hangs up.
    std::vector<std::uint8_t> Read(std::size_t count, std::chrono::milliseconds timeout);

    bool hungUp() const { return m_hungUp; }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_hungUp = false;
};
