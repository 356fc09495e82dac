#include "SimulatorProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kReadyTimeoutMs = 5000;
constexpr int kStopTimeoutMs = 3000;

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void ExecSimulator(int readyPipe, pid_t parent, const std::vector<char*>& argv)
{
    ::dup2(readyPipe, STDOUT_FILENO);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test leaves no simulator behind
    if (::getppid() != parent)
        ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

}  // namespace

SimulatorProcess::~SimulatorProcess()
{
    Stop();
}

bool SimulatorProcess::Start(const std::string& portFolder, const std::vector<std::string>& extraArgs, int baud)
{
    std::error_code ignored;
    std::filesystem::create_directories(portFolder, ignored);
    return StartAt(portFolder + "/COM1", portFolder + "/sim.log", extraArgs, baud);
}

bool SimulatorProcess::StartAt(const std::string& linkPath, const std::string& logPath,
                               const std::vector<std::string>& extraArgs, int baud)
{
    Stop();
    m_linkPath = linkPath;
    m_logPath = logPath;

    std::vector<std::string> args{ZORVIK_SIM_PATH, "--link", LinkPath(), "--baud", std::to_string(baud),
                                  "--log", LogPath()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int readyPipe[2];
    if (::pipe2(readyPipe, O_CLOEXEC) != 0)
        return false;
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0)
        ExecSimulator(readyPipe[1], parent, argv);
    ::close(readyPipe[1]);
    if (m_pid < 0) {
        ::close(readyPipe[0]);
        return false;
    }
    const bool ready = WaitForReady(readyPipe[0]);
    ::close(readyPipe[0]);
    if (!ready)
        Stop();
    return ready;
}

bool SimulatorProcess::WaitForReady(int readyPipe)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    std::string line;
    while (line.find('\n') == std::string::npos) {
        pollfd fd{readyPipe, POLLIN, 0};
        const int result = ::poll(&fd, 1, MillisecondsLeft(deadline));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        char chunk[256];
        const ssize_t count = ::read(readyPipe, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            return false;  // the simulator ended before it was ready
        line.append(chunk, static_cast<std::size_t>(count));
    }
    return line.rfind("ready ", 0) == 0;
}

bool SimulatorProcess::Reap(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (result < 0 && errno == EINTR)
            continue;
        if (result == m_pid || result < 0) {
            m_exitCode = result == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void SimulatorProcess::Stop()
{
    if (m_pid <= 0)
        return;
    Resume();  // a paused simulator would not act on SIGTERM
    ::kill(m_pid, SIGTERM);
    if (!Reap(kStopTimeoutMs)) {
        ::kill(m_pid, SIGKILL);
        Reap(-1);
    }
    m_pid = -1;
}

bool SimulatorProcess::Pause()
{
    return m_pid > 0 && ::kill(m_pid, SIGSTOP) == 0;
}

bool SimulatorProcess::Resume()
{
    return m_pid > 0 && ::kill(m_pid, SIGCONT) == 0;
}

std::vector<LoggedByte> SimulatorProcess::ReceivedLog() const
{
    std::vector<LoggedByte> bytes;
    std::ifstream log(LogPath());
    std::string line;
    while (std::getline(log, line)) {
        long long micros = 0;
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "%lld 0x%x", &micros, &value) == 2 && value <= 0xFF)
            bytes.push_back({micros, static_cast<std::uint8_t>(value)});
    }
    return bytes;
}

std::vector<std::uint8_t> SimulatorProcess::ReceivedBytes() const
{
    std::vector<std::uint8_t> bytes;
    for (const LoggedByte& logged : ReceivedLog())
        bytes.push_back(logged.value);
    return bytes;
}
