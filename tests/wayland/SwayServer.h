#pragma once

#include "ChildProcess.h"
#include "CompositorFolders.h"
#include "TempFolder.h"

#include <string>
#include <sys/types.h>

// How the compositor is set up: its one output's scale, and whether it
// offers X clients an Xwayland server.
struct SwaySetup {
    int scale = 1;
    bool xwayland = false;
};

// A private sway on its headless backend (pixman renderer, no input devices)
// with a 1024 x 768 layout, for the life of the object. sway refuses to run
// as root, so under root it runs as "nobody", in a runtime folder of that
// user's; its clients are meant to run as the same user (user()).
class CSwayServer {
public:
    CSwayServer() = default;
    CSwayServer(const CSwayServer&) = delete;
    CSwayServer& operator=(const CSwayServer&) = delete;
    ~CSwayServer();

    // True once sway answers on its IPC socket and shows its output (waits
    // up to 10 s); on false error() says why.
    bool Start(const SwaySetup& setup);
    void Stop();

    // The absolute path of the Wayland socket, a value for WAYLAND_DISPLAY.
    const std::string& waylandSocket() const { return m_waylandSocket; }
    const std::string& ipcSocket() const { return m_ipcSocket; }
    // Xwayland's DISPLAY when the setup asked for it, else empty.
    const std::string& xDisplay() const { return m_xDisplay; }
    // A folder that sway's user can read, for what its clients need.
    const std::string& sharedFolder() const { return m_folder.path(); }
    uid_t uid() const { return m_user.uid; }
    gid_t gid() const { return m_user.gid; }
    // The output's scale while it is whole; 0 while it is not.
    int scale() const { return m_setup.scale; }
    // Sets the output's scale, and its mode to keep the 1024 x 768 layout;
    // true once sway reports it.
    bool ChangeScale(double scale);
    pid_t pid() const { return m_sway.pid(); }
    const std::string& error() const { return m_error; }

    // swaymsg with these arguments; its exit status, and what it printed in output.
    int Message(const std::vector<std::string>& args, std::string* output = nullptr) const;

private:
    bool WriteConfig() const;
    bool WaitUntilAnswering(int timeoutMs);
    std::string RuntimeFolder() const { return m_folder.path() + "/runtime"; }

    TempFolder m_folder;
    SwaySetup m_setup;
    CChildProcess m_sway;
    CompositorUser m_user;
    std::string m_waylandSocket;
    std::string m_ipcSocket;
    std::string m_xDisplay;
    std::string m_error;
};
