#pragma once

#include "BoardSimulator.h"

#include <cstdint>
#include <string>

// One line per byte received from the host: "<microseconds> 0x<hex>", written
// straight to the file so that a reader sees each line as soon as it happens.
class CByteLog {
public:
    CByteLog() = default;
    CByteLog(const CByteLog&) = delete;
    CByteLog& operator=(const CByteLog&) = delete;
    ~CByteLog();

    // An empty path means no log.
    bool Open(const std::string& path, std::string& error);
    void Record(std::uint8_t byte, SimTime at);

private:
    int m_fd = -1;
};
