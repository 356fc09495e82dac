#include "SwayDesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <regex>
#include <unistd.h>

namespace {

constexpr int kToolTimeoutMs = 5000;
// The pointer's picture lies at the hot spot's lower right, 24 logical pixels
// wide in the default theme; the box leaves room round it.
constexpr int kPointerBox = 32;
constexpr int kPointerMargin = 2;
// Where the pointer is, a picture shows no colour of the graph.
constexpr Rgb kPointerMask{7, 7, 7};

WindowGeometry RectOf(const QJsonObject& node, const char* field)
{
    // A node without the field gives a rectangle of zeros, because Qt turns a missing value into
    // an empty object and each missing number into 0.
    const QJsonObject rect = node.value(field).toObject();
    return {rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
            rect.value("height").toInt()};
}

// Every window of the tree, floating ones included, in the tree's order.
void CollectWindows(const QJsonObject& node, bool floating, std::vector<SwayWindow>& windows)
{
    const QString type = node.value("type").toString();
    // Containers that merely group others have the type "con" too; the pid is what tells a node
    // that holds a window.
    if ((type == "con" || type == "floating_con") && node.contains("pid")) {
        SwayWindow window;
        window.id = static_cast<WindowId>(node.value("id").toInteger());
        window.name = node.value("name").toString().toStdString();
        window.appId = node.value("app_id").toString().toStdString();
        window.shell = node.value("shell").toString().toStdString();
        window.pid = static_cast<pid_t>(node.value("pid").toInteger());
        window.visible = node.value("visible").toBool();
        window.floating = floating;
        // The window where its container places it, at the size it drew
        // itself: a container sway resizes may frame a window that keeps its size.
        const WindowGeometry container = RectOf(node, "rect");
        const WindowGeometry inner = RectOf(node, "window_rect");
        const WindowGeometry drawn = RectOf(node, "geometry");
        // A container at 100,50 with an inner offset of 2,20 and a drawn size of 640 x 480 gives
        // 102,70 and 640 x 480; the container's own size is left out.
        window.rect = {container.x + inner.x, container.y + inner.y, drawn.width, drawn.height};
        windows.push_back(window);
    }
    for (const QJsonValue child : node.value("nodes").toArray())
        CollectWindows(child.toObject(), floating, windows);
    // From here down all descendants count as floating, since the loop over "nodes" hands the flag
    // on unchanged.
    for (const QJsonValue child : node.value("floating_nodes").toArray())
        CollectWindows(child.toObject(), true, windows);
}

}  // namespace

CSwayDesktop::CSwayDesktop(const CSwayServer& server, std::string clientPlatform)
    : m_server(server), m_clientPlatform(std::move(clientPlatform))
{
}

CSwayDesktop::~CSwayDesktop() = default;

bool CSwayDesktop::Start(std::string& error)
{
    ChildLaunch launch;
    launch.argv = {OSTREL2_WAYLAND_INPUT_PATH};
    launch.environment = {"WAYLAND_DISPLAY=" + m_server.waylandSocket()};
    launch.outputFile = m_server.sharedFolder() + "/input.log";
    if (m_input.Start(launch) != "ready") {
        error = "the input client did not start (see " + launch.outputFile + ")";
        return false;
    }
    return FollowScale();
}

// The pointer is placed in the output's own pixels, and starts in a corner
// away from any window.
bool CSwayDesktop::FollowScale()
{
    const int scale = m_server.scale();
    return scale > 0 && m_input.Ask("extent " + std::to_string(1024 * scale) + " " + std::to_string(768 * scale)) &&
           MoveMouse(1024 * scale - 1, 768 * scale - 1);
}

std::vector<std::string> CSwayDesktop::ClientEnvironment() const
{
    // Without Xwayland the program finds no X server, as on such a session.
    std::vector<std::string> environment{"WAYLAND_DISPLAY=" + m_server.waylandSocket(),
                                         "DISPLAY=" + m_server.xDisplay(), "XDG_SESSION_TYPE=wayland"};
    if (!m_clientPlatform.empty())
        environment.push_back("QT_QPA_PLATFORM=" + m_clientPlatform);
    return environment;
}

std::vector<SwayWindow> CSwayDesktop::Windows() const
{
    std::string tree;
    // To callers, a swaymsg that failed looks the same as a desktop without windows.
    if (m_server.Message({"-t", "get_tree"}, &tree) != 0)
        return {};
    std::vector<SwayWindow> windows;
    CollectWindows(QJsonDocument::fromJson(QByteArray::fromStdString(tree)).object(), false, windows);
    return windows;
}

std::optional<SwayWindow> CSwayDesktop::Window(WindowId window) const
{
    // The tree is fetched anew, so a window closed since its id was taken gives nullopt.
    for (const SwayWindow& found : Windows())
        if (found.id == window)
            return found;
    return std::nullopt;
}

std::vector<WindowId> CSwayDesktop::FindWindows(const std::string& nameRegex, bool onlyVisible) const
{
    // The pattern may match anywhere in the title unless it is anchored, as "^About Ostrel" is. A
    // malformed one makes the constructor throw std::regex_error.
    const std::regex pattern(nameRegex, std::regex::extended);
    std::vector<WindowId> ids;
    for (const SwayWindow& window : Windows())
        if ((window.visible || !onlyVisible) && std::regex_search(window.name, pattern))
            ids.push_back(window.id);
    return ids;
}

std::vector<WindowId> CSwayDesktop::VisibleWindowsOf(pid_t pid) const
{
    std::vector<WindowId> ids;
    for (const SwayWindow& window : Windows())
        if (window.visible && window.pid == pid)
            ids.push_back(window.id);
    return ids;
}

std::optional<WindowGeometry> CSwayDesktop::Geometry(WindowId window) const
{
    const std::optional<SwayWindow> found = Window(window);
    if (!found)
        return std::nullopt;
    // At scale 2 a window at 102,70 of 640 x 480 becomes 204,140 of 1280 x 960, which fits the
    // pixels of Capture and MoveMouse.
    const int s = m_server.scale();
    return WindowGeometry{found->rect.x * s, found->rect.y * s, found->rect.width * s, found->rect.height * s};
}

bool CSwayDesktop::Command(WindowId window, const std::string& command) const
{
    return m_server.Message({"[con_id=" + std::to_string(window) + "]", command}) == 0;
}

bool CSwayDesktop::Focus(WindowId window) const
{
    return Command(window, "focus");
}

bool CSwayDesktop::PressKeys(const std::vector<std::string>& keys) const
{
    std::string line = "key";
    for (const std::string& key : keys)
        line += " " + key;
    return m_input.Ask(line);
}

bool CSwayDesktop::MoveMouse(int x, int y) const
{
    // A hand's pointer reaches its place in steps: one jump would only enter
    // a window, and a client hears a motion over it only from the next step.
    const int before = x > 0 ? x - 1 : x + 1;
    if (!m_input.Ask("move " + std::to_string(before) + " " + std::to_string(y)) ||
        !m_input.Ask("move " + std::to_string(x) + " " + std::to_string(y)))
        return false;
    m_pointerX = x;
    m_pointerY = y;
    return true;
}

std::optional<CScreenshot> CSwayDesktop::Capture() const
{
    std::string bytes;
    if (RunTool({"grim", "-t", "ppm", "-"}, kToolTimeoutMs, &bytes, {"WAYLAND_DISPLAY=" + m_server.waylandSocket()}) != 0)
        return std::nullopt;
    CScreenshot shot;
    if (!shot.ParsePpm(bytes))
        return std::nullopt;
    if (m_pointerX >= 0) {
        // With the pointer at 500,262 and scale 2, the masked box starts at 496,258 and is 64
        // pixels wide and high.
        const int s = m_server.scale();
        shot.Fill(m_pointerX - kPointerMargin * s, m_pointerY - kPointerMargin * s, kPointerBox * s, kPointerBox * s,
                  kPointerMask);
    }
    return shot;
}
