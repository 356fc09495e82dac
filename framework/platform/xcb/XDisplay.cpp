/*
 * Tests for an X server by opening a connection and closing it at once.
 */
#include "framework/platform/xcb/XDisplay_p.h"

#include <xcb/xcb.h>

#include <cstdlib>

const char* XDisplayName()
{
    return std::getenv("DISPLAY");
}

bool XDisplayAnswers(std::string& why)
{
    const char* name = XDisplayName();
    if (!name || !*name) {
        why = "DISPLAY is not set";
        return false;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool answers = !xcb_connection_has_error(c);
    // Even a failed xcb_connect returns an object that has to be freed, so this runs either way.
    xcb_disconnect(c);
    if (!answers)
        why = "could not connect to display " + std::string(name);
    return answers;
}
