// A test's keyboard and pointer on kwin, and its list of windows: keys and
// pointer through kwin's fake input, the windows through its window
// management (what a taskbar is told), both held for the whole run.
// Commands on stdin, one a line, each answered once kwin has handled it:
//   key alt+c Return     chords by keysym name, pressed in turn
//   move X Y             the pointer to (X, Y) of the workspace
//   windows              a line "window ID PID X Y WIDTH HEIGHT TITLE" for each mapped window
//   focus ID             gives the window the keyboard
// Prints "ready", then ends each answer with "ok" or "error ...".
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>
#include "fake-input-client-protocol.h"
#include "plasma-window-management-client-protocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The evdev code of an xkb key: xkb counts from 8, as X did.
constexpr uint32_t kEvdevOffset = 8;
constexpr uint32_t kPressed = 1, kReleased = 0;
// A popup that a key opens is given time to take its grab while the key is down.
constexpr auto kHold = std::chrono::milliseconds(50);
constexpr auto kFocusTimeout = std::chrono::seconds(5);
// Window management from the version that names windows by uuid; none later is needed.
constexpr uint32_t kFirstManagementVersion = 13, kManagementVersion = 16;

struct Window {
    unsigned id = 0;
    org_kde_plasma_window* handle = nullptr;
    std::string title;
    uint32_t pid = 0;
    int x = 0, y = 0;
    uint32_t width = 0, height = 0;
    bool mapped = false;  // told its whole first state
    bool gone = false;
    bool active = false;  // has the keyboard
};

struct Globals {
    org_kde_kwin_fake_input* input = nullptr;
    org_kde_plasma_window_management* management = nullptr;
    std::list<Window> windows;
    unsigned nextId = 1;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        globals->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    else if (std::strcmp(interface, org_kde_plasma_window_management_interface.name) == 0 &&
             version >= kFirstManagementVersion)
        globals->management = static_cast<org_kde_plasma_window_management*>(wl_registry_bind(
            registry, name, &org_kde_plasma_window_management_interface, std::min(version, kManagementVersion)));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

Window& Of(void* data)
{
    return *static_cast<Window*>(data);
}

void OnTitle(void* data, org_kde_plasma_window*, const char* title)
{
    Of(data).title = title;
}

void OnPid(void* data, org_kde_plasma_window*, uint32_t pid)
{
    Of(data).pid = pid;
}

void OnGeometry(void* data, org_kde_plasma_window*, int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    Window& window = Of(data);
    window.x = x;
    window.y = y;
    window.width = width;
    window.height = height;
}

void OnState(void* data, org_kde_plasma_window*, uint32_t flags)
{
    Of(data).active = (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0;
}

void OnInitialState(void* data, org_kde_plasma_window*)
{
    Of(data).mapped = true;
}

void OnUnmapped(void* data, org_kde_plasma_window*)
{
    Of(data).gone = true;
}

// Only the events that the commands use are heeded.
void OnString(void*, org_kde_plasma_window*, const char*) {}
void OnInt(void*, org_kde_plasma_window*, int32_t) {}
void OnNothing(void*, org_kde_plasma_window*) {}
void OnParent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
void OnMenu(void*, org_kde_plasma_window*, const char*, const char*) {}

// Every event of the version bound; later ones, which a newer protocol file
// lists, are never sent.
org_kde_plasma_window_listener WindowListener()
{
    org_kde_plasma_window_listener listener{};
    listener.title_changed = OnTitle;
    listener.app_id_changed = OnString;
    listener.state_changed = OnState;
    listener.virtual_desktop_changed = OnInt;
    listener.themed_icon_name_changed = OnString;
    listener.unmapped = OnUnmapped;
    listener.initial_state = OnInitialState;
    listener.parent_window = OnParent;
    listener.geometry = OnGeometry;
    listener.icon_changed = OnNothing;
    listener.pid_changed = OnPid;
    listener.virtual_desktop_entered = OnString;
    listener.virtual_desktop_left = OnString;
    listener.application_menu = OnMenu;
    listener.activity_entered = OnString;
    listener.activity_left = OnString;
    listener.resource_name_changed = OnString;
    return listener;
}

const org_kde_plasma_window_listener kWindowListener = WindowListener();

void OnNewWindow(void* data, org_kde_plasma_window_management* management, uint32_t, const char* uuid)
{
    auto* globals = static_cast<Globals*>(data);
    Window& window = globals->windows.emplace_back();
    window.id = globals->nextId++;
    window.handle = org_kde_plasma_window_management_get_window_by_uuid(management, uuid);
    org_kde_plasma_window_add_listener(window.handle, &kWindowListener, &window);
}

void OnShowDesktop(void*, org_kde_plasma_window_management*, uint32_t) {}
void OnOldWindow(void*, org_kde_plasma_window_management*, uint32_t) {}
void OnStacking(void*, org_kde_plasma_window_management*, wl_array*) {}
void OnStackingUuid(void*, org_kde_plasma_window_management*, const char*) {}

org_kde_plasma_window_management_listener ManagementListener()
{
    org_kde_plasma_window_management_listener listener{};
    listener.show_desktop_changed = OnShowDesktop;
    listener.window = OnOldWindow;
    listener.stacking_order_changed = OnStacking;
    listener.stacking_order_uuid_changed = OnStackingUuid;
    listener.window_with_uuid = OnNewWindow;
    return listener;
}

const org_kde_plasma_window_management_listener kManagementListener = ManagementListener();

// Keys by the evdev codes of a US keyboard, the layout kwin starts with.
class KeyCodes {
public:
    KeyCodes()
    {
        m_context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        if (m_context)
            m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~KeyCodes()
    {
        xkb_keymap_unref(m_keymap);
        xkb_context_unref(m_context);
    }
    KeyCodes(const KeyCodes&) = delete;
    KeyCodes& operator=(const KeyCodes&) = delete;

    bool Ready() const { return m_keymap != nullptr; }

    // The keys to hold for one part of a chord, Shift first where the symbol
    // needs it; empty for a name no key types.
    std::vector<uint32_t> Of(std::string name) const
    {
        if (name == "alt")
            name = "Alt_L";
        else if (name == "ctrl")
            name = "Control_L";
        else if (name == "shift")
            name = "Shift_L";
        xkb_keysym_t symbol = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (symbol == XKB_KEY_NoSymbol)
            symbol = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
        if (symbol == XKB_KEY_NoSymbol)
            return {};
        for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap); code <= xkb_keymap_max_keycode(m_keymap); ++code)
            for (xkb_level_index_t level = 0; level < 2; ++level) {
                const xkb_keysym_t* symbols = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, level, &symbols);
                for (int i = 0; i < count; ++i)
                    if (symbols[i] == symbol && level == 0)
                        return {code - kEvdevOffset};
                    else if (symbols[i] == symbol)
                        return {Of("Shift_L").front(), code - kEvdevOffset};
            }
        return {};
    }

private:
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
};

std::string Chord(wl_display* display, org_kde_kwin_fake_input* input, const KeyCodes& codes, const std::string& chord)
{
    std::vector<uint32_t> keys;
    std::stringstream parts(chord);
    for (std::string part; std::getline(parts, part, '+');) {
        const std::vector<uint32_t> held = codes.Of(part);
        if (held.empty())
            return "unknown key " + part;
        keys.insert(keys.end(), held.begin(), held.end());
    }
    for (uint32_t key : keys)
        org_kde_kwin_fake_input_keyboard_key(input, key, kPressed);
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(kHold);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        org_kde_kwin_fake_input_keyboard_key(input, *key, kReleased);
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(kHold);
    return {};
}

void ListWindows(const Globals& globals)
{
    for (const Window& window : globals.windows)
        if (window.mapped && !window.gone)
            std::cout << "window " << window.id << ' ' << window.pid << ' ' << window.x << ' ' << window.y << ' '
                      << window.width << ' ' << window.height << ' ' << window.title << '\n';
}

// Answered once kwin says the window has the keyboard, so that the keys
// that follow reach it.
std::string Focus(wl_display* display, Globals& globals, unsigned id)
{
    for (const Window& window : globals.windows) {
        if (window.id != id || !window.mapped || window.gone)
            continue;
        org_kde_plasma_window_set_state(window.handle, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE,
                                        ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
        const auto deadline = std::chrono::steady_clock::now() + kFocusTimeout;
        while (!window.active && !window.gone && std::chrono::steady_clock::now() < deadline) {
            if (wl_display_roundtrip(display) < 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return window.active ? std::string() : "kwin did not give the window the keyboard";
    }
    return "no such window";
}

// Windows that went away are forgotten once kwin has been told so.
void ForgetUnmapped(Globals& globals)
{
    for (auto window = globals.windows.begin(); window != globals.windows.end();)
        if (window->gone) {
            org_kde_plasma_window_destroy(window->handle);
            window = globals.windows.erase(window);
        } else {
            ++window;
        }
}

std::string Run(const std::string& line, wl_display* display, Globals& globals, const KeyCodes& codes)
{
    std::istringstream words(line);
    std::string verb, error;
    words >> verb;
    if (verb == "key") {
        for (std::string chord; error.empty() && words >> chord;)
            error = Chord(display, globals.input, codes, chord);
        return error;
    }
    if (verb == "move") {
        double x = 0, y = 0;
        if (!(words >> x >> y) || x < 0 || y < 0)
            return "move wants X Y";
        org_kde_kwin_fake_input_pointer_motion_absolute(globals.input, wl_fixed_from_double(x), wl_fixed_from_double(y));
        return {};
    }
    if (verb == "windows") {
        wl_display_roundtrip(display);
        ListWindows(globals);
        return {};
    }
    if (verb == "focus") {
        unsigned id = 0;
        return words >> id ? Focus(display, globals, id) : "focus wants a window";
    }
    return "unknown command " + verb;
}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin_input: cannot connect to the compositor\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    const KeyCodes codes;
    if (!globals.input || !globals.management || !codes.Ready()) {
        std::fprintf(stderr, "kwin_input: kwin offers no fake input or window management, or no keymap was made\n");
        return 1;
    }
    org_kde_plasma_window_management_add_listener(globals.management, &kManagementListener, &globals);
    org_kde_kwin_fake_input_authenticate(globals.input, "ostrel2 tests", "to drive the program under test");
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "kwin_input: kwin closed the connection\n");
        return 1;
    }
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty())
            continue;
        const std::string failure = Run(line, display, globals, codes);
        if (wl_display_roundtrip(display) < 0) {
            std::cout << "error the compositor went away" << std::endl;
            return 1;
        }
        ForgetUnmapped(globals);
        std::cout << (failure.empty() ? "ok" : "error " + failure) << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
