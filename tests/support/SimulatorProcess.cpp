/*
 * Starts the simulator as a child process and reads back what it logged. StartAt hands the child
 * the write end of a pipe as its standard output and returns once WaitForReady has judged the
 * first line, the pipe's end or the timeout. The log is a plain file, parsed afresh at each call
 * of ReceivedLog, so it can be read while the simulator runs and after it has ended. Stop can be
 * called in any state: the destructor, a new start and a failed start go through it.
 */
#include "SimulatorProcess.h"

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int kReadyTimeoutMs = 5000;
constexpr int kStopTimeoutMs = 3000;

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
    // An earlier run has to end before the paths change, so that LinkPath and LogPath do not name
    // a new run while the old one lives.
    Stop();
    m_linkPath = linkPath;
    m_logPath = logPath;

    int readyPipe[2];
    // Close-on-exec keeps another program started meanwhile from holding the write end open, which
    // would hide the simulator's end from the reader.
    if (::pipe2(readyPipe, O_CLOEXEC) != 0)
        return false;
    ChildLaunch launch;
    launch.argv = {ZORVIK_SIM_PATH, "--link", LinkPath(), "--baud", std::to_string(baud), "--log", LogPath()};
    launch.argv.insert(launch.argv.end(), extraArgs.begin(), extraArgs.end());
    launch.inheritOutput = true;
    launch.stdoutFd = readyPipe[1];
    launch.deathSignal = SIGTERM;  // the simulator then takes its link away
    const bool started = m_process.Start(launch);
    ::close(readyPipe[1]);
    // The parent's own write end must be closed by now: with it open the pipe would not end when
    // the simulator dies, and the wait would last the full 5 s.
    const bool ready = started && WaitForReady(readyPipe[0]);
    ::close(readyPipe[0]);
    if (started && !ready)
        Stop();
    return ready;
}

bool SimulatorProcess::WaitForReady(int readyPipe)
{
    std::string line;
    // A read may bring only part of the line, so reading goes on until a newline is there. The
    // first line must then begin with "ready "; an error message fails even though it is a whole
    // line.
    const auto wholeLine = [](const std::string& text) { return text.find('\n') != std::string::npos; };
    // Closed first: the simulator ended before it was ready.
    return ReadPipe(readyPipe, kReadyTimeoutMs, line, wholeLine) == PipeEnd::Enough && line.rfind("ready ", 0) == 0;
}

void SimulatorProcess::Stop()
{
    Resume();  // a paused simulator would not act on SIGTERM
    m_process.Stop(kStopTimeoutMs);
}

bool SimulatorProcess::Pause()
{
    return m_process.Signal(SIGSTOP);
}

bool SimulatorProcess::Resume()
{
    return m_process.Signal(SIGCONT);
}

std::vector<LoggedByte> SimulatorProcess::ReceivedLog() const
{
    return ReadSimulatorLog(LogPath());
}

std::vector<LoggedByte> ReadSimulatorLog(const std::string& logPath)
{
    std::vector<LoggedByte> bytes;
    std::ifstream log(logPath);
    std::string line;
    while (std::getline(log, line)) {
        long long micros = 0;
        unsigned value = 0;
        // A line "1200 0x61" gives micros 1200 and value 0x61. Lines of another form, and values
        // above 0xFF, are passed over. A log that cannot be opened gives an empty list.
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
