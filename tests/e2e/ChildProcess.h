#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// How a child is started: its argument vector, variables added to (or
// replacing those of) the test's environment, where its output goes, and
// optionally another user to run as (only possible for root).
struct ChildLaunch {
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // "NAME=value"
    std::string outputFile;                // stdout and stderr; /dev/null when empty
    // A pipe's ends for a child spoken to line by line: its stdin, and its
    // stdout instead of outputFile (stderr stays there). The caller keeps them.
    int inputFd = -1;
    int replyFd = -1;
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
};

// One child process for the life of the object; a child still running when
// the object goes away is killed, so a failing test leaves nothing behind.
class CChildProcess {
public:
    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess();

    bool Start(const ChildLaunch& launch);

    // True once the child has ended within timeoutMs; exitStatus() then tells how.
    bool WaitForExit(int timeoutMs);
    bool IsRunning();

    // SIGTERM, and SIGKILL after graceMs. Does nothing when not running.
    void Stop(int graceMs = 2000);

    pid_t pid() const { return m_pid; }
    // The exit code, or 128 + signal number when a signal ended it; -1 while unknown.
    int exitStatus() const { return m_exitStatus; }

private:
    bool Reap(bool block);

    pid_t m_pid = -1;
    int m_exitStatus = -1;
};

// Runs a short-lived tool to its end, killing it after timeoutMs.
// Returns its exit status (-1 when it could not run or timed out);
// what it wrote to stdout lands in *output when output is given.
int RunTool(const std::vector<std::string>& argv, int timeoutMs, std::string* output = nullptr,
            const std::vector<std::string>& environment = {});

// True when an executable of that name is on PATH.
bool ToolInstalled(const std::string& name);
