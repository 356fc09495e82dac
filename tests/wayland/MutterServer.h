#pragma once

#include "ChildProcess.h"
#include "CompositorFolders.h"
#include "TempFolder.h"

#include <string>
#include <sys/types.h>

// A private headless mutter (one 1920 x 1200 virtual monitor, no X) in a D-Bus
// session of its own, with PipeWire and WirePlumber beside it for its screen
// casts, for the life of the object. Under root all of it runs as "nobody",
// in a runtime folder of that user's; its clients run as the same user.
class CMutterServer {
public:
    // Large enough that mutter offers scale 2 (it keeps 800 x 480 logical
    // pixels at least) and the window fits at it.
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1200;

    CMutterServer() = default;
    CMutterServer(const CMutterServer&) = delete;
    CMutterServer& operator=(const CMutterServer&) = delete;
    ~CMutterServer();

    // True once mutter's Wayland socket and the session's bus are there
    // (waits up to 15 s); on false error() says why. fractionalScales: the
    // monitor may take scales between whole ones (mutter's experimental
    // "scale-monitor-framebuffer", which also lays monitors out in logical
    // pixels); off, as on a GNOME desktop by default.
    bool Start(bool fractionalScales = false);
    // Stops the whole session: the bus, PipeWire, WirePlumber and mutter.
    void Stop();

    // The absolute path of the Wayland socket, a value for WAYLAND_DISPLAY.
    std::string waylandSocket() const { return RuntimeFolder() + "/wayland-test"; }
    // The session bus, a value for DBUS_SESSION_BUS_ADDRESS.
    const std::string& busAddress() const { return m_busAddress; }
    std::string RuntimeFolder() const { return m_folder.path() + "/runtime"; }
    const std::string& sharedFolder() const { return m_folder.path(); }
    uid_t uid() const { return m_user.uid; }
    gid_t gid() const { return m_user.gid; }
    const std::string& error() const { return m_error; }

private:
    bool WriteScript() const;
    bool WriteSettings(bool fractionalScales) const;
    std::string Log() const;

    TempFolder m_folder;
    CChildProcess m_session;
    CompositorUser m_user;
    std::string m_busAddress;
    std::string m_error;
};
