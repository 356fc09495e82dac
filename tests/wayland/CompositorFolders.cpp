/*
 * Sets up and tears down what a private compositor needs when the tests may run as root. The user
 * chosen while preparing the folders is the one the board's port is later handed to, and a uid of
 * -1 throughout means that no change of owner is needed. Ending a session acts on its whole
 * process group.
 */
#include "CompositorFolders.h"

#include "ChildProcess.h"

#include <csignal>

#include "OstrelSession.h"
#include "PortDeviceOf.h"
#include "SimulatorProcess.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

bool PrepareCompositorFolders(const std::string& shared, const std::string& compositor, CompositorUser& user,
                              std::string& error)
{
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            error = compositor + " is not run as root here, and there is no user \"nobody\"";
            return false;
        }
        user = {nobody->pw_uid, nobody->pw_gid};
    }
    const std::string runtime = shared + "/runtime";
    // The empty check comes first, so nothing is done to a path without a folder. mkdir fails on a
    // folder that exists, so this succeeds once per shared folder.
    if (shared.empty() || ::chmod(shared.c_str(), 0755) != 0 || ::mkdir(runtime.c_str(), 0700) != 0 ||
        (user.uid != static_cast<uid_t>(-1) && ::chown(runtime.c_str(), user.uid, user.gid) != 0)) {
        error = "cannot prepare " + compositor + "'s runtime folder";
        return false;
    }
    return true;
}

::testing::AssertionResult StartBoardFor(const RunAs& user, SimulatorProcess& board, const std::string& ports)
{
    if (!board.Start(ports, {}))
        return ::testing::AssertionFailure() << "zorvik-sim did not start (exit " << board.exitCode() << ")";
    if (user.uid != static_cast<uid_t>(-1) &&
        (::chmod(ports.c_str(), 0755) != 0 || ::chown(DeviceOf(ports + "/COM1").c_str(), user.uid, user.gid) != 0))
        return ::testing::AssertionFailure() << "cannot hand the board's port to the compositor's user";
    return ::testing::AssertionSuccess();
}

void StopSessionGroup(CChildProcess& session)
{
    // The pid must be above 0: killpg with 0 would signal the test's own process group.
    if (session.pid() > 0 && session.IsRunning())
        ::killpg(session.pid(), SIGTERM);
    // Children can outlive the group's leader, so the group is killed after the leader has been
    // stopped.
    session.Stop();
    if (session.pid() > 0)
        ::killpg(session.pid(), SIGKILL);
}
