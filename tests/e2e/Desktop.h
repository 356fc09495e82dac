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

// The user's hands and eyes on one desktop, in the screen's own pixels:
// finding windows by their names, typing, pointing and looking. The display
// server behind it (X or a Wayland compositor) says how a client reaches it.
// Every call is bounded.
class CDesktop {
public:
    virtual ~CDesktop() = default;

    // Variables a client program needs to show its windows on this desktop.
    virtual std::vector<std::string> ClientEnvironment() const = 0;

    // Windows whose name matches the extended regular expression.
    virtual std::vector<WindowId> FindWindows(const std::string& nameRegex, bool onlyVisible = true) const = 0;
    // The mapped windows that the process with this pid created.
    virtual std::vector<WindowId> VisibleWindowsOf(pid_t pid) const = 0;
    virtual std::optional<WindowGeometry> Geometry(WindowId window) const = 0;
    virtual bool Focus(WindowId window) const = 0;
    // Key names as xdotool knows them ("alt+c", "Return", "Right").
    virtual bool PressKeys(const std::vector<std::string>& keys) const = 0;
    virtual bool MoveMouse(int x, int y) const = 0;
    virtual std::optional<CScreenshot> Capture() const = 0;

    // The first match that shows up within timeoutMs; nullopt when none did.
    std::optional<WindowId> WaitForWindow(const std::string& nameRegex, int timeoutMs) const;
    bool WaitUntilGone(const std::string& nameRegex, int timeoutMs) const;
    // Waits until the process shows at most count windows again.
    bool WaitUntilNoneOpenBeyond(pid_t pid, std::size_t count, int timeoutMs) const;
};
