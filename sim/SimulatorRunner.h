#pragma once

#include "BoardSimulator.h"
#include "ByteLog.h"
#include "PseudoTerminal.h"
#include "SimulatorOptions.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

// Carries the board's bytes between the pseudo-terminal and the protocol engine.
class SimulatorRunner {
public:
    explicit SimulatorRunner(const SimulatorOptions& options);

    // Opens the terminal and the log and puts the link in place.
    bool Start(std::string& error);

    // Serves the line until `stopRequested` is set. Signals are delivered only
    // while waiting, with `waitMask` in force. Returns the exit status.
    int Run(const sigset_t& waitMask, const volatile std::sig_atomic_t& stopRequested);

private:
    SimTime Now() const;
    SimTime LastHandOver(SimTime now) const;
    SimTime HandOverOf(SimTime due) const;
    void SendDue(SimTime now);
    void Flush();
    void ReadInput();
    void HostAbsent(SimTime now);
    void HangUpWhenDrained(SimTime now);
    void OfferFreshPortIfAbandoned(SimTime now);
    bool WatchesMaster(SimTime now) const;
    std::optional<SimTime> WakeTime(SimTime now) const;

    SimulatorOptions m_options;
    BoardSimulator m_engine;
    PseudoTerminal m_terminal;
    ByteLog m_log;
    std::chrono::steady_clock::time_point m_start;
    std::vector<std::uint8_t> m_output;  // due bytes the line has not taken yet
    bool m_outputBlocked = false;
    bool m_hungUp = false;
    std::optional<SimTime> m_hangupStart;
    SimTime m_hostAbsentUntil{0};
    SimTime m_nextHolderCheck{0};
};
