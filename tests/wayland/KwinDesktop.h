#pragma once

#include "Desktop.h"
#include "InputClient.h"
#include "KwinServer.h"
#include "XDesktop.h"

#include <string>
#include <vector>

// The desktop of one kwin: keys, pointer and the list of windows through our
// input client (kwin's fake input and window management), pictures of its
// output from the X server that shows it.
class CKwinDesktop : public CDesktop {
public:
    explicit CKwinDesktop(const CKwinServer& server);
    ~CKwinDesktop() override;

    // True once the input client holds its devices and the window list.
    bool Start(std::string& error);

    std::vector<std::string> ClientEnvironment() const override;
    std::vector<WindowId> FindWindows(const std::string& nameRegex, bool onlyVisible = true) const override;
    std::vector<WindowId> VisibleWindowsOf(pid_t pid) const override;
    std::optional<WindowGeometry> Geometry(WindowId window) const override;
    bool Focus(WindowId window) const override;
    bool PressKeys(const std::vector<std::string>& keys) const override;
    bool MoveMouse(int x, int y) const override;
    std::optional<CScreenshot> Capture() const override;

private:
    struct KwinWindow {
        WindowId id = 0;
        pid_t pid = 0;
        WindowGeometry geometry;
        std::string title;
    };

    // Sends one command; the lines of its answer before "ok", nullopt on an error.
    std::optional<std::vector<std::string>> Ask(const std::string& line) const;
    std::vector<KwinWindow> Windows() const;

    const CKwinServer& m_server;
    CXDesktop m_screen;
    CInputClient m_input;
};
