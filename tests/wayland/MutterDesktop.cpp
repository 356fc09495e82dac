#include "MutterDesktop.h"

#include "GraphPicture.h"
#include "ScreenBoxes.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kCaptureTimeoutMs = 10000;  // a loaded machine starts a reader slowly
constexpr WindowId kScreen = 1;
constexpr int kStepMs = 100;
constexpr int kStepApartMs = 100;
// Where the pointer waits while a picture is taken: the screen's lower right.
constexpr int kParkX = CMutterServer::kWidth - 2;
constexpr int kParkY = CMutterServer::kHeight - 2;
// The pointer's picture lies at the hot spot's lower right; the box leaves room round it.
constexpr int kPointerBox = 32;
constexpr int kPointerMargin = 2;
constexpr Rgb kPointerMask{7, 7, 7};

// The program's window is on the screen when the box of the graph's green
// has the plot's size at the scale: its grid lines span 624 x 248 logical
// pixels, its trace 640 x 256 at most.
bool PlotShown(const ScreenBox& plot, double scale)
{
    const auto within = [scale](int pixels, int least, int most) {
        return pixels >= least * scale - 2 && pixels <= most * scale + 2;
    };
    return within(plot.width(), 624, graph::kColumns) && within(plot.height(), 248, graph::kBottomRow + 1);
}

}  // namespace

CMutterDesktop::CMutterDesktop(const CMutterServer& server) : m_server(server) {}

CMutterDesktop::~CMutterDesktop() = default;

bool CMutterDesktop::Start(std::string& error)
{
    ChildLaunch launch;
    launch.argv = {CopyForUser(OSTREL2_MUTTER_INPUT_PATH, m_server.sharedFolder())};
    launch.environment = {"DBUS_SESSION_BUS_ADDRESS=" + m_server.busAddress(),
                          "XDG_RUNTIME_DIR=" + m_server.RuntimeFolder()};
    launch.outputFile = m_server.sharedFolder() + "/input.log";
    launch.uid = m_server.uid();
    launch.gid = m_server.gid();
    const std::optional<std::string> greeting = launch.argv[0].empty() ? std::nullopt : m_input.Start(launch);
    if (!greeting || greeting->rfind("ready ", 0) != 0) {
        error = "the input client did not start (see " + launch.outputFile + ")";
        return false;
    }
    m_node = greeting->substr(6);
    return true;
}

std::vector<std::string> CMutterDesktop::ClientEnvironment() const
{
    return {"WAYLAND_DISPLAY=" + m_server.waylandSocket(), "DISPLAY=", "XDG_SESSION_TYPE=wayland",
            "QT_QPA_PLATFORM=wayland"};
}

// The input client's session ends with the change, and its next one casts
// the screen on a stream of its own.
bool CMutterDesktop::ChangeScale(double scale)
{
    if (!m_input.Send("scale " + std::to_string(scale)))
        return false;
    const std::optional<std::string> reply = m_input.Reply();
    if (!reply || reply->rfind("ok ", 0) != 0)
        return false;
    m_node = reply->substr(3);
    m_scale = scale;
    return true;
}

int CMutterDesktop::wholeScale() const
{
    const int whole = static_cast<int>(m_scale);
    return whole == m_scale ? whole : 0;
}

std::vector<WindowId> CMutterDesktop::FindWindows(const std::string&, bool) const
{
    const std::optional<CScreenshot> shot = Capture();
    if (shot && PlotShown(PlotBox(*shot), m_scale))
        return {kScreen};
    return {};
}

std::vector<WindowId> CMutterDesktop::VisibleWindowsOf(pid_t) const
{
    return {};
}

// A box from the grid's first line, on the left, and two cells above it: the
// search for the view's corner starts there.
std::optional<WindowGeometry> CMutterDesktop::Geometry(WindowId window) const
{
    const std::optional<CScreenshot> shot = window == kScreen ? Capture() : std::nullopt;
    const ScreenBox plot = shot ? PlotBox(*shot) : ScreenBox{};
    if (plot.Empty())
        return std::nullopt;
    const int above = static_cast<int>(std::ceil(2 * graph::kCell * m_scale));
    return WindowGeometry{plot.left, std::max(0, plot.top - above), plot.width(), plot.height() + above};
}

// mutter gives the keyboard to the newest window by itself.
bool CMutterDesktop::Focus(WindowId) const
{
    return true;
}

bool CMutterDesktop::PressKeys(const std::vector<std::string>& keys) const
{
    std::string line = "key";
    for (const std::string& key : keys)
        line += " " + key;
    return m_input.Ask(line);
}

// As a hand's pointer, in two steps a while apart: mutter 48 at times lets a
// client hear nothing of a jump into its window, nor of a second step close
// behind it.
bool CMutterDesktop::MoveMouse(int x, int y) const
{
    const int before = x > 0 ? x - 1 : x + 1;
    if (!m_input.Ask("move " + std::to_string(before) + " " + std::to_string(y)))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepApartMs));
    if (!m_input.Ask("move " + std::to_string(x) + " " + std::to_string(y)))
        return false;
    m_pointerX = x;
    m_pointerY = y;
    return true;
}

// One frame of the stream as packed RGB, given the header of a PPM. mutter
// sends a frame on damage alone, and a new reader gets none of the past, so
// the pointer steps in the screen's corner, away from the program, until one
// comes; its box is masked.
std::optional<CScreenshot> CMutterDesktop::Capture() const
{
    constexpr std::size_t kSize = std::size_t{CMutterServer::kWidth} * CMutterServer::kHeight * 3;
    int frame[2];
    if (m_node.empty() || ::pipe2(frame, O_CLOEXEC) != 0)
        return std::nullopt;
    ChildLaunch launch;
    launch.argv = {"gst-launch-1.0", "-q", "pipewiresrc", "path=" + m_node, "num-buffers=1", "!", "videoconvert",
                   "!", "video/x-raw,format=RGB", "!", "fdsink", "fd=1"};
    launch.environment = {"XDG_RUNTIME_DIR=" + m_server.RuntimeFolder()};
    launch.stdoutFd = frame[1];
    CChildProcess reader;
    const bool started = reader.Start(launch);
    ::close(frame[1]);
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCaptureTimeoutMs);
    PipeEnd end = PipeEnd::TimedOut;
    for (int step = 0; started && end == PipeEnd::TimedOut && std::chrono::steady_clock::now() < deadline; ++step) {
        end = ReadPipe(frame[0], kStepMs, bytes, [&](const std::string& text) { return text.size() >= kSize; });
        if (end == PipeEnd::TimedOut && bytes.empty() && !MoveMouse(kParkX - step % 2, kParkY))
            break;
    }
    ::close(frame[0]);
    reader.Stop();
    if (bytes.size() != kSize)
        return std::nullopt;
    CScreenshot shot;
    const std::string header =
        "P6\n" + std::to_string(CMutterServer::kWidth) + " " + std::to_string(CMutterServer::kHeight) + "\n255\n";
    if (!shot.ParsePpm(header + bytes))
        return std::nullopt;
    if (m_pointerX >= 0) {
        const int s = static_cast<int>(std::ceil(m_scale));
        shot.Fill(m_pointerX - kPointerMargin * s, m_pointerY - kPointerMargin * s, kPointerBox * s, kPointerBox * s,
                  kPointerMask);
    }
    return shot;
}
