#include "SimulatorRunner.h"

#include "base/TerminalReport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadChunk = 256;
constexpr std::size_t kOutputHighWater = 256;  // stop taking flood bytes while the host lags
constexpr std::chrono::milliseconds kHostAbsentPause{50};
constexpr std::chrono::milliseconds kDrainSettle{20};  // the kernel passes bytes on to the slave later
constexpr std::chrono::milliseconds kDrainLimit{500};
constexpr std::chrono::milliseconds kDrainPoll{5};
constexpr std::chrono::milliseconds kHolderCheckPeriod{100};

timespec ToTimespec(SimTime span)
{
    const auto count = std::max<SimTime::rep>(span.count(), 0);
    return timespec{static_cast<time_t>(count / 1'000'000'000), static_cast<long>(count % 1'000'000'000)};
}

}  // namespace

SimulatorRunner::SimulatorRunner(const SimulatorOptions& options)
    : m_options(options), m_engine(options), m_start(std::chrono::steady_clock::now())
{
}

bool SimulatorRunner::Start(std::string& error)
{
    return m_log.Open(m_options.logPath, error) && m_terminal.Open(!m_options.kernelDefaults, error) &&
           m_terminal.LinkAt(m_options.linkPath, error);
}

SimTime SimulatorRunner::Now() const
{
    return std::chrono::duration_cast<SimTime>(std::chrono::steady_clock::now() - m_start);
}

// With --latency the line is handed on as a USB serial adapter hands on what it
// received: held, then passed on all together at each tick of its own clock.
SimTime SimulatorRunner::LastHandOver(SimTime now) const
{
    const SimTime period = std::chrono::milliseconds(m_options.latencyMs);
    return period.count() > 0 ? now - now % period : now;
}

SimTime SimulatorRunner::HandOverOf(SimTime due) const
{
    const SimTime last = LastHandOver(due);
    return last == due ? due : last + std::chrono::milliseconds(m_options.latencyMs);
}

int SimulatorRunner::Run(const sigset_t& waitMask, const volatile std::sig_atomic_t& stopRequested)
{
    while (!stopRequested) {
        const SimTime now = Now();
        if (!m_hungUp) {
            SendDue(now);
            HangUpWhenDrained(now);
        }
        if (!m_hungUp)
            OfferFreshPortIfAbandoned(now);
        pollfd master{m_terminal.master(), 0, 0};
        if (!m_hungUp && WatchesMaster(now)) {
            master.events = static_cast<short>((m_engine.WantsInput() ? POLLIN : 0) | (m_outputBlocked ? POLLOUT : 0));
        }
        const nfds_t watched = master.events != 0 ? 1 : 0;
        const std::optional<SimTime> wake = m_hungUp ? std::nullopt : WakeTime(now);
        const timespec timeout = ToTimespec(wake ? *wake - Now() : SimTime{0});
        const int ready = ::ppoll(&master, watched, wake ? &timeout : nullptr, &waitMask);
        if (ready < 0 && errno != EINTR) {
            Report(std::string("poll: ") + std::strerror(errno));
            return 1;
        }
        if (ready <= 0)
            continue;
        if (master.revents & POLLIN)
            ReadInput();
        else if (master.revents & (POLLHUP | POLLERR))
            HostAbsent(Now());
        if (master.revents & POLLOUT)
            m_outputBlocked = false;
    }
    m_terminal.Close();
    return 0;
}

void SimulatorRunner::SendDue(SimTime now)
{
    if (m_output.size() < kOutputHighWater)
        m_engine.TakeDue(LastHandOver(now), m_output);
    if (!m_outputBlocked && !m_output.empty() && now >= m_hostAbsentUntil)
        Flush();
}

void SimulatorRunner::Flush()
{
    std::size_t sent = 0;
    while (sent < m_output.size()) {
        const ssize_t result = ::write(m_terminal.master(), m_output.data() + sent, m_output.size() - sent);
        if (result > 0) {
            sent += static_cast<std::size_t>(result);
            continue;
        }
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0 && errno == EAGAIN)
            m_outputBlocked = true;  // the host's receive queue is full; wait for room
        else
            HostAbsent(Now());
        break;
    }
    m_output.erase(m_output.begin(), m_output.begin() + static_cast<std::ptrdiff_t>(sent));
}

void SimulatorRunner::ReadInput()
{
    std::uint8_t buffer[kReadChunk];
    ssize_t count;
    do {
        count = ::read(m_terminal.master(), buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    if (count < 0 && errno == EAGAIN)
        return;
    if (count <= 0) {
        HostAbsent(Now());
        return;
    }
    const SimTime now = Now();
    for (ssize_t i = 0; i < count; ++i) {
        m_log.Record(buffer[i], now);
        m_engine.Receive(buffer[i], now);
    }
}

// With no slave open the master reports EIO and hang-up at once, every time:
// pause instead of spinning until a host is back.
void SimulatorRunner::HostAbsent(SimTime now)
{
    m_hostAbsentUntil = now + kHostAbsentPause;
}

bool SimulatorRunner::WatchesMaster(SimTime now) const
{
    return now >= m_hostAbsentUntil;
}

// The last answer goes out before the line drops: a hang-up discards what the
// host has not read yet, so wait (briefly) until it has. Bytes just written to
// the master are not yet counted on the slave, hence the settling time.
void SimulatorRunner::HangUpWhenDrained(SimTime now)
{
    if (!m_engine.WantsHangup() || !m_output.empty() || m_engine.NextRelease())
        return;
    if (!m_hangupStart)
        m_hangupStart = now;
    const bool settled = now >= *m_hangupStart + kDrainSettle && m_terminal.BytesUnread() == 0;
    if (!settled && now < *m_hangupStart + kDrainLimit)
        return;
    m_terminal.Close();
    m_hungUp = true;
}

// The simulator keeps a slave descriptor of its own, so a host that dies
// holding the port causes no hang-up here: its TIOCEXCL mark would lock every
// later host out. A fresh terminal under the same link lets the next one in,
// and the board goes on where it was.
void SimulatorRunner::OfferFreshPortIfAbandoned(SimTime now)
{
    if (now < m_nextHolderCheck)
        return;
    m_nextHolderCheck = now + kHolderCheckPeriod;
    if (!m_terminal.AbandonedWhileExclusive())
        return;
    std::string error;
    if (!m_terminal.Renew(error)) {
        Report(error);
        return;
    }
    m_outputBlocked = false;
}

std::optional<SimTime> SimulatorRunner::WakeTime(SimTime now) const
{
    std::optional<SimTime> wake;
    auto consider = [&wake](SimTime at) { wake = wake ? std::min(*wake, at) : at; };
    consider(m_nextHolderCheck);
    if (now < m_hostAbsentUntil)
        consider(m_hostAbsentUntil);
    if (m_output.size() < kOutputHighWater) {
        if (const auto release = m_engine.NextRelease())
            consider(HandOverOf(*release));
    }
    if (m_hangupStart)
        consider(now + kDrainPoll);
    return wake;
}
