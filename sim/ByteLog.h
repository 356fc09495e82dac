#pragma once

#include "BoardSimulator.h"

#include <cstdint>
#include <string>

// One line per byte received from the host: "<microseconds> 0x<hex>", written
// straight to the file so that a reader sees each line as soon as it happens.
class ByteLog {
public:
    ByteLog() = default;
    ByteLog(const ByteLog&) = delete;
    ByteLog& operator=(const ByteLog&) = delete;
    ~ByteLog();

    // An empty path means no log.
    bool Open(const std::string& path, std::string& error);
    void Record(std::uint8_t byte, SimTime at);

private:
    int m_fd = -1;
};
