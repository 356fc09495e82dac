#include "MutterServer.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kAnswerTimeoutMs = 15000;

}  // namespace

CMutterServer::~CMutterServer()
{
    Stop();
}

bool CMutterServer::PrepareFolders()
{
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            m_error = "mutter is not run as root here, and there is no user \"nobody\"";
            return false;
        }
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
    }
    const std::string runtime = RuntimeFolder();
    if (m_folder.path().empty() || ::chmod(m_folder.path().c_str(), 0755) != 0 ||
        ::mkdir(runtime.c_str(), 0700) != 0 ||
        (m_uid != static_cast<uid_t>(-1) && ::chown(runtime.c_str(), m_uid, m_gid) != 0)) {
        m_error = "cannot prepare mutter's runtime folder";
        return false;
    }
    return true;
}

// Run by dbus-run-session: tells the test its bus, then starts the media
// server and mutter on it; mutter's end ends the session.
bool CMutterServer::WriteScript() const
{
    const std::string path = m_folder.path() + "/session.sh";
    std::ofstream script(path);
    script << "echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$XDG_RUNTIME_DIR/bus-address.new\"\n"
           << "mv \"$XDG_RUNTIME_DIR/bus-address.new\" \"$XDG_RUNTIME_DIR/bus-address\"\n"
           << "pipewire &\nwireplumber &\n"
           << "exec mutter --wayland --headless --no-x11 --virtual-monitor " << kWidth << "x" << kHeight
           << " --wayland-display=wayland-test\n";
    return static_cast<bool>(script) && ::chmod(path.c_str(), 0644) == 0;
}

bool CMutterServer::Start()
{
    for (const char* tool : {"mutter", "dbus-run-session", "pipewire", "wireplumber", "gst-launch-1.0"}) {
        if (!ToolInstalled(tool)) {
            m_error = std::string(tool) + " is not installed (scripts/setup installs it)";
            return false;
        }
    }
    if (!PrepareFolders() || !WriteScript())
        return false;
    ChildLaunch launch;
    launch.argv = {"dbus-run-session", "--", "sh", m_folder.path() + "/session.sh"};
    launch.environment = {"XDG_RUNTIME_DIR=" + RuntimeFolder(), "HOME=" + m_folder.path(),
                          "WAYLAND_DISPLAY=", "DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "XDG_SESSION_TYPE="};
    launch.outputFile = m_folder.path() + "/mutter.log";
    launch.uid = m_uid;
    launch.gid = m_gid;
    if (!m_session.Start(launch)) {
        m_error = "dbus-run-session could not be started";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline && m_session.IsRunning()) {
        std::ifstream address(RuntimeFolder() + "/bus-address");
        std::getline(address, m_busAddress);
        struct stat socket {};
        if (!m_busAddress.empty() && ::stat(waylandSocket().c_str(), &socket) == 0 &&
            ::stat((RuntimeFolder() + "/pipewire-0").c_str(), &socket) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_error = "mutter did not come up; its log:\n" + Log();
    Stop();
    return false;
}

std::string CMutterServer::Log() const
{
    std::ifstream log(m_folder.path() + "/mutter.log");
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

void CMutterServer::Stop()
{
    // The session's children share its process group: none outlives it.
    if (m_session.pid() > 0 && m_session.IsRunning())
        ::killpg(m_session.pid(), SIGTERM);
    m_session.Stop();
    if (m_session.pid() > 0)
        ::killpg(m_session.pid(), SIGKILL);
}
