#pragma once

#include "Desktop.h"
#include "InputClient.h"
#include "MutterServer.h"

#include <string>
#include <vector>

// The desktop of one headless mutter: input through one RemoteDesktop session
// held by our input client, pictures from its ScreenCast stream of the
// monitor (PipeWire, one frame through GStreamer). Plain mutter tells a
// client nothing of its windows, so the desktop knows one window alone, the
// whole screen, shown once the screen shows the program's grid; dialogs are
// seen by what the screen shows. Geometry and the pointer are in the
// monitor's own pixels, scale x scale to a logical one.
class CMutterDesktop : public CDesktop {
public:
    explicit CMutterDesktop(const CMutterServer& server);
    ~CMutterDesktop() override;

    // True once the input client holds its session and stream.
    bool Start(std::string& error);
    // The monitor's scale, set through mutter's display configuration; true
    // once mutter took it (the program follows in its own time).
    bool ChangeScale(double scale);
    double scale() const { return m_scale; }
    // The scale while it is whole; 0 while it is not.
    int wholeScale() const;

    std::vector<std::string> ClientEnvironment() const override;
    std::vector<WindowId> FindWindows(const std::string& nameRegex, bool onlyVisible = true) const override;
    std::vector<WindowId> VisibleWindowsOf(pid_t pid) const override;
    std::optional<WindowGeometry> Geometry(WindowId window) const override;
    bool Focus(WindowId window) const override;
    bool PressKeys(const std::vector<std::string>& keys) const override;
    bool MoveMouse(int x, int y) const override;
    std::optional<CScreenshot> Capture() const override;

private:
    const CMutterServer& m_server;
    CInputClient m_input;
    std::string m_node;   // the stream's PipeWire node
    double m_scale = 1;
    mutable int m_pointerX = -1, m_pointerY = -1;
};
