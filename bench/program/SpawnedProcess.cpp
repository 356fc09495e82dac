/*
 * Runs one child at a time, started with posix_spawnp and ended with SIGTERM and, if need be,
 * SIGKILL. The pid is the whole state: above 0 while a child is held, -1 otherwise. ReapWithin
 * clears it as soon as waitpid reports the end, so a reused pid is not signalled later.
 */
#include "SpawnedProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

CSpawnedProcess::~CSpawnedProcess()
{
    Stop();
}

bool CSpawnedProcess::Start(const std::vector<std::string>& argv, std::string& error)
{
    Stop();
    if (argv.empty()) {
        error = "no program given";
        return false;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // The argument array has to end with a null pointer.
    args.push_back(nullptr);
    pid_t pid = -1;
    const int result = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not read.
    if (result != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(result);
        return false;
    }
    m_pid = pid;
    return true;
}

bool CSpawnedProcess::IsRunning()
{
    // A wait of 0 still makes one waitpid call, so asking also reaps a child that has ended and
    // resets Pid() to -1.
    return m_pid > 0 && !ReapWithin(0);
}

void CSpawnedProcess::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    if (!ReapWithin(2000)) {
        ::kill(m_pid, SIGKILL);
        ReapWithin(5000);
    }
    m_pid = -1;
}

// True once the child has ended and been reaped (or is not ours any more).
bool CSpawnedProcess::ReapWithin(int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
        if (result == m_pid || (result < 0 && errno == ECHILD)) {
            m_pid = -1;
            return true;
        }
        if (result < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
