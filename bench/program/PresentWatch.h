#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>
#include <xcb/xcb.h>

// Counts the frames the X server is asked to show in one window of a
// program, from the server's own damage reports, and reads the refresh rate
// of the screen the window is on.
class CPresentWatch {
public:
    using Clock = std::chrono::steady_clock;

    struct Target {
        xcb_window_t window = 0;
        int x = 0, y = 0;  // on the root window
        int width = 0, height = 0;
    };
    struct Count {
        long frames = 0;
        double perSecond = 0;  // between the first and the last frame, by the server's clock
    };
    struct Refresh {
        double hz = 0;
        bool reported = false;  // false: the server names none and the usual 60 Hz is assumed
    };

    CPresentWatch() = default;
    CPresentWatch(const CPresentWatch&) = delete;
    CPresentWatch& operator=(const CPresentWatch&) = delete;
    ~CPresentWatch();

    bool Open();  // the display named by $DISPLAY, with the Damage extension
    // The largest window inside the biggest mapped top-level window of
    // process pid: for a program with a native view, the view. Waits until
    // `until` for it to appear.
    std::optional<Target> FindLargestWindowOf(pid_t pid, Clock::time_point until);
    Count CountFrames(const Target& target, std::chrono::milliseconds window);
    Refresh RefreshAt(const Target& target);

private:
    std::optional<Target> LargestMappedTopLevelOf(pid_t pid, xcb_window_t parent, int depth);
    void LargestInside(Target& best);
    std::optional<Target> Describe(xcb_window_t window);
    std::optional<pid_t> PidOf(xcb_window_t window);

    xcb_connection_t* m_xcb = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
    std::uint8_t m_damageEvent = 0;
};
