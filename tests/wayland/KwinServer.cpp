/*
 * Brings up a nested compositor in layers: folders, a copy of the program, an X server to draw on,
 * then a D-Bus session that runs kwin. Each step depends on the one before, and the first to fail
 * leaves its reason in m_error. Start returns only when the Wayland socket exists or the attempt
 * has been given up, and Stop takes the layers down in reverse.
 */
#include "KwinServer.h"

#include "CompositorFolders.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kAnswerTimeoutMs = 15000;

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    // Empty PATH entries, which a shell would read as the current folder, are skipped; the first
    // executable match wins.
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

}  // namespace

CKwinServer::~CKwinServer()
{
    Stop();
}

bool CKwinServer::PrepareFolders()
{
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            m_error = "kwin is not run as root here, and there is no user \"nobody\"";
            return false;
        }
        // Both ids stay at -1 when not root, which leaves the owner of the folder and the user of
        // the launch unchanged.
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
    }
    const std::string runtime = RuntimeFolder();
    // The shared folder is opened for others to read and enter, while the runtime folder stays its
    // owner's alone. It is made first and given away after, since kwin runs as that other user.
    if (m_folder.path().empty() || ::chmod(m_folder.path().c_str(), 0755) != 0 ||
        ::mkdir(runtime.c_str(), 0700) != 0 ||
        (m_uid != static_cast<uid_t>(-1) && ::chown(runtime.c_str(), m_uid, m_gid) != 0)) {
        m_error = "cannot prepare kwin's runtime folder";
        return false;
    }
    return true;
}

// Debian's kwin_wayland carries a file capability (to raise its scheduling
// limits) that a process without it in its bounding set, as in a container,
// may not execute; a plain copy has none and runs as any other program.
bool CKwinServer::CopyKwin(std::string& copy)
{
    const std::string installed = FindOnPath("kwin_wayland");
    copy = m_folder.path() + "/kwin_wayland";
    std::error_code error;
    std::filesystem::copy_file(installed, copy, std::filesystem::copy_options::overwrite_existing, error);
    // The mode is set explicitly so that the user kwin runs as may execute the copy.
    if (installed.empty() || error || ::chmod(copy.c_str(), 0755) != 0) {
        m_error = "cannot copy kwin_wayland";
        return false;
    }
    return true;
}

bool CKwinServer::Start()
{
    // Checked before anything is created, so a missing tool is reported by name and not as a later
    // timeout.
    for (const char* tool : {"kwin_wayland", "dbus-run-session", "Xvfb", "import"}) {
        if (!ToolInstalled(tool)) {
            m_error = std::string(tool) + " is not installed (scripts/setup installs it)";
            return false;
        }
    }
    std::string kwin;
    if (!PrepareFolders() || !CopyKwin(kwin))
        return false;
    // The X server must be up first, because its display name goes into kwin's arguments and
    // environment.
    if (!m_screen.Start()) {
        m_error = "no X server for kwin's output: " + m_screen.error();
        return false;
    }
    ChildLaunch launch;
    launch.argv = {"dbus-run-session", "--", kwin, "--x11-display", m_screen.display(), "--socket", "wayland-test",
                   "--width", std::to_string(kWidth), "--height", std::to_string(kHeight), "--no-lockscreen"};
    // Its restricted interfaces (fake input, window management) answer any client.
    launch.environment = {"XDG_RUNTIME_DIR=" + RuntimeFolder(), "HOME=" + m_folder.path(),
                          "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1", "DISPLAY=" + m_screen.display(),
                          "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "XDG_SESSION_TYPE=", "QT_QPA_PLATFORM="};
    launch.outputFile = m_folder.path() + "/kwin.log";
    launch.uid = m_uid;
    launch.gid = m_gid;
    if (!m_session.Start(launch)) {
        m_error = "dbus-run-session could not be started";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    // Polls every 50 ms and stops early if the session has ended, so a kwin that dies at once does
    // not cost the full wait.
    while (std::chrono::steady_clock::now() < deadline && m_session.IsRunning()) {
        struct stat socket {};
        // This tells only that the socket's path exists; no connection is tried.
        if (::stat(waylandSocket().c_str(), &socket) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The log goes into the message before the session is stopped, so it shows how far kwin got.
    m_error = "kwin did not come up; its log:\n" + Log();
    Stop();
    return false;
}

std::string CKwinServer::Log() const
{
    std::ifstream log(m_folder.path() + "/kwin.log");
    std::ostringstream text;
    // A log that is absent or empty gives an empty string.
    text << log.rdbuf();
    return text.str();
}

void CKwinServer::Stop()
{
    // kwin goes before the X server it draws on. A failed Start calls this and the destructor
    // calls it again, so stopping must stand being repeated.
    StopSessionGroup(m_session);
    m_screen.Stop();
}
