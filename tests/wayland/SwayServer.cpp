/*
 * Runs a headless sway as a child process and talks to it by running swaymsg. Start prepares the
 * folders, writes the config, launches sway and then polls the runtime folder until the sockets
 * exist and an output is reported active. That polling fills in the IPC socket path which every
 * later Message, and so ChangeScale, depends on. The stored setup is shared: it shapes the config,
 * decides whether to wait for an X display, and afterwards holds the current scale.
 */
#include "SwayServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kAnswerTimeoutMs = 10000;
constexpr int kToolTimeoutMs = 5000;
constexpr int kLayoutWidth = 1024;
constexpr int kLayoutHeight = 768;

// The first entry of the folder whose name starts so and ends so; empty when none.
std::string FindEntry(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop, so the caller sees
    // "not there yet".
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The length test keeps the subtraction below from wrapping and stops prefix and suffix
        // from overlapping.
        if (name.rfind(prefix, 0) == 0 && name.size() >= prefix.size() + suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return entry.path().string();
    }
    return {};
}

// A missing or still empty file gives an empty string, which the polling takes as not ready.
std::string FirstLineOf(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

}  // namespace

// Ends sway while m_folder, which holds its sockets and log, still exists.
CSwayServer::~CSwayServer()
{
    Stop();
}

// Nothing between the test and the program: no bar, no borders, no focus
// that follows the pointer, no warps; the one output at the asked scale.
bool CSwayServer::WriteConfig() const
{
    std::ofstream config(m_folder.path() + "/config");
    const int scale = m_setup.scale;
    // The mode grows with the scale so the logical layout stays the same: scale 2 gives 2048x1536,
    // still 1024 x 768 to clients.
    config << "output * resolution " << kLayoutWidth * scale << "x" << kLayoutHeight * scale << " scale " << scale
           << " position 0 0\n"
           << "xwayland " << (m_setup.xwayland ? "enable" : "disable") << "\n"
           << "default_border none\ndefault_floating_border none\n"
           << "focus_follows_mouse no\nmouse_warping none\n"
           << "seat * hide_cursor 0\n";
    // sway's own children learn Xwayland's display; the test reads it from here.
    if (m_setup.xwayland)
        config << "exec echo \"$DISPLAY\" > " << RuntimeFolder() << "/x-display\n";
    // sway may run as another user than the test, so the file must be readable by others.
    return static_cast<bool>(config) && ::chmod((m_folder.path() + "/config").c_str(), 0644) == 0;
}

bool CSwayServer::Start(const SwaySetup& setup)
{
    // Stored first because WriteConfig and WaitUntilAnswering both read it.
    m_setup = setup;
    if (!ToolInstalled("sway") || !ToolInstalled("swaymsg")) {
        m_error = "sway is not installed (scripts/setup installs it)";
        return false;
    }
    if (!PrepareCompositorFolders(m_folder.path(), "sway", m_user, m_error) || !WriteConfig())
        return false;
    ChildLaunch launch;
    launch.argv = {"sway", "--config", m_folder.path() + "/config"};
    launch.environment = {"XDG_RUNTIME_DIR=" + RuntimeFolder(), "HOME=" + m_folder.path(),
                          "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                          "WAYLAND_DISPLAY=", "DISPLAY=",
                          // sway takes a socket path that names nothing yet
                          "SWAYSOCK=" + RuntimeFolder() + "/sway-ipc.sock"};
    launch.outputFile = m_folder.path() + "/sway.log";
    launch.uid = m_user.uid;
    launch.gid = m_user.gid;
    if (!m_sway.Start(launch)) {
        m_error = "sway could not be started";
        return false;
    }
    if (WaitUntilAnswering(kAnswerTimeoutMs))
        return true;
    // Reached both when sway exited early and when time ran out.
    std::ifstream log(launch.outputFile);
    std::ostringstream text;
    text << log.rdbuf();
    m_error = "sway did not answer; its log:\n" + text.str();
    Stop();
    return false;
}

bool CSwayServer::WaitUntilAnswering(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline && m_sway.IsRunning()) {
        // Folder order is unspecified, so the match may be "wayland-1.lock" instead of
        // "wayland-1"; cutting the five characters gives the socket's path either way.
        m_waylandSocket = FindEntry(RuntimeFolder(), "wayland-", "");
        if (m_waylandSocket.size() > 5 && m_waylandSocket.compare(m_waylandSocket.size() - 5, 5, ".lock") == 0)
            m_waylandSocket.erase(m_waylandSocket.size() - 5);
        m_ipcSocket = FindEntry(RuntimeFolder(), "sway-ipc.sock", "");
        if (m_setup.xwayland)
            m_xDisplay = FirstLineOf(RuntimeFolder() + "/x-display");
        std::string outputs;
        // The cheap checks come first, so swaymsg runs only once there is a socket to ask. The
        // deadline is tested between rounds, so a slow swaymsg can overrun it.
        const bool ready = !m_waylandSocket.empty() && !m_ipcSocket.empty() &&
                           (!m_setup.xwayland || !m_xDisplay.empty()) &&
                           Message({"-t", "get_outputs"}, &outputs) == 0 && outputs.find("\"active\": true") != std::string::npos;
        if (ready)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool CSwayServer::ChangeScale(double scale)
{
    // Scale 1.5 gives 1536 x 1152.
    const int width = static_cast<int>(kLayoutWidth * scale), height = static_cast<int>(kLayoutHeight * scale);
    std::ostringstream command;
    command << "output * resolution " << width << "x" << height << " scale " << scale;
    if (Message({command.str()}) != 0)
        return false;
    // The cast drops the fraction: 2.0 equals its whole part and is kept, 1.5 becomes 1, differs,
    // and is recorded as 0.
    const int whole = static_cast<int>(scale);
    m_setup.scale = whole == scale ? whole : 0;
    // The trailing comma keeps 1024 from matching a longer number such as 10240.
    const std::string modeWidth = "\"width\": " + std::to_string(width) + ",";
    // The output's current mode has the width asked for.
    const auto inMode = [&](const std::string& outputs) {
        // Other modes may list the same width, so it counts only between "current_mode" and the
        // next closing brace.
        const std::size_t mode = outputs.find("\"current_mode\"");
        return mode != std::string::npos && outputs.find(modeWidth, mode) < outputs.find('}', mode);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    std::string outputs;
    while (Message({"-t", "get_outputs", "-r"}, &outputs) == 0) {
        if (inMode(outputs))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int CSwayServer::Message(const std::vector<std::string>& args, std::string* output) const
{
    // Naming the socket makes swaymsg reach this sway, whatever SWAYSOCK the test inherited.
    std::vector<std::string> argv{"swaymsg", "--socket", m_ipcSocket};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv, kToolTimeoutMs, output);
}

// The destructor calls this again after a failed Start or an explicit Stop, so stopping an already
// stopped child must stay harmless.
void CSwayServer::Stop()
{
    m_sway.Stop();
}
