#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Guards a test that hands a FIFO to code which must not wait on it: should
// that code still sit in open() after a while, the watchdog opens the FIFO's
// other end, so the test goes on and fails instead of hanging the suite.
class FifoWatchdog {
public:
    // The end that the code under test opens.
    enum class End { Read, Write };

    FifoWatchdog(std::string path, End end, std::chrono::milliseconds after = std::chrono::seconds(3));
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    ~FifoWatchdog();

    // The watchdog opened the other end once its wait was over.
    bool Fired() const { return m_bFired; }

private:
    void Watch(std::chrono::milliseconds after);
    bool OpenOtherEnd() const;

    std::string m_path;
    End m_end;
    std::atomic<bool> m_bFired{false};
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_bStop = false;
    std::thread m_thread;
};
