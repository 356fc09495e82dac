#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A child process started from an argument list; stopped and reaped when the
// object goes, so a measuring run never leaves a process behind.
class CSpawnedProcess {
public:
    CSpawnedProcess() = default;
    CSpawnedProcess(const CSpawnedProcess&) = delete;
    CSpawnedProcess& operator=(const CSpawnedProcess&) = delete;
    ~CSpawnedProcess();

    // Starts argv[0] (looked up on PATH); false and a reason when it cannot.
    bool Start(const std::vector<std::string>& argv, std::string& error);
    // SIGTERM, a bounded wait, then SIGKILL; does nothing when none runs.
    void Stop();
    bool IsRunning();
    pid_t Pid() const { return m_pid; }

private:
    bool ReapWithin(int milliseconds);

    pid_t m_pid = -1;
};
