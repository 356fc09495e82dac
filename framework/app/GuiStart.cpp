#include "framework/app/GuiStart_p.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The first thing the platform plugin said while it failed: it names what
// is missing (the display it could not reach, the plugin not found).
std::string g_platformComplaint;

[[noreturn]] void CannotOpenWindows(const std::string& reason)
{
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, reason.c_str());
    std::fflush(stderr);
    _exit(1);  // Qt is half made: nothing of it may run at exit
}

void OnStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string text = message.trimmed().toStdString();
    if (type == QtFatalMsg)
        CannotOpenWindows(g_platformComplaint.empty() ? text.substr(0, text.find('\n')) : g_platformComplaint);
    const bool fromPlatform = context.category && std::string(context.category).rfind("qt.qpa", 0) == 0;
    if (fromPlatform && g_platformComplaint.empty()) {
        g_platformComplaint = text;
        return;
    }
    if (!fromPlatform)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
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

} // namespace

std::unique_ptr<QApplication> AfxStartGui(int& argc, char** argv)
{
    // Qt's own choice is X11 here, and on a Wayland desktop X11 is asked for.
    const std::string platform = RequestedPlatform(argc, argv);
    if ((platform.empty() || platform == "xcb") && EnvironmentValue("DISPLAY").empty())
        CannotOpenWindows("DISPLAY is not set (no X11 display to show the window on)");
    const QtMessageHandler previous = qInstallMessageHandler(&OnStartupMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return application;
}
