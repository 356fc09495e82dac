// A test's keyboard, pointer and eyes on a headless mutter: one RemoteDesktop
// session with a ScreenCast stream of the monitor, held for the whole run
// (mutter ends a session when its caller leaves the bus), and opened anew
// when the monitor changes, which ends it too.
//   key alt+c Return     chords by keysym name, each key held 100 ms
//   move X Y             the pointer to the stream's pixel (X, Y)
//   scale S              the monitor's scale, the one mutter offers nearest S,
//                        through DisplayConfig (for this run only); replies
//                        "ok NODE", the stream being a new one
// Prints "ready NODE" (the PipeWire node of the stream), then "ok" or "error ..." a line.
#include <dbus/dbus.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns each command line on standard input into blocking D-Bus calls on the session bus and
// answers it with one line. OpenRemote fills a Remote by a chain of calls, each needing the path
// or id from the one before: a RemoteDesktop session, its id, a ScreenCast session bound to that
// id, a stream, then Start and the wait for the node. Chord and Move work on that Remote, while
// Rescale replaces its contents after the monitor has changed. Everything runs on one thread and
// shares g_bus. Signals are taken off its queue only in the loops of WaitForNode and Rescale,
// which drop the messages they do not look for.
constexpr int kCallTimeoutMs = 5000;
constexpr char kRemoteDesktop[] = "org.gnome.Mutter.RemoteDesktop";
constexpr char kScreenCast[] = "org.gnome.Mutter.ScreenCast";
constexpr char kDisplayConfig[] = "org.gnome.Mutter.DisplayConfig";

// Set by main before the first Call. It is the shared connection of dbus_bus_get, which an
// application must not close, so it stays open until the process ends.
DBusConnection* g_bus = nullptr;

// Calls a method; the reply, or nullptr with the error on stderr.
DBusMessage* Call(DBusMessage* call)
{
    DBusError error;
    dbus_error_init(&error);
    // Signals that arrive while this blocks are not lost: libdbus leaves them on the connection's
    // queue, where the wait loops find them later.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(g_bus, call, kCallTimeoutMs, &error);
    // The call is released on success and on failure alike, so callers may build it inside the
    // argument list and must not touch it afterwards. The reply, if there is one, belongs to the
    // caller.
    dbus_message_unref(call);
    if (!reply) {
        std::fprintf(stderr, "mutter_input: %s\n", error.message);
        dbus_error_free(&error);
    }
    return reply;
}

// Takes over the reply and accepts nullptr, so the result of Call can be passed straight in. An
// empty string stands for any failure, and OpenRemote tests for that.
std::string ReplyPath(DBusMessage* reply)
{
    const char* path = nullptr;
    std::string result;
    // The path points into the reply's own memory, so it has to be copied before the unref below.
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
    // With nullptr the string is left out altogether, not sent empty, and the message then carries
    // the a{sv} alone.
    if (first)
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &first);
    // Opened and closed even without a key, because an empty dictionary still has to appear in the
    // message's signature.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    if (key) {
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
        // Containers must be closed innermost first: the variant, then the entry, then the array.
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
    // A dbus_uint32_t because libdbus reads the value through a pointer, by the size of the type
    // named, which has to agree with the variant's "u".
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
    // The id is a property of the session and not a result of CreateSession, hence a Get. Its
    // answer is wrapped in a variant, which has to be entered before the string can be read.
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
            // Copied while the reply is still held. If the reply is missing or has another type,
            // id stays empty and OpenRemote gives up.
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
    // After the unref the pointer is only compared with nullptr, never followed; it tells whether
    // the method succeeded.
    return reply != nullptr;
}

// The stream's PipeWire node, from its signal; 0 when none came in time.
unsigned WaitForNode(const std::string& stream)
{
    // A steady clock, so that setting the system time can neither shorten nor stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Waits at most 100 ms for traffic, so the deadline is checked about ten times a second
        // even on a silent bus.
        dbus_connection_read_write(g_bus, 100);
        while (DBusMessage* message = dbus_connection_pop_message(g_bus)) {
            dbus_uint32_t node = 0;
            // The order matters: once the message is known to be a signal it surely has a path, so
            // the comparison never gets a null pointer. Comparing the path keeps out another
            // stream's signal.
            const bool added = dbus_message_is_signal(message, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded") &&
                               stream == dbus_message_get_path(message) &&
                               dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &node, DBUS_TYPE_INVALID);
            dbus_message_unref(message);
            // Returns at once, leaving later messages on the queue for the next reader.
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
    // Copied into D-Bus's own types because libdbus reads four bytes through each pointer, while a
    // bool is usually a single byte.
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
    // The short names stand for the left-hand keys. Other names go to xkbcommon unchanged and case
    // counts there: "Return" is a key, "return" is not.
    if (name == "alt" || name == "Alt")
        name = "Alt_L";
    else if (name == "ctrl")
        name = "Control_L";
    else if (name == "shift")
        name = "Shift_L";
    else if (name == "super")
        name = "Super_L";
    return xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
}

// A popup's grab is dropped when its key is already up, so each key is held a while.
std::string Chord(const std::string& session, const std::string& chord)
{
    std::vector<xkb_keysym_t> keys;
    std::stringstream parts(chord);
    // As '+' separates the parts, the plus key itself has to be written by its keysym name,
    // "plus".
    for (std::string part; std::getline(parts, part, '+');) {
        // Every name is resolved before the first key goes down, so a misspelt one cannot leave a
        // modifier held.
        const xkb_keysym_t sym = SymOf(part);
        if (sym == XKB_KEY_NoSymbol)
            return "unknown key " + part;
        keys.push_back(sym);
    }
    for (xkb_keysym_t key : keys)
        if (!Keysym(session, key, true))
            return "mutter refused a key";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Released in reverse, so modifiers enclose the key: alt+c sends Alt_L down, c down, then
    // after the pause c up, Alt_L up.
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
    // The stream's object path is sent as a plain string argument. It names the stream whose
    // pixels x and y count, so it must come from the current Remote and not from one before a
    // rescale.
    const char* path = stream.c_str();
    dbus_message_append_args(call, DBUS_TYPE_STRING, &path, DBUS_TYPE_DOUBLE, &x, DBUS_TYPE_DOUBLE, &y, DBUS_TYPE_INVALID);
    DBusMessage* reply = Call(call);
    if (!reply)
        return "mutter refused the motion";
    dbus_message_unref(reply);
    return {};
}

// What DisplayConfig tells of the one monitor and its current mode.
struct MonitorState {
    // Handed back in ApplyMonitorsConfig, where mutter checks that the configuration has not
    // changed since it was read. ApplyScale therefore reads the state afresh each time.
    dbus_uint32_t serial = 0;
    std::string connector;
    std::string mode;
    std::vector<double> scales;  // those the mode allows
};

// The a{sv} at iter holds a boolean key set to true.
bool HasTrueKey(DBusMessageIter* iter, const char* wanted)
{
    DBusMessageIter dict, entry, variant;
    dbus_message_iter_recurse(iter, &dict);
    // An empty dictionary has no entry to visit, so the answer is false.
    for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &variant);
        dbus_bool_t value = false;
        // The values in such a dictionary differ in type. Reading a string into the four bytes of
        // value would write a whole pointer there, so the type is tested first.
        if (std::string(key) == wanted && dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            dbus_message_iter_get_basic(&variant, &value);
            return value;
        }
    }
    return false;
}

// One mode of a(siiddada{sv}): its id and scales when it is the current one.
bool ReadCurrentMode(DBusMessageIter* mode, MonitorState& state)
{
    DBusMessageIter field, scales;
    dbus_message_iter_recurse(mode, &field);
    const char* id = nullptr;
    dbus_message_iter_get_basic(&field, &id);
    // From the id at field 0, five steps pass i, i, d and d and stop at field 5, the array of
    // scales.
    for (int skip = 0; skip < 5; ++skip)  // past width, height, refresh and the preferred scale
        dbus_message_iter_next(&field);
    // Gathered before it is known whether they are wanted, since the properties holding
    // "is-current" come after the scales. The state is written only for the current mode.
    std::vector<double> supported;
    dbus_message_iter_recurse(&field, &scales);
    for (; dbus_message_iter_get_arg_type(&scales) == DBUS_TYPE_DOUBLE; dbus_message_iter_next(&scales)) {
        double scale = 0;
        dbus_message_iter_get_basic(&scales, &scale);
        supported.push_back(scale);
    }
    dbus_message_iter_next(&field);
    if (!HasTrueKey(&field, "is-current"))
        return false;
    state.mode = id;
    state.scales = supported;
    return true;
}

// GetCurrentState: (u a((ssss)a(siiddada{sv})a{sv}) ...), of which the serial
// and the first monitor.
bool ReadMonitorState(MonitorState& state)
{
    DBusMessage* reply = Call(dbus_message_new_method_call(kDisplayConfig, "/org/gnome/Mutter/DisplayConfig",
                                                          kDisplayConfig, "GetCurrentState"));
    DBusMessageIter args, monitors, monitor, identity, modes;
    bool found = false;
    if (reply && dbus_message_iter_init(reply, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
        dbus_message_iter_get_basic(&args, &state.serial);
        dbus_message_iter_next(&args);
        dbus_message_iter_recurse(&args, &monitors);
        // Without any monitor the array has no struct to enter, and found stays false.
        if (dbus_message_iter_get_arg_type(&monitors) == DBUS_TYPE_STRUCT) {
            dbus_message_iter_recurse(&monitors, &monitor);
            dbus_message_iter_recurse(&monitor, &identity);
            const char* connector = nullptr;
            dbus_message_iter_get_basic(&identity, &connector);
            state.connector = connector;
            // From the identity to the next field of the monitor, its list of modes.
            dbus_message_iter_next(&monitor);
            dbus_message_iter_recurse(&monitor, &modes);
            // Stops at the first current mode. If there is none the function returns false, though
            // serial and connector are already filled in; the caller then ignores the state.
            for (; !found && dbus_message_iter_get_arg_type(&modes) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&modes))
                found = ReadCurrentMode(&modes, state);
        }
    }
    if (reply)
        dbus_message_unref(reply);
    return found;
}

// ApplyMonitorsConfig(serial, temporary, [(0, 0, scale, normal, primary, [(connector, mode, {})])], {}).
std::string ApplyScale(double wanted)
{
    MonitorState state;
    if (!ReadMonitorState(state) || state.scales.empty())
        return "no current mode of a monitor from DisplayConfig";
    // Needs at least one scale, which the check above ensures. On a tie the strict comparison
    // keeps the earlier one.
    double scale = state.scales.front();
    for (double offered : state.scales)
        if (std::abs(offered - wanted) < std::abs(scale - wanted))
            scale = offered;
    // Mutter's fractional scales are seldom round, so the offered value is sent and not the one
    // asked for. If 1.25, 1.4953 and 2 were offered, 1.5 would pick 1.4953, only 0.0047 off; 1.6
    // would pick it too but be refused, 0.1047 off.
    if (std::abs(scale - wanted) > 0.01)
        return "mutter offers no scale " + std::to_string(wanted);
    DBusMessage* call = dbus_message_new_method_call(kDisplayConfig, "/org/gnome/Mutter/DisplayConfig", kDisplayConfig,
                                                     "ApplyMonitorsConfig");
    DBusMessageIter args, logicals, logical, monitors, monitor, properties, none;
    const dbus_uint32_t temporary = 1, normal = 0;
    const dbus_int32_t origin = 0;
    const dbus_bool_t primary = true;
    const char* connector = state.connector.c_str();
    const char* mode = state.mode.c_str();
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &state.serial);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &temporary);
    // For an array libdbus wants the signature of one element, without the leading "a"; a struct
    // takes nullptr, as its signature comes from what is appended. The appends below must follow
    // this string field by field.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "(iiduba(ssa{sv}))", &logicals);
    dbus_message_iter_open_container(&logicals, DBUS_TYPE_STRUCT, nullptr, &logical);
    // The same zero is appended twice, as x and then as y.
    dbus_message_iter_append_basic(&logical, DBUS_TYPE_INT32, &origin);
    dbus_message_iter_append_basic(&logical, DBUS_TYPE_INT32, &origin);
    dbus_message_iter_append_basic(&logical, DBUS_TYPE_DOUBLE, &scale);
    dbus_message_iter_append_basic(&logical, DBUS_TYPE_UINT32, &normal);
    dbus_message_iter_append_basic(&logical, DBUS_TYPE_BOOLEAN, &primary);
    dbus_message_iter_open_container(&logical, DBUS_TYPE_ARRAY, "(ssa{sv})", &monitors);
    dbus_message_iter_open_container(&monitors, DBUS_TYPE_STRUCT, nullptr, &monitor);
    dbus_message_iter_append_basic(&monitor, DBUS_TYPE_STRING, &connector);
    dbus_message_iter_append_basic(&monitor, DBUS_TYPE_STRING, &mode);
    dbus_message_iter_open_container(&monitor, DBUS_TYPE_ARRAY, "{sv}", &properties);
    dbus_message_iter_close_container(&monitor, &properties);
    dbus_message_iter_close_container(&monitors, &monitor);
    dbus_message_iter_close_container(&logical, &monitors);
    dbus_message_iter_close_container(&logicals, &logical);
    dbus_message_iter_close_container(&args, &logicals);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &none);
    dbus_message_iter_close_container(&args, &none);
    DBusMessage* reply = Call(call);
    if (!reply)
        return "mutter refused the scale";
    dbus_message_unref(reply);
    return {};
}

// One RemoteDesktop session and the stream of its ScreenCast session.
struct Remote {
    std::string session;
    std::string stream;
    // 0 means no stream, the value WaitForNode returns on a timeout.
    unsigned node = 0;
};

// An error message, empty once the session has started its stream.
std::string OpenRemote(Remote& remote)
{
    remote.session = ReplyPath(Call(dbus_message_new_method_call(
        kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, "CreateSession")));
    // Each step is skipped once an earlier one came back empty, as libdbus accepts no empty object
    // path. One check of the stream below thus covers the whole chain.
    const std::string id = remote.session.empty() ? std::string() : SessionId(remote.session);
    const std::string cast = id.empty() ? std::string() : ReplyPath(Call(WithOptions(
        dbus_message_new_method_call(kScreenCast, "/org/gnome/Mutter/ScreenCast", kScreenCast, "CreateSession"),
        nullptr, "remote-desktop-session-id", id.c_str())));
    remote.stream = cast.empty() ? std::string() : ReplyPath(Call(RecordMonitor(cast)));
    if (remote.stream.empty())
        return "no remote desktop session with a monitor stream";
    // The rules must be in place before Start, or the signal with the node could pass unseen. With
    // no error argument libdbus does not wait for the bus's answer, but messages on one connection
    // keep their order. The session's rule is for the Closed that Rescale waits for.
    for (const std::string& path : {remote.session, remote.stream})
        dbus_bus_add_match(g_bus, ("type='signal',path='" + path + "'").c_str(), nullptr);
    // The wait begins only if Start succeeded, and the node is stored in the same condition.
    if (!Simple(remote.session, "Start") || (remote.node = WaitForNode(remote.stream)) == 0)
        return "the session did not start its stream";
    // The first key of a new virtual keyboard is lost.
    Chord(remote.session, "Shift_L");
    return {};
}

// mutter ends every remote session when its monitors change; a new one is
// opened once the old one has gone.
std::string Rescale(Remote& remote, double scale)
{
    // When the scale is refused nothing of the Remote has been touched, so the old session goes on
    // serving commands.
    if (std::string error = ApplyScale(scale); !error.empty())
        return error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
    // Closed may already have come during the call in ApplyScale; it is then on the queue and
    // found in the first round. If none comes before the deadline, the work goes on all the same.
    for (bool closed = false; !closed && std::chrono::steady_clock::now() < deadline;) {
        dbus_connection_read_write(g_bus, 100);
        while (DBusMessage* message = dbus_connection_pop_message(g_bus)) {
            // Once true, closed stays true while the rest of the queue is emptied, so leftovers of
            // the old session do not reach the next WaitForNode.
            closed = closed || (dbus_message_is_signal(message, "org.gnome.Mutter.RemoteDesktop.Session", "Closed") &&
                                remote.session == dbus_message_get_path(message));
            dbus_message_unref(message);
        }
    }
    Simple(remote.session, "Stop");  // where it is still there
    return OpenRemote(remote);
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
    Remote remote;
    if (const std::string failure = OpenRemote(remote); !failure.empty()) {
        std::fprintf(stderr, "mutter_input: %s\n", failure.c_str());
        return 1;
    }
    // std::endl also flushes, without which a test reading through a pipe could wait for an answer
    // still in the buffer.
    std::cout << "ready " << remote.node << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string verb, error;
        words >> verb;
        if (verb == "key") {
            // Chords are played from left to right until one fails; the rest of the line is then
            // skipped and the one answer carries that error.
            for (std::string chord; error.empty() && words >> chord;)
                error = Chord(remote.session, chord);
        } else if (verb == "move") {
            double x = 0, y = 0;
            // Both numbers have to parse before anything is sent. Further words on the line are
            // ignored.
            error = (words >> x >> y) ? Move(remote.session, remote.stream, x, y) : "move wants X Y";
        } else if (verb == "scale") {
            double scale = 0;
            error = (words >> scale) ? Rescale(remote, scale) : "scale wants S";
            // A new stream has a new node, so this answer carries the number and skips the common
            // one below.
            if (error.empty()) {
                std::cout << "ok " << remote.node << std::endl;
                continue;
            }
        } else {
            error = "unknown command " + verb;
        }
        std::cout << (error.empty() ? "ok" : "error " + error) << std::endl;
    }
    // Reached when standard input ends, which is how a test finishes the run.
    Simple(remote.session, "Stop");
    return 0;
}
