#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// How a child is started: its argument vector (argv[0] looked up on PATH when
// it has no slash), variables added to (or replacing those of) the caller's
// environment, where its output goes, and optionally another user to run as
// (only possible for root).
struct ChildLaunch {
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // "NAME=value"
    std::string outputFile;                // stdout and stderr; /dev/null when empty
    bool inheritOutput = false;            // stdout and stderr stay the caller's; outputFile unused
    int stdoutFd = -1;                     // when set, stdout goes here instead (a pipe the caller reads)
    int inputFd = -1;                      // when set, stdin comes from here (else /dev/null); the caller keeps it
    int deathSignal = SIGKILL;             // what the child gets should the caller die first
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
};

// One child process for the life of the object; a child still running when
// the object goes away is stopped and reaped, so a failing test or an
// interrupted measurement leaves nothing behind.
class CChildProcess {
public:
    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess();

    // False, with the reason in *error when given, when no child could be started.
    bool Start(const ChildLaunch& launch, std::string* error = nullptr);

    // True once the child has ended within timeoutMs (a negative one waits for
    // good); exitStatus() then tells how.
    bool WaitForExit(int timeoutMs);
    bool IsRunning();

    // SIGTERM, and SIGKILL after graceMs. Does nothing when not running.
    void Stop(int graceMs = 2000);
    // SIGKILL, then reaped at once.
    void Kill();
    // Sends any other signal (SIGSTOP, SIGCONT); false when none runs.
    bool Signal(int signal);

    pid_t pid() const { return m_pid; }
    // The exit code, or 128 + signal number when a signal ended it; -1 while unknown.
    int exitStatus() const { return m_exitStatus; }
    // The exit code alone; -1 when a signal ended it or it is unknown.
    int exitCode() const { return m_signalled ? -1 : m_exitStatus; }

private:
    bool Reap(bool block);

    pid_t m_pid = -1;
    int m_exitStatus = -1;
    bool m_signalled = false;
};

// Runs a short-lived tool to its end, killing it after timeoutMs.
// Returns its exit status (-1 when it could not run or timed out);
// what it wrote to stdout lands in *output when output is given.
int RunTool(const std::vector<std::string>& argv, int timeoutMs, std::string* output = nullptr,
            const std::vector<std::string>& environment = {});

// Reads what fd gives into text until enough(text) holds (with none given,
// until the writers close it), for at most timeoutMs.
enum class PipeEnd { Enough, Closed, TimedOut };
PipeEnd ReadPipe(int fd, int timeoutMs, std::string& text,
                 const std::function<bool(const std::string&)>& enough = {});

// True when an executable of that name is on PATH.
bool ToolInstalled(const std::string& name);
