// What the D-Bus library does when the session bus is first asked for once the
// program has settled its address. The library reads the address once per
// process, so each case runs in a child of its own, which reports back what it
// saw: whether any process was started, the library's error, and whether the
// environment was left as it was.
#include "framework/app/SessionBusAddress_p.h"

#include "TempFolder.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct BusCase {
    const char* name;
    bool namedAddress;  // DBUS_SESSION_BUS_ADDRESS names a socket nobody listens on
    bool userBus;       // $XDG_RUNTIME_DIR/bus is such a socket
    bool display;
    bool launcher;      // a dbus-launch on the PATH, which leaves a mark and fails
    bool processStarted;
};

struct Seen {
    bool processStarted = false;
    bool launcherRan = false;
    bool environmentKept = false;
    bool connected = true;
};

long ChildrenFaults()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_minflt;
}

// A socket file that refuses connections: bound, never listened on.
bool MakeDeadSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

bool MakeLauncher(const std::string& folder)
{
    const std::string path = folder + "/dbus-launch";
    std::ofstream(path) << "#!/bin/sh\n: > \"${0%/*}/launched\"\nexit 1\n";  // builtins: PATH is the folder
    return chmod(path.c_str(), 0755) == 0;
}

// In the child: the case's environment, the program's settling, then the
// library asked for the bus. The answer is the exit status's bits.
[[noreturn]] void RunCase(const BusCase& c, const std::string& folder)
{
    const std::string named = "unix:path=" + folder + "/nobody";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.namedAddress)
        setenv("DBUS_SESSION_BUS_ADDRESS", named.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("PATH", folder.c_str(), 1);
    if (c.display)
        setenv("DISPLAY", ":9999", 1);
    else
        unsetenv("DISPLAY");

    AfxSettleSessionBusAddress();
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const bool kept = c.namedAddress ? address && named == address : address == nullptr;

    const long faultsBefore = ChildrenFaults();
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    const bool started = ChildrenFaults() != faultsBefore;
    dbus_error_free(&error);
    _exit((kept ? 1 : 0) | (started ? 2 : 0) | (connection ? 4 : 0));
}

Seen RunInChild(const BusCase& c)
{
    TempFolder folder;
    Seen seen;
    if (folder.path().empty() || (c.userBus && !MakeDeadSocket(folder.path() + "/bus")) ||
        (c.launcher && !MakeLauncher(folder.path())))
        return seen;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        RunCase(c, folder.path());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return seen;
    const int bits = WEXITSTATUS(status);
    seen.environmentKept = bits & 1;
    seen.processStarted = bits & 2;
    seen.connected = bits & 4;
    seen.launcherRan = access((folder.path() + "/launched").c_str(), F_OK) == 0;
    return seen;
}

class SessionBusAddressTest : public ::testing::TestWithParam<BusCase> {};

TEST_P(SessionBusAddressTest, NoBusIsHadAndALauncherRunsOnlyWhereThereIsOne)
{
    const BusCase& c = GetParam();
    if (!c.launcher && access("/usr/bin/dbus-launch", X_OK) == 0)
        GTEST_SKIP() << "this machine has /usr/bin/dbus-launch, which the library runs";
    const Seen seen = RunInChild(c);
    EXPECT_TRUE(seen.environmentKept);
    EXPECT_FALSE(seen.connected);
    EXPECT_EQ(seen.processStarted, c.processStarted);
    EXPECT_EQ(seen.launcherRan, c.launcher && c.processStarted);
}

// Only a launcher that is there is worth a process; where the library would
// start none anyway, it is left to find the bus its own way.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBusAddressTest,
    ::testing::Values(BusCase{"NothingToLaunch", false, false, true, false, false},
                      BusCase{"LauncherOnThePath", false, false, true, true, true},
                      BusCase{"NamedAddress", true, false, true, true, false},
                      BusCase{"UserBus", false, true, true, true, false},
                      BusCase{"NoDisplay", false, false, false, true, false}),
    [](const ::testing::TestParamInfo<BusCase>& info) { return std::string(info.param.name); });

}  // namespace
