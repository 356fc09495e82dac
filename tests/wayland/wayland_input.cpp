// A test's keyboard and mouse on a Wayland compositor without input devices:
// one virtual keyboard (a US keymap) and one virtual pointer, held for the
// whole run so that windows keep the keyboard's focus between commands.
// Commands on stdin, one a line; each is answered "ok" or "error ..." on
// stdout once the compositor has handled it:
//   key alt+c Return Right      chords as xdotool names them, pressed in turn
//   move X Y                    pointer to (X, Y) of the output layout's W x H
//   extent W H                  the layout's size in logical pixels (default 1024 768)
//   button left|right press|release|click
#include "VirtualKeyboard.h"

#include <wayland-client.h>
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr useconds_t kChordPauseUs = 40000;

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

struct Pointer {
    zwlr_virtual_pointer_v1* device;
    uint32_t width = 1024, height = 768;
};

bool Button(Pointer& pointer, const std::string& which, const std::string& action, uint32_t& time)
{
    const uint32_t code = which == "left" ? BTN_LEFT : which == "right" ? BTN_RIGHT : 0;
    if (code == 0 || (action != "press" && action != "release" && action != "click"))
        return false;
    if (action != "release") {
        zwlr_virtual_pointer_v1_button(pointer.device, ++time, code, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer.device);
    }
    if (action != "press") {
        zwlr_virtual_pointer_v1_button(pointer.device, ++time, code, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer.device);
    }
    return true;
}

// One command line; the error to report, empty when it was done.
std::string Run(const std::string& line, wl_display* display, CVirtualKeyboard& keyboard, Pointer& pointer,
                uint32_t& time)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "key") {
        for (std::string chord; words >> chord;) {
            if (!keyboard.Press(chord, time))
                return "unknown key " + chord;
            // Each chord handled before the next, as a typist's would be:
            // a menu opened by one is open when the next arrives.
            wl_display_roundtrip(display);
            ::usleep(kChordPauseUs);
        }
        return {};
    }
    if (verb == "move") {
        long x = -1, y = -1;
        words >> x >> y;
        if (!words || x < 0 || y < 0 || x >= pointer.width || y >= pointer.height)
            return "no such place";
        zwlr_virtual_pointer_v1_motion_absolute(pointer.device, ++time, static_cast<uint32_t>(x),
                                                static_cast<uint32_t>(y), pointer.width, pointer.height);
        zwlr_virtual_pointer_v1_frame(pointer.device);
        return {};
    }
    if (verb == "extent") {
        long width = 0, height = 0;
        words >> width >> height;
        if (!words || width <= 0 || height <= 0)
            return "no such extent";
        pointer.width = static_cast<uint32_t>(width);
        pointer.height = static_cast<uint32_t>(height);
        return {};
    }
    if (verb == "button") {
        std::string which, action;
        words >> which >> action;
        return Button(pointer, which, action, time) ? std::string() : "no such button";
    }
    return "unknown command " + verb;
}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_input: cannot connect to the compositor\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.keyboards || !globals.pointers) {
        std::fprintf(stderr, "wayland_input: the compositor offers no seat, virtual keyboard or virtual pointer\n");
        return 1;
    }
    CVirtualKeyboard keyboard(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat));
    if (!keyboard.Ready()) {
        std::fprintf(stderr, "wayland_input: no keymap could be made\n");
        return 1;
    }
    Pointer pointer{zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat)};
    uint32_t time = 0;
    wl_display_roundtrip(display);
    std::cout << "ready" << std::endl;

    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty())
            continue;
        const std::string error = Run(line, display, keyboard, pointer, time);
        if (wl_display_roundtrip(display) < 0) {
            std::cout << "error the compositor went away" << std::endl;
            return 1;
        }
        std::cout << (error.empty() ? "ok" : "error " + error) << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
