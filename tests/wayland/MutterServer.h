#pragma once

#include "ChildProcess.h"
#include "TempFolder.h"

#include <string>
#include <sys/types.h>

// A private headless mutter (one 1280 x 1024 virtual monitor, no X) in a D-Bus
// session of its own, with PipeWire and WirePlumber beside it for its screen
// casts, for the life of the object. Under root all of it runs as "nobody",
// in a runtime folder of that user's; its clients run as the same user.
class CMutterServer {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    CMutterServer() = default;
    CMutterServer(const CMutterServer&) = delete;
    CMutterServer& operator=(const CMutterServer&) = delete;
    ~CMutterServer();

    // True once mutter's Wayland socket and the session's bus are there
    // (waits up to 15 s); on false error() says why.
    bool Start();
    // Stops the whole session: the bus, PipeWire, WirePlumber and mutter.
    void Stop();

    // The absolute path of the Wayland socket, a value for WAYLAND_DISPLAY.
    std::string waylandSocket() const { return RuntimeFolder() + "/wayland-test"; }
    // The session bus, a value for DBUS_SESSION_BUS_ADDRESS.
    const std::string& busAddress() const { return m_busAddress; }
    std::string RuntimeFolder() const { return m_folder.path() + "/runtime"; }
    const std::string& sharedFolder() const { return m_folder.path(); }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }
    const std::string& error() const { return m_error; }

private:
    bool PrepareFolders();
    bool WriteScript() const;
    std::string Log() const;

    TempFolder m_folder;
    CChildProcess m_session;
    uid_t m_uid = static_cast<uid_t>(-1);
    gid_t m_gid = static_cast<gid_t>(-1);
    std::string m_busAddress;
    std::string m_error;
};
