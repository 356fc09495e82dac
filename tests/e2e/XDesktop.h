#pragma once

#include "Desktop.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The desktop of one X display: real input events through xdotool, pictures
// through ImageMagick's import. X tells its clients no scale, so they are
// told the screen's own.
class CXDesktop : public CDesktop {
public:
    explicit CXDesktop(std::string display, int scale = 1) : m_display(std::move(display)), m_scale(scale) {}

    std::vector<std::string> ClientEnvironment() const override;
    std::vector<WindowId> FindWindows(const std::string& nameRegex, bool onlyVisible = true) const override;
    std::vector<WindowId> VisibleWindowsOf(pid_t pid) const override;
    std::optional<WindowGeometry> Geometry(WindowId window) const override;
    bool Focus(WindowId window) const override;
    bool PressKeys(const std::vector<std::string>& keys) const override;
    bool MoveMouse(int x, int y) const override;
    std::optional<CScreenshot> Capture() const override;

    // Whether the pointer is at (x, y) on the screen now.
    bool PointerIsAt(int x, int y) const;

private:
    int Xdotool(const std::vector<std::string>& args, std::string* output = nullptr) const;

    std::string m_display;
    int m_scale;
};
