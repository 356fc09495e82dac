#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

// Who a private compositor runs as, and the folders it runs in.
struct CompositorUser {
    uid_t uid = static_cast<uid_t>(-1);  // -1: the test's own user
    gid_t gid = static_cast<gid_t>(-1);
};

// A compositor refuses root, or should not have it: under root it runs as
// "nobody". The shared folder (the compositor's HOME, where its clients' copies
// go) is made readable to that user, and its "runtime" folder made that
// user's alone. False, with the reason in error, when either cannot be done.
bool PrepareCompositorFolders(const std::string& shared, const std::string& compositor, CompositorUser& user,
                              std::string& error);

class CChildProcess;
class SimulatorProcess;

// Ends a compositor's session and everything in its process group (its bus,
// the compositor, their children): asked first, then killed.
void StopSessionGroup(CChildProcess& session);
struct RunAs;

// The board as COM1 of the port folder, its port opened by the program as
// the compositor's user: that user reaches the folder and owns the terminal
// behind the port.
::testing::AssertionResult StartBoardFor(const RunAs& user, SimulatorProcess& board, const std::string& ports);
