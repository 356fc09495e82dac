#pragma once

#include "Desktop.h"
#include "InputClient.h"
#include "SwayServer.h"

#include <optional>
#include <string>
#include <vector>

// What sway tells of one of its windows.
struct SwayWindow {
    WindowId id = 0;
    std::string name;
    std::string appId;
    std::string shell;  // "xdg_shell" or "xwayland"
    pid_t pid = 0;
    bool visible = false;
    bool floating = false;
    WindowGeometry rect;  // of the window itself, in the layout's logical pixels
};

// The desktop of one sway: windows from its tree (swaymsg), input through one
// virtual keyboard and pointer held by our input client, pictures through
// grim. Geometry and the pointer are in the output's own pixels, which are
// scale x scale to a logical one. grim draws the pointer into its pictures,
// so each picture shows the pointer's box in a colour of no graph.
class CSwayDesktop : public CDesktop {
public:
    // clientPlatform: QT_QPA_PLATFORM for the program; empty: none set.
    CSwayDesktop(const CSwayServer& server, std::string clientPlatform);
    ~CSwayDesktop() override;

    // True once the input client holds its keyboard and pointer.
    bool Start(std::string& error);
    // The server's output changed its scale: the pointer's extent follows,
    // and the pointer goes to the output's corner, away from any window.
    bool FollowScale();

    std::vector<std::string> ClientEnvironment() const override;
    std::vector<WindowId> FindWindows(const std::string& nameRegex, bool onlyVisible = true) const override;
    std::vector<WindowId> VisibleWindowsOf(pid_t pid) const override;
    std::optional<WindowGeometry> Geometry(WindowId window) const override;
    bool Focus(WindowId window) const override;
    bool PressKeys(const std::vector<std::string>& keys) const override;
    bool MoveMouse(int x, int y) const override;
    std::optional<CScreenshot> Capture() const override;

    std::vector<SwayWindow> Windows() const;
    std::optional<SwayWindow> Window(WindowId window) const;
    // A command for sway about one window, as "[con_id=N] <command>".
    bool Command(WindowId window, const std::string& command) const;

private:
    const CSwayServer& m_server;
    std::string m_clientPlatform;
    CInputClient m_input;
    mutable int m_pointerX = -1, m_pointerY = -1;
};
