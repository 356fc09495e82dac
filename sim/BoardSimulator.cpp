/*
 * Plays the board's side of the serial protocol on a clock that the caller supplies. Receive turns
 * request bytes into answers, Schedule queues them with release times, and TakeDue hands out those
 * that are due, followed by any flood. On a paced line, answers and flood share m_lineFree, so
 * their bytes never overlap. Samples are counted once when answered and again when sent, because
 * the request limit and the hang-up depend on different moments.
 */
#include "BoardSimulator.h"

#include "Waveform.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kIdentifyCommand = 0x64;
constexpr std::uint8_t kSelectCommand = 0x63;
constexpr std::uint8_t kSampleRequest = 0x61;
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr int kUnpacedFloodBaud = 19200;
constexpr int kFloodCatchUpBytes = 64;  // after a stall the flood resumes, it does not burst

std::vector<std::uint8_t> IdentityAnswer(const SimulatorOptions& options)
{
    switch (options.identity) {
    case IdentityMode::Silent:
        return {};
    case IdentityMode::WrongCase:
        return {'z', 'o', 'r', 'v', 'i', 'k', 0};
    case IdentityMode::NoZero:
        return {'Z', 'o', 'r', 'v', 'i', 'k'};
    case IdentityMode::Partial:
        return {'Z', 'o', 'r'};
    case IdentityMode::Normal:
    case IdentityMode::Extra:
        break;
    }
    std::vector<std::uint8_t> answer{'Z', 'o', 'r', 'v', 'i', 'k', 0};
    if (options.identity == IdentityMode::Extra) {
        // The filler runs from 1 to 250 and starts again, so the only zero in the answer is the
        // one that ends the name.
        for (int i = 0; i < options.extraBytes; ++i)
            answer.push_back(static_cast<std::uint8_t>(i % 250 + 1));
    }
    return answer;
}

// At 19200 baud a byte takes 10,000,000,000 / 19200 = 520,833 ns, rounded down. The baud must not
// be 0; the callers see to that.
SimTime ByteTimeAt(int baud)
{
    return SimTime{static_cast<SimTime::rep>(kBitsPerByte * 1'000'000'000LL / baud)};
}

}  // namespace

BoardSimulator::BoardSimulator(const SimulatorOptions& options) : m_options(options) {}

void BoardSimulator::Receive(std::uint8_t byte, SimTime now)
{
    if (!WantsInput())
        return;
    // The byte after a select command is the channel whatever its value, so 0x61 here is channel
    // 97 and not a sample request.
    if (m_awaitingChannel) {
        m_awaitingChannel = false;
        m_channel = byte;
        // The board stops reading only at a channel choice that follows an identify, so the
        // identify itself is still answered.
        m_stoppedReading = m_options.stopReading && m_identifyReceived;
        return;
    }
    switch (byte) {
    case kIdentifyCommand:
        AnswerIdentify(now);
        break;
    case kSelectCommand:
        m_awaitingChannel = true;
        break;
    case kSampleRequest:
        AnswerSample(now);
        break;
    default:
        break;  // the firmware ignores anything else
    }
}

void BoardSimulator::AnswerIdentify(SimTime now)
{
    // Set for a silent board too: its empty answer queues nothing, but a flood may now begin.
    m_identifyReceived = true;
    Schedule(IdentityAnswer(m_options), now, false);
}

void BoardSimulator::AnswerSample(SimTime now)
{
    // The limit counts answers queued, not sent. With a limit of 3, a fourth quick request is
    // dropped even if no answer has left yet.
    if (m_options.identity == IdentityMode::Silent || SampleLimitReached())
        return;
    Schedule({ZorvikWaveform(m_channel, m_samplesAnswered)}, now, true);
    ++m_samplesAnswered;
}

void BoardSimulator::Schedule(const std::vector<std::uint8_t>& bytes, SimTime requestTime, bool isSample)
{
    const SimTime late = std::chrono::milliseconds(m_options.lateMs);
    // With 1 ms a byte, a request at 5 ms and the line free at 7 ms, two bytes finish at 8 and 9
    // ms. A lateness of 20 ms releases them at 28 and 29 ms but leaves the line free at 9. Release
    // times never decrease, so TakeDue need only look at the front.
    SimTime onLine = std::max(requestTime, m_lineFree);
    for (std::uint8_t value : bytes) {
        onLine += ByteTime();
        m_pending.push_back({value, onLine + late, isSample});
    }
    m_lineFree = onLine;
}

void BoardSimulator::TakeDue(SimTime now, std::vector<std::uint8_t>& out)
{
    while (!m_pending.empty() && m_pending.front().release <= now) {
        if (m_pending.front().isSample)
            ++m_samplesSent;
        out.push_back(m_pending.front().value);
        m_pending.pop_front();
    }
    SendFlood(now, out);
}

SimTime BoardSimulator::FloodStart() const
{
    return std::max(m_floodNext, m_options.baud > 0 ? m_lineFree : SimTime{0});
}

// Unrequested readings of the current channel fill the line whenever it is idle.
void BoardSimulator::SendFlood(SimTime now, std::vector<std::uint8_t>& out)
{
    if (!m_options.flood || !m_identifyReceived || WantsHangup())
        return;
    const SimTime step = FloodByteTime();
    // At most 64 byte times are made up, so one call appends no more than 64 flood bytes.
    SimTime next = std::max(FloodStart(), now - kFloodCatchUpBytes * step);
    while (next + step <= now) {
        // The sample count is read but not advanced, so a flood neither shifts the requested
        // readings nor brings the hang-up nearer.
        out.push_back(ZorvikWaveform(m_channel, m_samplesAnswered));
        next += step;
    }
    m_floodNext = next;
    if (m_options.baud > 0)
        m_lineFree = std::max(m_lineFree, next);
}

// Must use the same conditions and start as SendFlood, or the caller would wake for nothing or
// miss a byte.
std::optional<SimTime> BoardSimulator::NextRelease() const
{
    std::optional<SimTime> next;
    if (!m_pending.empty())
        next = m_pending.front().release;
    if (m_options.flood && m_identifyReceived && !WantsHangup()) {
        const SimTime flood = FloodStart() + FloodByteTime();
        next = next ? std::min(*next, flood) : flood;
    }
    return next;
}

bool BoardSimulator::WantsInput() const
{
    return !m_stoppedReading;
}

// A negative hangupAfter means no limit; 0 asks for the hang-up from the start.
bool BoardSimulator::WantsHangup() const
{
    return m_options.hangupAfter >= 0 && m_samplesSent >= static_cast<std::uint32_t>(m_options.hangupAfter);
}

bool BoardSimulator::SampleLimitReached() const
{
    return m_options.hangupAfter >= 0 && m_samplesAnswered >= static_cast<std::uint32_t>(m_options.hangupAfter);
}

SimTime BoardSimulator::ByteTime() const
{
    return m_options.baud > 0 ? ByteTimeAt(m_options.baud) : SimTime{0};
}

SimTime BoardSimulator::FloodByteTime() const
{
    return ByteTimeAt(m_options.baud > 0 ? m_options.baud : kUnpacedFloodBaud);
}
