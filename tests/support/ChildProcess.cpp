/*
 * Starts child processes with fork and execve, collects their status, and reads their output from
 * pipes under a deadline. Start prepares arguments, environment and output file in the parent, so
 * the forked child need not allocate memory. A positive m_pid means a child not yet reaped; Reap
 * alone collects the status and clears the id, and the waiting and stopping methods all go through
 * it. RunTool joins the parts: it starts a child on a pipe, drains the pipe, then reaps.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait for ever"; once the deadline has
// passed, poll only checks and returns.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string NameOf(const std::string& assignment)
{
    // Without a '=' find gives npos, and the whole string counts as the name.
    return assignment.substr(0, assignment.find('='));
}

// The test's environment with the launch's variables laid over it.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string assignment(*entry);
        bool replaced = false;
        for (const std::string& other : overrides)
            replaced = replaced || NameOf(other) == NameOf(assignment);
        if (!replaced)
            merged.push_back(assignment);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// The pointers lead into the strings' own buffers, so strings must outlive the result and stay
// unchanged. The closing null is the end mark execve needs.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the forked child: only async-signal-safe calls until exec. A negative
// descriptor leaves that stream as the caller's.
[[noreturn]] void ExecChild(const ChildLaunch& launch, int outputFd, int errorFd, pid_t parent, char* const* argv,
                            char* const* envp)
{
    ::prctl(PR_SET_PDEATHSIG, launch.deathSignal);  // a crashed caller leaves no child behind
    // If the parent died before prctl took effect, the death signal would never come; a changed
    // parent id reveals that case.
    if (::getppid() != parent)
        ::_exit(127);
    ::setpgid(0, 0);
    // With /dev/null the child reads end of file at once instead of taking the caller's input.
    const int input = launch.inputFd >= 0 ? launch.inputFd : ::open("/dev/null", O_RDONLY);
    if (input >= 0)
        ::dup2(input, STDIN_FILENO);
    if (outputFd >= 0)
        ::dup2(outputFd, STDOUT_FILENO);
    if (errorFd >= 0)
        ::dup2(errorFd, STDERR_FILENO);
    // The signal mask survives fork and execve, so a SIGTERM blocked in the caller would otherwise
    // stay blocked in the new program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Groups change before the user id: after setuid to an ordinary user the process may no longer
    // change them.
    if (launch.gid != static_cast<gid_t>(-1) && (::setgroups(0, nullptr) != 0 || ::setgid(launch.gid) != 0))
        ::_exit(126);
    if (launch.uid != static_cast<uid_t>(-1) && ::setuid(launch.uid) != 0)
        ::_exit(126);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// The full path of an executable on PATH; empty when there is none.
std::string FindOnPath(const std::string& name)
{
    const char* variable = std::getenv("PATH");
    std::istringstream path(variable && *variable ? variable : "/usr/bin:/bin");
    for (std::string dir; std::getline(path, dir, ':');) {
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Folds a waitpid status into one number as shells do: exit code 3 gives 3, death by SIGKILL (9)
// gives 128 + 9 = 137.
int ExitStatusOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

CChildProcess::~CChildProcess()
{
    Stop();
}

bool CChildProcess::Start(const ChildLaunch& launch, std::string* error)
{
    // An earlier child is ended first, so its id is not lost. The status is reset afterwards
    // because Stop records how that child ended.
    Stop();
    m_exitStatus = -1;
    m_signalled = false;
    std::vector<std::string> args = launch.argv;
    if (!args.empty() && args[0].find('/') == std::string::npos)
        args[0] = FindOnPath(args[0]);
    // args[0] is empty when FindOnPath found nothing; the message takes the name from launch.argv,
    // which is unchanged.
    if (args.empty() || args[0].empty()) {
        if (error)
            *error = launch.argv.empty() ? "no program given" : "cannot start " + launch.argv[0] + ": not on PATH";
        return false;
    }
    std::vector<std::string> env = MergedEnvironment(launch.environment);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    const std::string outputPath = launch.outputFile.empty() ? "/dev/null" : launch.outputFile;
    // Without O_TRUNC the file keeps its earlier content, so several launches can add to one log.
    // O_CLOEXEC drops this descriptor at exec, while the copies made by dup2 stay open.
    const int fileFd =
        launch.inheritOutput ? -1 : ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int outputFd = launch.stdoutFd >= 0 ? launch.stdoutFd : fileFd;
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    // Saved at once, since the close below may change errno before the message is built.
    const int forkErrno = errno;
    if (m_pid == 0)
        ExecChild(launch, outputFd, fileFd, parent, argv.data(), envp.data());
    if (fileFd >= 0)
        ::close(fileFd);
    if (m_pid < 0 && error)
        *error = "cannot start " + args[0] + ": " + std::strerror(forkErrno);
    return m_pid > 0;
}

// True when no child is left, whether reaped now or before; false only when a non-blocking look
// finds it still running. If waitpid fails, the child counts as gone with status -1.
bool CChildProcess::Reap(bool block)
{
    if (m_pid <= 0)
        return true;
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
        if (result < 0 && errno == EINTR)
            continue;
        if (result == 0)
            return false;
        m_exitStatus = result == m_pid ? ExitStatusOf(status) : -1;
        m_signalled = result == m_pid && WIFSIGNALED(status);
        // Forgetting the id keeps later signals from hitting an unrelated process that was given
        // the same number.
        m_pid = -1;
        return true;
    }
}

bool CChildProcess::IsRunning()
{
    return !Reap(false);
}

bool CChildProcess::WaitForExit(int timeoutMs)
{
    if (timeoutMs < 0)
        return Reap(true);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Reap comes before the clock check, so a timeout of 0 still looks once and can return true.
    while (!Reap(false)) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void CChildProcess::Stop(int graceMs)
{
    // The guard matters: kill with the idle value -1 would signal every process the caller may
    // signal.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    if (!WaitForExit(graceMs))
        Kill();
}

void CChildProcess::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    Reap(true);
}

bool CChildProcess::Signal(int signal)
{
    return m_pid > 0 && ::kill(m_pid, signal) == 0;
}

int RunTool(const std::vector<std::string>& argv, int timeoutMs, std::string* output,
            const std::vector<std::string>& environment)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    ChildLaunch launch;
    launch.argv = argv;
    launch.environment = environment;
    launch.stdoutFd = pipeFds[1];
    CChildProcess tool;
    // The parent's write end is closed right after the start; while it stayed open, ReadPipe would
    // never see the end of the stream.
    const bool started = tool.Start(launch);
    ::close(pipeFds[1]);
    if (!started) {
        ::close(pipeFds[0]);
        return -1;
    }
    // The pipe is drained before waiting, because a tool that fills it blocks in write and would
    // not exit.
    std::string text;
    const bool complete = ReadPipe(pipeFds[0], timeoutMs, text) != PipeEnd::TimedOut;
    ::close(pipeFds[0]);
    if (!complete)
        tool.Kill();
    else
        tool.WaitForExit(-1);
    if (output)
        *output = std::move(text);
    // After a timeout the child's own status would be 137 from the kill, so -1 is returned
    // instead; the text read until then is still handed over.
    return complete ? tool.exitStatus() : -1;
}

PipeEnd ReadPipe(int fd, int timeoutMs, std::string& text, const std::function<bool(const std::string&)>& enough)
{
    // The deadline is fixed once and each round gets only the rest: with 300 of 1000 ms gone, poll
    // waits at most 700.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // enough is asked before any reading, so text that already satisfies it returns Enough without
    // touching fd.
    while (!enough || !enough(text)) {
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return PipeEnd::TimedOut;
        char chunk[65536];
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A count of 0 means that all writers have closed; read errors other than the two above
        // end as Closed too.
        if (count <= 0)
            return PipeEnd::Closed;
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return PipeEnd::Enough;
}

bool ToolInstalled(const std::string& name)
{
    return !FindOnPath(name).empty();
}
