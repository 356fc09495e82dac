#include "framework/app/GuiStart_p.h"

#include "base/TerminalReport.h"
#include "framework/platform/wayland/WaylandDisplay_p.h"
#include "framework/platform/xcb/XDisplay_p.h"
#include "framework/windows/LoggingCategories_p.h"

#include <QVersionNumber>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

// The first thing the platform plugin said while it failed: it names what
// is missing (the display it could not reach, the plugin not found).
std::string g_platformComplaint;

[[noreturn]] void CannotOpenWindows(const std::string& reason)
{
    Report("cannot open a window: " + reason);
    _exit(1);  // Qt is half made: nothing of it may run at exit
}

bool g_starting = false;  // while the application object is being made

// While Qt starts, the platform's complaints are held back: the first one
// names why there can be no window, and it is said once, in one line.
bool HeldBackWhileStarting(QtMsgType type, const QMessageLogContext& context, const std::string& text)
{
    if (type == QtFatalMsg)
        CannotOpenWindows(g_platformComplaint.empty() ? text.substr(0, text.find('\n')) : g_platformComplaint);
    const bool fromPlatform = context.category && std::string(context.category).rfind("qt.qpa", 0) == 0;
    if (fromPlatform && g_platformComplaint.empty())
        g_platformComplaint = text;
    return fromPlatform;
}

// Every message of Qt and of the framework's logging categories reaches the
// user's terminal here, from start-up to the end, as the program's own lines.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string text = message.trimmed().toStdString();
    if (g_starting && HeldBackWhileStarting(type, context, text))
        return;
    const QStringList lines = qFormatLogMessage(type, context, message).trimmed().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        Report(line.toStdString());
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The platform asked for by -platform or QT_QPA_PLATFORM; empty: Qt's default.
std::string RequestedPlatform(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-platform" || word == "--platform")
            return argv[i + 1];
    }
    return EnvironmentValue("QT_QPA_PLATFORM");
}

struct WindowSystem {
    const char* qtName;   // Qt's platform plugin
    const char* display;  // as the user knows it
    bool (*answers)(std::string& why);
};

// Qt 6.4.0 to 6.4.2, as a menu closes on Wayland, may destroy one frame
// callback on two threads at once and abort; 6.4.3 mended it.
bool QtAbortsOnWayland()
{
    const QVersionNumber running = QVersionNumber::fromString(QLatin1String(qVersion()));
    return running >= QVersionNumber(6, 4, 0) && running < QVersionNumber(6, 4, 3);
}

bool g_xwaylandForQt = false;  // X11 went first on a Wayland session for the Qt above

// The session's own window system first, the other behind it: a Wayland
// session names its compositor in WAYLAND_DISPLAY.
std::vector<WindowSystem> SessionOrder()
{
    const WindowSystem wayland{"wayland", "Wayland display", &WaylandDisplayAnswers};
    const WindowSystem x11{"xcb", "X11 display", &XDisplayAnswers};
    if (!EnvironmentValue("WAYLAND_DISPLAY").empty())
        return {wayland, x11};
    return {x11, wayland};
}

// Said once, under the surface category, where the Qt above took the window
// through Xwayland.
void SayWhyXwayland()
{
    if (!g_xwaylandForQt || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    qCInfo(lcSurface, "the window goes through Xwayland: Qt %s may abort on Wayland as a menu closes (mended in "
                      "Qt 6.4.3); QT_QPA_PLATFORM=wayland asks for a native window",
           qVersion());
}

// Qt's platform list ("wayland;xcb") of the window systems that answer, in
// the session's order, except that on a Qt that aborts on Wayland Xwayland
// goes first where it answers; Qt takes the next when a plugin is missing.
// Where none answers, one line names each and why.
std::string SessionPlatforms()
{
    std::vector<std::string> answering;
    std::string nothing;
    for (const WindowSystem& system : SessionOrder()) {
        std::string why;
        if (system.answers(why)) {
            answering.push_back(system.qtName);
            continue;
        }
        nothing += (nothing.empty() ? "no " : " and no ") + std::string(system.display) + " (" + why + ")";
    }
    if (answering.empty())
        CannotOpenWindows(nothing);
    if (answering.size() > 1 && answering.front() == "wayland" && QtAbortsOnWayland()) {
        std::swap(answering[0], answering[1]);
        g_xwaylandForQt = true;
    }
    std::string platforms;
    for (const std::string& name : answering)
        platforms += (platforms.empty() ? "" : ";") + name;
    return platforms;
}

} // namespace

std::unique_ptr<QApplication> AfxStartGui(int& argc, char** argv)
{
    const std::string requested = RequestedPlatform(argc, argv);
    if (requested == "xcb" && EnvironmentValue("DISPLAY").empty())
        CannotOpenWindows("DISPLAY is not set (no X11 display to show the window on)");
    // Asked for nothing, the program follows the session; the environment
    // is left as it was once Qt has read it.
    const bool followSession = requested.empty();
    if (followSession)
        setenv("QT_QPA_PLATFORM", SessionPlatforms().c_str(), 1);
    qInstallMessageHandler(&OnQtMessage);
    g_starting = true;
    auto application = std::make_unique<QApplication>(argc, argv);
    g_starting = false;
    if (followSession) {
        unsetenv("QT_QPA_PLATFORM");
        SayWhyXwayland();
    }
    return application;
}
