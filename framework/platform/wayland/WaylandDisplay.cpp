/*
 * Tries a connection to the session's compositor, closes it at once, and turns a failure into one
 * line of text. During the attempt g_heard points to a local string, where the library's message
 * handler puts what it is told; the handler stays installed afterwards and then reports messages
 * directly.
 */
#include "framework/platform/wayland/WaylandDisplay_p.h"

#include "base/TerminalReport.h"

#include <wayland-client-core.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What the library says while the display is asked, kept instead of said;
// at other times it is one of the program's lines on the terminal.
std::string* g_heard = nullptr;

std::string Trimmed(std::string text);

void OnLibraryMessage(const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (!g_heard)
        Report(Trimmed(text));
    else if (g_heard->empty())
        *g_heard = text;
}

std::string Trimmed(std::string text)
{
    // "error: no socket.\n" becomes "no socket".
    while (!text.empty() && (text.back() == '\n' || text.back() == '.' || text.back() == ' '))
        text.pop_back();
    const std::string prefix = "error: ";
    if (text.rfind(prefix, 0) == 0)
        text.erase(0, prefix.size());
    return text;
}

}  // namespace

const char* WaylandDisplayName()
{
    return std::getenv("WAYLAND_DISPLAY");
}

bool WaylandDisplayAnswers(std::string& why)
{
    const char* name = WaylandDisplayName();
    if (!name || !*name) {
        why = "WAYLAND_DISPLAY is not set";
        return false;
    }
    std::string heard;
    g_heard = &heard;
    wl_log_set_handler_client(&OnLibraryMessage);
    // Cleared so that a value found afterwards comes from the attempt, and copied before other
    // calls can change it.
    errno = 0;
    wl_display* display = wl_display_connect(nullptr);
    const int error = errno;
    g_heard = nullptr;
    if (display) {
        wl_display_disconnect(display);
        return true;
    }
    why = "could not connect to " + std::string(name);
    if (!heard.empty())
        why += ": " + Trimmed(heard);
    else if (error)
        why += ": " + std::string(std::strerror(error));
    return false;
}
