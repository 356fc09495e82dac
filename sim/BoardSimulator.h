#pragma once

#include "SimulatorOptions.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// Time since the simulator started.
using SimTime = std::chrono::nanoseconds;

// The board's side of the protocol, without any device: it is fed the bytes
// the host sent, with the time each was read, and hands out the answer bytes
// once the line would have carried them (10 bit times a byte at the baud rate).
class BoardSimulator {
public:
    explicit BoardSimulator(const SimulatorOptions& options);

    void Receive(std::uint8_t byte, SimTime now);

    // Appends to `out` every byte the board has put on the line by `now`.
    void TakeDue(SimTime now, std::vector<std::uint8_t>& out);

    // When the next byte falls due; empty when nothing is waiting to be sent.
    std::optional<SimTime> NextRelease() const;

    // False once the board has stopped reading the line (--stop-reading).
    bool WantsInput() const;

    // True once the board has sent as many sample answers as --hangup-after allows.
    bool WantsHangup() const;

    int Channel() const { return m_channel; }
    std::uint32_t SamplesAnswered() const { return m_samplesAnswered; }

private:
    struct PendingByte {
        std::uint8_t value;
        SimTime release;
        bool isSample;
    };

    void AnswerIdentify(SimTime now);
    void AnswerSample(SimTime now);
    void Schedule(const std::vector<std::uint8_t>& bytes, SimTime requestTime, bool isSample);
    void SendFlood(SimTime now, std::vector<std::uint8_t>& out);
    SimTime FloodStart() const;
    SimTime ByteTime() const;
    SimTime FloodByteTime() const;
    bool SampleLimitReached() const;

    SimulatorOptions m_options;
    std::deque<PendingByte> m_pending;
    SimTime m_lineFree{0};   // when the line has carried every byte scheduled so far
    SimTime m_floodNext{0};  // where the flood left off
    int m_channel = 0;
    bool m_awaitingChannel = false;
    bool m_identifyReceived = false;
    bool m_stoppedReading = false;
    std::uint32_t m_samplesAnswered = 0;
    std::uint32_t m_samplesSent = 0;
};
