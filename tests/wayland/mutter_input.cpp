// A test's keyboard, pointer and eyes on a headless mutter: one RemoteDesktop
// session with a ScreenCast stream of the monitor, held for the whole run
// (mutter ends a session when its caller leaves the bus).
//   key alt+c Return     chords by keysym name, each key held 100 ms
//   move X Y             the pointer to the stream's pixel (X, Y)
// Prints "ready NODE" (the PipeWire node of the stream), then "ok" or "error ..." a line.
#include <dbus/dbus.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCallTimeoutMs = 5000;
constexpr char kRemoteDesktop[] = "org.gnome.Mutter.RemoteDesktop";
constexpr char kScreenCast[] = "org.gnome.Mutter.ScreenCast";

DBusConnection* g_bus = nullptr;

// Calls a method; the reply, or nullptr with the error on stderr.
DBusMessage* Call(DBusMessage* call)
{
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(g_bus, call, kCallTimeoutMs, &error);
    dbus_message_unref(call);
    if (!reply) {
        std::fprintf(stderr, "mutter_input: %s\n", error.message);
        dbus_error_free(&error);
    }
    return reply;
}

std::string ReplyPath(DBusMessage* reply)
{
    const char* path = nullptr;
    std::string result;
    if (reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
        result = path;
    if (reply)
        dbus_message_unref(reply);
    return result;
}

// A call with an a{sv} of at most one string option, and optionally a string before it.
DBusMessage* WithOptions(DBusMessage* call, const char* first, const char* key = nullptr, const char* value = nullptr)
{
    DBusMessageIter args, dict, entry, variant;
    dbus_message_iter_init_append(call, &args);
    if (first)
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &first);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    if (key) {
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&dict, &entry);
    }
    dbus_message_iter_close_container(&args, &dict);
    return call;
}

// RecordMonitor of the primary monitor with the pointer drawn in, so that
// moving it makes the stream send a frame.
DBusMessage* RecordMonitor(const std::string& cast)
{
    DBusMessage* call =
        dbus_message_new_method_call(kScreenCast, cast.c_str(), "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor");
    DBusMessageIter args, dict, entry, variant;
    const char* connector = "";
    const char* key = "cursor-mode";
    const dbus_uint32_t embedded = 1;
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &connector);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "u", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &embedded);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
    dbus_message_iter_close_container(&args, &dict);
    return call;
}

std::string SessionId(const std::string& session)
{
    DBusMessage* call = dbus_message_new_method_call(kRemoteDesktop, session.c_str(),
                                                     "org.freedesktop.DBus.Properties", "Get");
    const char* iface = "org.gnome.Mutter.RemoteDesktop.Session";
    const char* name = "SessionId";
    dbus_message_append_args(call, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusMessage* reply = Call(call);
    std::string id;
    DBusMessageIter args, variant;
    if (reply && dbus_message_iter_init(reply, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&args, &variant);
        const char* value = nullptr;
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&variant, &value);
            id = value;
        }
    }
    if (reply)
        dbus_message_unref(reply);
    return id;
}

bool Simple(const std::string& session, const char* method)
{
    DBusMessage* reply = Call(dbus_message_new_method_call(kRemoteDesktop, session.c_str(),
                                                           "org.gnome.Mutter.RemoteDesktop.Session", method));
    if (reply)
        dbus_message_unref(reply);
    return reply != nullptr;
}

// The stream's PipeWire node, from its signal; 0 when none came in time.
unsigned WaitForNode(const std::string& stream)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        dbus_connection_read_write(g_bus, 100);
        while (DBusMessage* message = dbus_connection_pop_message(g_bus)) {
            dbus_uint32_t node = 0;
            const bool added = dbus_message_is_signal(message, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded") &&
                               stream == dbus_message_get_path(message) &&
                               dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &node, DBUS_TYPE_INVALID);
            dbus_message_unref(message);
            if (added)
                return node;
        }
    }
    return 0;
}

bool Keysym(const std::string& session, xkb_keysym_t keysym, bool pressed)
{
    DBusMessage* call = dbus_message_new_method_call(kRemoteDesktop, session.c_str(),
                                                     "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym");
    dbus_uint32_t sym = keysym;
    dbus_bool_t state = pressed;
    dbus_message_append_args(call, DBUS_TYPE_UINT32, &sym, DBUS_TYPE_BOOLEAN, &state, DBUS_TYPE_INVALID);
    DBusMessage* reply = Call(call);
    if (reply)
        dbus_message_unref(reply);
    return reply != nullptr;
}

xkb_keysym_t SymOf(std::string name)
{
    if (name == "alt" || name == "Alt")
        name = "Alt_L";
    else if (name == "ctrl")
        name = "Control_L";
    else if (name == "shift")
        name = "Shift_L";
    return xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
}

// A popup's grab is dropped when its key is already up, so each key is held a while.
std::string Chord(const std::string& session, const std::string& chord)
{
    std::vector<xkb_keysym_t> keys;
    std::stringstream parts(chord);
    for (std::string part; std::getline(parts, part, '+');) {
        const xkb_keysym_t sym = SymOf(part);
        if (sym == XKB_KEY_NoSymbol)
            return "unknown key " + part;
        keys.push_back(sym);
    }
    for (xkb_keysym_t key : keys)
        if (!Keysym(session, key, true))
            return "mutter refused a key";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        if (!Keysym(session, *key, false))
            return "mutter refused a key";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return {};
}

std::string Move(const std::string& session, const std::string& stream, double x, double y)
{
    DBusMessage* call = dbus_message_new_method_call(kRemoteDesktop, session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session",
                                                     "NotifyPointerMotionAbsolute");
    const char* path = stream.c_str();
    dbus_message_append_args(call, DBUS_TYPE_STRING, &path, DBUS_TYPE_DOUBLE, &x, DBUS_TYPE_DOUBLE, &y, DBUS_TYPE_INVALID);
    DBusMessage* reply = Call(call);
    if (!reply)
        return "mutter refused the motion";
    dbus_message_unref(reply);
    return {};
}

}  // namespace

int main()
{
    DBusError error;
    dbus_error_init(&error);
    g_bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (!g_bus) {
        std::fprintf(stderr, "mutter_input: no session bus: %s\n", error.message);
        return 1;
    }
    const std::string session = ReplyPath(Call(dbus_message_new_method_call(
        kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, "CreateSession")));
    const std::string id = session.empty() ? std::string() : SessionId(session);
    const std::string cast = id.empty() ? std::string() : ReplyPath(Call(WithOptions(
        dbus_message_new_method_call(kScreenCast, "/org/gnome/Mutter/ScreenCast", kScreenCast, "CreateSession"),
        nullptr, "remote-desktop-session-id", id.c_str())));
    const std::string stream = cast.empty() ? std::string() : ReplyPath(Call(RecordMonitor(cast)));
    if (stream.empty()) {
        std::fprintf(stderr, "mutter_input: no remote desktop session with a monitor stream\n");
        return 1;
    }
    const std::string match = "type='signal',path='" + stream + "'";
    dbus_bus_add_match(g_bus, match.c_str(), nullptr);
    unsigned node = 0;
    if (!Simple(session, "Start") || (node = WaitForNode(stream)) == 0) {
        std::fprintf(stderr, "mutter_input: the session did not start its stream\n");
        return 1;
    }
    // The first key of a new virtual keyboard is lost.
    Chord(session, "Shift_L");
    std::cout << "ready " << node << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string verb, error;
        words >> verb;
        if (verb == "key") {
            for (std::string chord; error.empty() && words >> chord;)
                error = Chord(session, chord);
        } else if (verb == "move") {
            double x = 0, y = 0;
            error = (words >> x >> y) ? Move(session, stream, x, y) : "move wants X Y";
        } else {
            error = "unknown command " + verb;
        }
        std::cout << (error.empty() ? "ok" : "error " + error) << std::endl;
    }
    Simple(session, "Stop");
    return 0;
}
