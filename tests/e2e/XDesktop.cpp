/*
 * Finds windows, sends keys and pointer moves, and takes pictures on one X display by running the
 * command line tools xdotool and import as child processes. Each query parses the text or image a
 * tool writes to stdout; nothing is cached, so a window id or geometry can be out of date by the
 * time it is used. The display's name goes into each tool's environment, so this process's own
 * DISPLAY need not name the same server.
 */
#include "XDesktop.h"

#include "ChildProcess.h"

#include <chrono>
#include <sstream>
#include <thread>

namespace {

constexpr int kToolTimeoutMs = 5000;
// Counts against the tool's time limit: at 60 ms a key, some 80 keys in one PressKeys call use up
// the 5000 ms.
constexpr int kKeyDelayMs = 60;

std::vector<WindowId> ParseWindowIds(const std::string& text)
{
    std::vector<WindowId> ids;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        try {
            // An empty or non-numeric line makes stoul throw, and so does a number too large for
            // unsigned long.
            ids.push_back(std::stoul(line));
        } catch (...) {
            // xdotool prints nothing else on stdout; a stray line is skipped
        }
    }
    return ids;
}

}  // namespace

std::vector<std::string> CXDesktop::ClientEnvironment() const
{
    std::vector<std::string> environment{"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb"};
    // Only programs started with this environment are scaled; xdotool's coordinates and sizes stay
    // in the screen's own pixels.
    if (m_scale != 1)
        environment.push_back("QT_SCALE_FACTOR=" + std::to_string(m_scale));
    return environment;
}

int CXDesktop::Xdotool(const std::vector<std::string>& args, std::string* output) const
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv, kToolTimeoutMs, output, {"DISPLAY=" + m_display});
}

std::vector<WindowId> CXDesktop::FindWindows(const std::string& nameRegex, bool onlyVisible) const
{
    std::vector<std::string> args{"search"};
    if (onlyVisible)
        args.push_back("--onlyvisible");
    args.insert(args.end(), {"--name", nameRegex});
    std::string output;
    Xdotool(args, &output);  // exit status 1 just means no match
    return ParseWindowIds(output);
}

std::vector<WindowId> CXDesktop::VisibleWindowsOf(pid_t pid) const
{
    std::string output;
    // The status is dropped here too, so an empty list means either no visible window or a failed
    // search.
    Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}, &output);
    return ParseWindowIds(output);
}

std::optional<WindowGeometry> CXDesktop::Geometry(WindowId window) const
{
    std::string output;
    if (Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}, &output) != 0)
        return std::nullopt;
    WindowGeometry geometry;
    int fieldsFound = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        // For "WIDTH=640" the name is "WIDTH" and the number is read from just after the sign,
        // giving 640.
        const int value = std::atoi(line.c_str() + equals + 1);
        int* field = name == "X" ? &geometry.x : name == "Y" ? &geometry.y : name == "WIDTH" ? &geometry.width
                   : name == "HEIGHT" ? &geometry.height : nullptr;
        if (field) {
            *field = value;
            ++fieldsFound;
        }
    }
    // The output also has lines such as WINDOW and SCREEN, which are not counted; a partly filled
    // geometry is never returned.
    if (fieldsFound != 4)
        return std::nullopt;
    return geometry;
}

bool CXDesktop::Focus(WindowId window) const
{
    // --sync waits until the window really has the focus, so keys pressed next go to it.
    return Xdotool({"windowfocus", "--sync", std::to_string(window)}) == 0;
}

bool CXDesktop::PressKeys(const std::vector<std::string>& keys) const
{
    std::vector<std::string> args{"key", "--delay", std::to_string(kKeyDelayMs)};
    args.insert(args.end(), keys.begin(), keys.end());
    return Xdotool(args) == 0;
}

bool CXDesktop::PointerIsAt(int x, int y) const
{
    std::string output;
    if (Xdotool({"getmouselocation", "--shell"}, &output) != 0)
        return false;
    // The newline ends the number: without it, a search for X=10 would also match X=100.
    return output.find("X=" + std::to_string(x) + "\n") != std::string::npos &&
           output.find("Y=" + std::to_string(y) + "\n") != std::string::npos;
}

bool CXDesktop::MoveMouse(int x, int y) const
{
    // --sync waits for the pointer to move, which it never does when it is there already.
    if (PointerIsAt(x, y))
        return true;
    return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}) == 0;
}

std::optional<CScreenshot> CXDesktop::Capture() const
{
    std::string bytes;
    // Depth 8 asks for one byte per colour channel, and "ppm:-" writes the picture of the whole
    // root window to stdout.
    if (RunTool({"import", "-window", "root", "-depth", "8", "ppm:-"}, kToolTimeoutMs, &bytes,
                {"DISPLAY=" + m_display}) != 0)
        return std::nullopt;
    CScreenshot shot;
    if (!shot.ParsePpm(bytes))
        return std::nullopt;
    return shot;
}
