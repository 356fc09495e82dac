#pragma once

#include "ChildProcess.h"
#include "TempFolder.h"
#include "XvfbServer.h"

#include <string>
#include <sys/types.h>

// A private kwin (KDE's compositor) in a D-Bus session of its own, for the
// life of the object. Its one output is a window of a private X server, where
// kwin draws with whatever renderer it finds (a machine without a GPU leaves
// its own headless output without OpenGL, and so without kwin's screenshot
// interface), so pictures of the output come from that X server. Under root
// it runs as "nobody", in a runtime folder of that user's; its clients run as
// the same user.
class CKwinServer {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    CKwinServer() = default;
    CKwinServer(const CKwinServer&) = delete;
    CKwinServer& operator=(const CKwinServer&) = delete;
    ~CKwinServer();

    // True once kwin's Wayland socket is there (waits up to 15 s); on false
    // error() says why.
    bool Start();
    // Stops the session with kwin, then the X server.
    void Stop();

    // The absolute path of the Wayland socket, a value for WAYLAND_DISPLAY.
    std::string waylandSocket() const { return RuntimeFolder() + "/wayland-test"; }
    // The X server whose screen shows kwin's output at its top left.
    const std::string& screenDisplay() const { return m_screen.display(); }
    std::string RuntimeFolder() const { return m_folder.path() + "/runtime"; }
    const std::string& sharedFolder() const { return m_folder.path(); }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }
    const std::string& error() const { return m_error; }

private:
    bool PrepareFolders();
    bool CopyKwin(std::string& copy);
    std::string Log() const;

    TempFolder m_folder;
    CXvfbServer m_screen;
    CChildProcess m_session;
    uid_t m_uid = static_cast<uid_t>(-1);
    gid_t m_gid = static_cast<gid_t>(-1);
    std::string m_error;
};
