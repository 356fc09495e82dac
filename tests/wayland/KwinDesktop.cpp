/*
 * Turns desktop operations into one-line commands for an input client that runs as the
 * compositor's user, and reads its answers up to a closing "ok". Window queries ask for a fresh
 * list each time and filter it here, so nothing about windows is cached between calls. Pictures
 * take another path, straight from the X server. Start must succeed before any command can be
 * answered.
 */
#include "KwinDesktop.h"

#include <regex>
#include <sstream>
#include <unistd.h>

// The server is kept by reference and must outlive this object; its display name is read here, so
// the server should be up by now.
CKwinDesktop::CKwinDesktop(const CKwinServer& server) : m_server(server), m_screen(server.screenDisplay()) {}

CKwinDesktop::~CKwinDesktop() = default;

bool CKwinDesktop::Start(std::string& error)
{
    ChildLaunch launch;
    launch.argv = {CopyForUser(OSTREL2_KWIN_INPUT_PATH, m_server.sharedFolder())};
    launch.environment = {"WAYLAND_DISPLAY=" + m_server.waylandSocket(), "XDG_RUNTIME_DIR=" + m_server.RuntimeFolder()};
    launch.outputFile = m_server.sharedFolder() + "/input.log";
    launch.uid = m_server.uid();
    launch.gid = m_server.gid();
    // An empty path means the copy failed, and then nothing is launched. No greeting compares
    // unequal to "ready", as a wrong one does.
    if (launch.argv[0].empty() || m_input.Start(launch) != "ready") {
        error = "the input client did not start (see " + launch.outputFile + ")";
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> CKwinDesktop::Ask(const std::string& line) const
{
    if (!m_input.Send(line))
        return std::nullopt;
    std::vector<std::string> answer;
    // Lines are collected until "ok". An "error" line, or no further line, discards what was
    // gathered, so a caller never gets part of an answer.
    for (std::optional<std::string> reply; (reply = m_input.Reply());) {
        if (*reply == "ok")
            return answer;
        if (reply->rfind("error", 0) == 0)
            return std::nullopt;
        answer.push_back(*reply);
    }
    return std::nullopt;
}

std::vector<CKwinDesktop::KwinWindow> CKwinDesktop::Windows() const
{
    std::vector<KwinWindow> windows;
    const std::optional<std::vector<std::string>> lines = Ask("windows");
    // A failed query gives an empty list, which callers cannot tell from a desktop without
    // windows.
    for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
        std::istringstream words(line);
        std::string verb;
        KwinWindow window;
        WindowGeometry& at = window.geometry;
        // For example "window 7 1234 10 20 400 300 My plot" gives id 7, pid 1234, position 10,20
        // and size 400 by 300; a line with a missing or malformed number is skipped.
        words >> verb >> window.id >> window.pid >> at.x >> at.y >> at.width >> at.height;
        if (verb != "window" || !words)
            continue;
        // The title is the rest of the line, so it may contain spaces. A window without one is
        // still listed, as the stream is not checked again.
        std::getline(words >> std::ws, window.title);
        windows.push_back(window);
    }
    return windows;
}

std::vector<std::string> CKwinDesktop::ClientEnvironment() const
{
    return {"WAYLAND_DISPLAY=" + m_server.waylandSocket(), "DISPLAY=", "XDG_SESSION_TYPE=wayland",
            "QT_QPA_PLATFORM=wayland"};
}

// kwin lists mapped windows alone: each one it names is visible.
std::vector<WindowId> CKwinDesktop::FindWindows(const std::string& nameRegex, bool) const
{
    // An extended POSIX pattern that may match any part of the title; a malformed one throws
    // std::regex_error.
    const std::regex pattern(nameRegex, std::regex::extended);
    std::vector<WindowId> ids;
    for (const KwinWindow& window : Windows())
        if (std::regex_search(window.title, pattern))
            ids.push_back(window.id);
    return ids;
}

std::vector<WindowId> CKwinDesktop::VisibleWindowsOf(pid_t pid) const
{
    std::vector<WindowId> ids;
    for (const KwinWindow& window : Windows())
        if (window.pid == pid)
            ids.push_back(window.id);
    return ids;
}

std::optional<WindowGeometry> CKwinDesktop::Geometry(WindowId window) const
{
    for (const KwinWindow& known : Windows())
        if (known.id == window)
            return known.geometry;
    return std::nullopt;
}

bool CKwinDesktop::Focus(WindowId window) const
{
    return Ask("focus " + std::to_string(window)).has_value();
}

bool CKwinDesktop::PressKeys(const std::vector<std::string>& keys) const
{
    // Keys go in one command in the order given: {"a", "b"} becomes "key a b".
    std::string line = "key";
    for (const std::string& key : keys)
        line += " " + key;
    return Ask(line).has_value();
}

bool CKwinDesktop::MoveMouse(int x, int y) const
{
    return Ask("move " + std::to_string(x) + " " + std::to_string(y)).has_value();
}

// kwin's output is the X server's whole screen, of the same size.
std::optional<CScreenshot> CKwinDesktop::Capture() const
{
    return m_screen.Capture();
}
