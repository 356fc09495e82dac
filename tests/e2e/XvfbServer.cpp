/*
 * Runs an Xvfb process as a private X server. Start walks the display numbers from a random one
 * and passes over those already in use; TryDisplay launches a server on a number and polls it
 * until a client can connect. A server that fails to answer is stopped before the next number is
 * tried, so one object holds at most one running server.
 */
#include "XvfbServer.h"

#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// Numbers run from 100 to 899 and wrap, so after 899 comes 100; one Start looks at no more than 20
// of them, counting those passed over.
constexpr int kFirstDisplay = 100;
constexpr int kDisplayRange = 800;
constexpr int kAttempts = 20;
constexpr int kAnswerTimeoutMs = 10000;

bool DisplayInUse(int number)
{
    const std::string n = std::to_string(number);
    return ::access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0 ||
           ::access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0;
}

}  // namespace

CXvfbServer::~CXvfbServer()
{
    Stop();
}

bool CXvfbServer::Start(int scale)
{
    m_scale = scale;
    // A random starting point keeps test processes that start together off
    // each other's display numbers; Xvfb's own lock settles any clash left.
    std::random_device seed;
    std::mt19937 random(seed() ^ static_cast<unsigned>(::getpid()));
    int number = kFirstDisplay + static_cast<int>(random() % kDisplayRange);
    for (int attempt = 0; attempt < kAttempts; ++attempt, ++number) {
        if (number >= kFirstDisplay + kDisplayRange)
            number = kFirstDisplay;
        if (!DisplayInUse(number) && TryDisplay(number))
            return true;
    }
    // m_error is empty here only if no server was tried; otherwise the last attempt's reason
    // stays.
    m_error = m_error.empty() ? "no free display number found" : m_error;
    return false;
}

bool CXvfbServer::TryDisplay(int number)
{
    m_display = ":" + std::to_string(number);
    ChildLaunch launch;
    const std::string screen = std::to_string(1024 * m_scale) + "x" + std::to_string(768 * m_scale) + "x24";
    // Without -noreset the server would reset whenever its last client leaves, as each xdpyinfo
    // probe does.
    launch.argv = {"Xvfb", m_display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    if (!m_server.Start(launch)) {
        m_error = "Xvfb could not be started";
        return false;
    }
    if (WaitUntilAnswering(kAnswerTimeoutMs))
        return true;
    m_error = "Xvfb on " + m_display + " did not answer";
    m_server.Stop();
    return false;
}

bool CXvfbServer::WaitUntilAnswering(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!m_server.IsRunning())
            return false;  // most likely another server took the number first
        if (RunTool({"xdpyinfo", "-display", m_display}, 2000) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void CXvfbServer::Stop()
{
    m_server.Stop();
}
