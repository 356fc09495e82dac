#pragma once

#include "ChildProcess.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// One byte as the simulator logged it on arrival.
struct LoggedByte {
    long long micros;  // since the simulator started
    std::uint8_t value;
};

// Every byte in a simulator's log, in order; what a simulator run elsewhere
// (another process, another machine's share) received.
std::vector<LoggedByte> ReadSimulatorLog(const std::string& logPath);

// Runs zorvik-sim in a child process for the length of a test, with its port
// linked as <portFolder>/COM1 and its log in <portFolder>/sim.log, or linked
// and logged where StartAt says.
class SimulatorProcess {
public:
    SimulatorProcess() = default;
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;
    ~SimulatorProcess();

    // True once the simulator reports its port ready (waits up to 5 s).
    // On false the child is gone and exitCode() tells how it ended.
    bool Start(const std::string& portFolder, const std::vector<std::string>& extraArgs, int baud = 19200);
    bool StartAt(const std::string& linkPath, const std::string& logPath, const std::vector<std::string>& extraArgs,
                 int baud = 19200);

    // SIGTERM, then SIGKILL if it has not ended within 3 s. Does nothing when not running.
    void Stop();

    // SIGSTOP and SIGCONT: the board stalls, as a busy machine or a held-up
    // line makes it, and later answers all that was asked meanwhile.
    bool Pause();
    bool Resume();

    // Every byte the simulator received so far, in order.
    std::vector<std::uint8_t> ReceivedBytes() const;
    std::vector<LoggedByte> ReceivedLog() const;

    const std::string& LinkPath() const { return m_linkPath; }
    const std::string& LogPath() const { return m_logPath; }
    pid_t pid() const { return m_process.pid(); }

    // The exit status of the last run that has ended; -1 if it was killed by a signal or never ran.
    int exitCode() const { return m_process.exitCode(); }

private:
    bool WaitForReady(int readyPipe);

    std::string m_linkPath;
    std::string m_logPath;
    CChildProcess m_process;
};
