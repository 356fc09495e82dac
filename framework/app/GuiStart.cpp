#include "framework/app/GuiStart_p.h"

#include "base/TerminalReport.h"
#include "framework/windows/PlatformRoom_p.h"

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

// The platforms in the session's order: the one whose session it is first,
// the others behind it in the order they were registered.
std::vector<const PlatformRoom*> SessionOrder()
{
    std::vector<const PlatformRoom*> claiming;
    std::vector<const PlatformRoom*> others;
    for (const PlatformRoom& room : AfxPlatformRooms())
        (room.claimsSession && room.claimsSession() ? claiming : others).push_back(&room);
    claiming.insert(claiming.end(), others.begin(), others.end());
    return claiming;
}

// Where a platform was passed over on this Qt: it, and the one taken before it.
const PlatformRoom* g_passedOver = nullptr;
const PlatformRoom* g_takenFirst = nullptr;

// Said once, where Qt took the window on the platform put before the one
// passed over.
void SayWhyPassedOver()
{
    if (!g_passedOver || !g_passedOver->sayWhyPassedOver)
        return;
    if (QGuiApplication::platformName() == QLatin1String(g_takenFirst->qtName))
        g_passedOver->sayWhyPassedOver();
}

// Qt's platform list ("wayland;xcb") of the platforms whose displays answer,
// in the session's order, except that the first goes behind the next where
// this Qt cannot be trusted on it (Wayland on a Qt that aborts there, so
// Xwayland goes first); Qt takes the next when a plugin is missing. Where
// none answers, one line names each and why.
std::string SessionPlatforms()
{
    std::vector<const PlatformRoom*> answering;
    std::string nothing;
    for (const PlatformRoom* room : SessionOrder()) {
        std::string why;
        if (room->displayAnswers && room->displayAnswers(why)) {
            answering.push_back(room);
            continue;
        }
        nothing += (nothing.empty() ? "no " : " and no ") + std::string(room->display) + " (" + why + ")";
    }
    if (answering.empty())
        CannotOpenWindows(nothing);
    if (answering.size() > 1 && answering.front()->passOverOnThisQt && answering.front()->passOverOnThisQt()) {
        std::swap(answering[0], answering[1]);
        g_takenFirst = answering[0];
        g_passedOver = answering[1];
    }
    std::string platforms;
    for (const PlatformRoom* room : answering)
        platforms += (platforms.empty() ? "" : ";") + std::string(room->qtName);
    return platforms;
}

// Asked for by name, a platform whose room says its display is missing ends
// here, in one line, before Qt starts.
void CheckRequestedDisplay(const std::string& requested)
{
    const PlatformRoom* room = AfxFindPlatformRoom(requested);
    if (!room || !room->missingWhenAsked)
        return;
    if (const char* line = room->missingWhenAsked())
        CannotOpenWindows(line);
}

// The screens' scales stay fractional where the platform Qt tries first
// draws its views at any scale; else they are rounded to whole numbers, in
// which the views show each pixel as a block of the screen's.
void ChooseScaleRounding(const std::string& platforms)
{
    const PlatformRoom* first = AfxFindPlatformRoom(platforms.substr(0, platforms.find(';')));
    const bool anyScale = first && first->drawsAnyScaleOnThisQt && first->drawsAnyScaleOnThisQt();
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(anyScale ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
                                                                  : Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

} // namespace

std::unique_ptr<QApplication> AfxStartGui(int& argc, char** argv)
{
    const std::string requested = RequestedPlatform(argc, argv);
    CheckRequestedDisplay(requested);
    // Asked for nothing, the program follows the session; the environment
    // is left as it was once Qt has read it.
    const bool followSession = requested.empty();
    if (followSession)
        setenv("QT_QPA_PLATFORM", SessionPlatforms().c_str(), 1);
    ChooseScaleRounding(followSession ? EnvironmentValue("QT_QPA_PLATFORM") : requested);
    qInstallMessageHandler(&OnQtMessage);
    g_starting = true;
    auto application = std::make_unique<QApplication>(argc, argv);
    g_starting = false;
    if (followSession) {
        unsetenv("QT_QPA_PLATFORM");
        SayWhyPassedOver();
    }
    return application;
}
