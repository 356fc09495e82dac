#pragma once

#include "E2eFixture.h"
#include "GraphPicture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The guest's one UART (ttyS0, its console) keeps COM1; the adapter is the
// first device under /dev/serial/by-id.
inline constexpr int kAdapterPort = 2;
inline constexpr int kRealChipLatencyMs = 16;

// Each case in the guest: the program in a home of its own on the guest's
// real /dev, the adapter plugged in with a real chip's latency timer, and
// the board on the host, whose log the guest reads in the shared folder.
class UsbAdapter : public E2eTest {
protected:
    void SetUp() override;

    // The port folder's entry for the adapter's COM number.
    std::string PortEntry();
    // The one line of --ports about the adapter's COM number.
    std::string PortsLine();
    // The line that --ports should give the adapter, ending in facts (its use and its timer).
    std::string AdapterPortsLine(const std::string& facts);
    // What the board received in this case (one board serves them all),
    // once it has count bytes or 3 s have passed.
    std::vector<std::uint8_t> BoardReceived(std::size_t count) const;
    // The sample requests the board received each second over the last
    // seconds of its log.
    double SampleRequestsPerSecond(double seconds) const;
    std::vector<Rgb> NotConnectedLine();

    // Sampling, as the user sees it and as the board counts it.
    void ExpectSamplingAHundredTimesASecond(const std::vector<Rgb>& notConnected);
    // sysfs latency_timer at 1 ms and ASYNC_LOW_LATENCY set, or both as they were.
    void ExpectLatencyLowered(bool lowered, const char* when);
    // The loss as the user meets it: the box, with the descriptor already
    // given back (so nothing more is written to it), one line on stderr, an
    // idle program, and "Not Connected" once the box is gone.
    void ExpectLossTold(const std::vector<Rgb>& notConnected, int timesSoFar, const char* when);

    // Unplugged and plugged in again, as the guest's system sees it.
    ::testing::AssertionResult Unplug();
    ::testing::AssertionResult Replug();

    std::string m_boardLog;
    std::size_t m_boardLogStart = 0;
    std::string m_byIdLink;
};
