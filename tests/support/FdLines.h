#pragma once
// Lines to and from a helper process or a port over a plain descriptor.
#include <cstddef>
#include <optional>
#include <string>

// The whole of size bytes, through EINTR and short writes; false on any other
// failure, a socket whose peer is gone among them (never SIGPIPE).
bool WriteAll(int fd, const void* data, std::size_t size);
inline bool WriteAll(int fd, const std::string& text)
{
    return WriteAll(fd, text.data(), text.size());
}
// One line from fd, without its end; nullopt on timeout or end.
std::optional<std::string> ReadLine(int fd, int timeoutMs);
