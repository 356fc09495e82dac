#pragma once

#include "Screenshot.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

using WindowId = unsigned long;

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The user's hands and eyes on one X display: real input events through
// xdotool, pictures through ImageMagick's import. Every call is bounded.
class CXDesktop {
public:
    explicit CXDesktop(std::string display) : m_display(std::move(display)) {}

    // Windows whose name matches the extended regular expression.
    std::vector<WindowId> FindWindows(const std::string& nameRegex, bool onlyVisible = true) const;
    // The first match that shows up within timeoutMs; nullopt when none did.
    std::optional<WindowId> WaitForWindow(const std::string& nameRegex, int timeoutMs) const;
    bool WaitUntilGone(const std::string& nameRegex, int timeoutMs) const;
    // The mapped windows that the process with this pid created.
    std::vector<WindowId> VisibleWindowsOf(pid_t pid) const;
    // Waits until the process shows at most count windows again.
    bool WaitUntilNoneOpenBeyond(pid_t pid, std::size_t count, int timeoutMs) const;

    std::optional<WindowGeometry> Geometry(WindowId window) const;
    bool Focus(WindowId window) const;
    // Key names as xdotool knows them ("alt+c", "Return", "Right").
    bool PressKeys(const std::vector<std::string>& keys) const;
    bool MoveMouse(int x, int y) const;
    // Whether the pointer is at (x, y) on the screen now.
    bool PointerIsAt(int x, int y) const;

    std::optional<CScreenshot> Capture() const;

private:
    int Xdotool(const std::vector<std::string>& args, std::string* output = nullptr) const;

    std::string m_display;
};
