/*
 * Runs mutter, PipeWire and WirePlumber inside one D-Bus session and reports when clients can use
 * them. Start prepares the folders, writes the session script and mutter's settings into them,
 * launches the script under dbus-run-session, then polls for the files that show each part is up.
 * The script passes the bus address back through a file in the runtime folder, as the bus exists
 * only once the session runs. Stop ends the whole session, and a failed wait calls it too, after
 * reading the log.
 */
#include "MutterServer.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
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

// mutter's settings from a key file in its HOME, so that no dconf of the
// machine's is read or written.
bool CMutterServer::WriteSettings(bool fractionalScales) const
{
    std::error_code error;
    const std::string folder = m_folder.path() + "/.config/glib-2.0/settings";
    std::filesystem::create_directories(folder, error);
    std::ofstream settings(folder + "/keyfile");
    settings << "[org/gnome/mutter]\nexperimental-features="
             << (fractionalScales ? "['scale-monitor-framebuffer']" : "@as []") << "\n";
    // Folder creation reports nothing itself: without the folder the file does not open, and the
    // stream is in a failed state here.
    if (!settings)
        return false;
    settings.close();
    // mutter's user reads it, and may write its own beside it.
    for (const char* path : {"/.config", "/.config/glib-2.0", "/.config/glib-2.0/settings"})
        if (m_user.uid != static_cast<uid_t>(-1) && ::chown((m_folder.path() + path).c_str(), m_user.uid, m_user.gid) != 0)
            return false;
    return ::chmod((folder + "/keyfile").c_str(), 0644) == 0;
}

// Run by dbus-run-session: tells the test its bus, then starts the media
// server and mutter on it; mutter's end ends the session.
bool CMutterServer::WriteScript() const
{
    const std::string path = m_folder.path() + "/session.sh";
    std::ofstream script(path);
    // The address is written under another name and then moved, so the polling in Start never
    // reads half a line. exec puts mutter in the shell's place, so dbus-run-session waits for
    // mutter itself.
    script << "echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$XDG_RUNTIME_DIR/bus-address.new\"\n"
           << "mv \"$XDG_RUNTIME_DIR/bus-address.new\" \"$XDG_RUNTIME_DIR/bus-address\"\n"
           << "pipewire &\nwireplumber &\n"
           << "exec mutter --wayland --headless --no-x11 --virtual-monitor " << kWidth << "x" << kHeight
           << " --wayland-display=wayland-test\n";
    return static_cast<bool>(script) && ::chmod(path.c_str(), 0644) == 0;
}

bool CMutterServer::Start(bool fractionalScales)
{
    for (const char* tool : {"mutter", "dbus-run-session", "pipewire", "wireplumber", "gst-launch-1.0"}) {
        if (!ToolInstalled(tool)) {
            m_error = std::string(tool) + " is not installed (scripts/setup installs it)";
            return false;
        }
    }
    // The order matters: the folders come first, and WriteSettings gives its own folders to the
    // user chosen there.
    if (!PrepareCompositorFolders(m_folder.path(), "mutter", m_user, m_error) || !WriteScript() ||
        !WriteSettings(fractionalScales))
        return false;
    ChildLaunch launch;
    launch.argv = {"dbus-run-session", "--", "sh", m_folder.path() + "/session.sh"};
    // HOME leads to the key file from WriteSettings; with XDG_CONFIG_HOME empty, GLib falls back
    // to .config under HOME. The empty display and bus values keep the session off the desktop the
    // test was started from.
    launch.environment = {"XDG_RUNTIME_DIR=" + RuntimeFolder(), "HOME=" + m_folder.path(),
                          "WAYLAND_DISPLAY=", "DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "XDG_SESSION_TYPE=",
                          "GSETTINGS_BACKEND=keyfile", "XDG_CONFIG_HOME="};
    launch.outputFile = m_folder.path() + "/mutter.log";
    launch.uid = m_user.uid;
    launch.gid = m_user.gid;
    if (!m_session.Start(launch)) {
        m_error = "dbus-run-session could not be started";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    // Looks every 50 ms, about 300 times at most in 15 s, and gives up early if the session ends.
    while (std::chrono::steady_clock::now() < deadline && m_session.IsRunning()) {
        std::ifstream address(RuntimeFolder() + "/bus-address");
        std::getline(address, m_busAddress);
        struct stat socket {};
        // All three are needed: the input client uses the bus, the program the Wayland socket, and
        // the screen's pictures come through PipeWire's socket.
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

// Runs again from the destructor after an explicit call, so it has to bear a session that is
// already stopped.
void CMutterServer::Stop()
{
    StopSessionGroup(m_session);
}
