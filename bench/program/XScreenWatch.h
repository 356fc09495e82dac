#pragma once

#include <X11/Xlib.h>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sys/types.h>

// One connection to the X server that watches top-level windows appear and
// looks at what they show, the way a screenshot would.
class CXScreenWatch {
public:
    using Clock = std::chrono::steady_clock;

    CXScreenWatch() = default;
    CXScreenWatch(const CXScreenWatch&) = delete;
    CXScreenWatch& operator=(const CXScreenWatch&) = delete;
    ~CXScreenWatch();

    bool Open();  // the display named by $DISPLAY
    // Waits until `until` for a top-level window of process `pid` to be mapped.
    std::optional<Window> WaitForMapOf(pid_t pid, Clock::time_point until);
    // Whether any pixel of the window's middle column has exactly this
    // colour: one column, so that it can be asked every millisecond without
    // keeping the server from the program it watches.
    bool MiddleColumnShows(Window window, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // For the reference client: map a small window marked with our pid and
    // return once the server has exposed it.
    bool MapMarkedWindow(Clock::time_point until);

private:
    bool WaitForEvent(Clock::time_point until);
    std::optional<pid_t> PidOf(Window window);
    unsigned long PixelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;

    Display* m_display = nullptr;
    Atom m_pidAtom = None;
};
