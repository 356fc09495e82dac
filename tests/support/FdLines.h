#pragma once
// Lines to and from a helper process or a port over a plain descriptor.
#include <optional>
#include <string>

// The whole of text, through EINTR and short writes; false on any other failure.
bool WriteAll(int fd, const std::string& text);
// One line from fd, without its end; nullopt on timeout or end.
std::optional<std::string> ReadLine(int fd, int timeoutMs);
