/*
 * Drives BoardSimulator in memory with made-up times, checking which bytes it answers, when they
 * fall due and when it stops listening or hangs up. Bytes go in through Receive with a time stamp,
 * and TakeDue takes out what is due by a given time, so no test sleeps or opens a port. Time
 * within a test only moves forward, and bytes taken once do not come again, so the order of the
 * TakeDue calls is part of what is checked.
 */
#include "BoardSimulator.h"
#include "Waveform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const Bytes kIdentity{'Z', 'o', 'r', 'v', 'i', 'k', 0};

// Baud 0 takes line time out of the picture, so an answer is due at the very moment of its
// request. The link path is a filler, as no port is opened here.
SimulatorOptions Unpaced(IdentityMode identity = IdentityMode::Normal, int extraBytes = 0)
{
    SimulatorOptions options;
    options.linkPath = "unused";
    options.baud = 0;
    options.identity = identity;
    options.extraBytes = extraBytes;
    return options;
}

SimulatorOptions Paced(int baud, int lateMs = 0)
{
    SimulatorOptions options = Unpaced();
    options.baud = baud;
    options.lateMs = lateMs;
    return options;
}

void Send(BoardSimulator& board, const Bytes& bytes, SimTime at)
{
    for (std::uint8_t byte : bytes)
        board.Receive(byte, at);
}

// The board appends to the vector it is given; starting from an empty one makes the result just
// what this call released.
Bytes TakeDue(BoardSimulator& board, SimTime at)
{
    Bytes out;
    board.TakeDue(at, out);
    return out;
}

// A byte takes ten bit times on the line. The integer division drops the fraction: 10,000,000,000
// / 9600 gives 1,041,666 ns.
SimTime ByteTime(int baud)
{
    return SimTime{10'000'000'000LL / baud};
}

// The extra bytes count from 1 to 250 and start over, so none is zero: i = 249 gives 250, i = 250
// gives 1, and 253 extras end in 1, 2, 3.
Bytes IdentityWithExtra(int extra)
{
    Bytes answer = kIdentity;
    for (int i = 0; i < extra; ++i)
        answer.push_back(static_cast<std::uint8_t>(i % 250 + 1));
    return answer;
}

Bytes Concat(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// ---- What the board answers, with no pacing ----

struct Exchange {
    std::string name;
    SimulatorOptions options;
    Bytes sent;
    Bytes answered;
};

void PrintTo(const Exchange& e, std::ostream* os) { *os << e.name; }

class BoardExchange : public testing::TestWithParam<Exchange> {};

TEST_P(BoardExchange, AnswersAsTheBoardWould)
{
    BoardSimulator board(GetParam().options);
    Send(board, GetParam().sent, 0ms);
    EXPECT_EQ(TakeDue(board, 0ms), GetParam().answered);
    EXPECT_FALSE(board.NextRelease());
}

// After 0x63 the next byte is a channel whatever its value, so 0x64 there brings no identity.
// Numbers above 7 read as channel 7: both 0x64 (100) and 0x09 expect its waveform. A lone 0x61
// expects 128, channel 0 at n = 0.
INSTANTIATE_TEST_SUITE_P(
    Protocol, BoardExchange,
    testing::Values(
        Exchange{"Identify", Unpaced(), {0x64}, kIdentity},
        Exchange{"IdentifyTwice", Unpaced(), {0x64, 0x64}, Concat(kIdentity, kIdentity)},
        Exchange{"WrongCase", Unpaced(IdentityMode::WrongCase), {0x64}, {'z', 'o', 'r', 'v', 'i', 'k', 0}},
        Exchange{"NoZero", Unpaced(IdentityMode::NoZero), {0x64}, {'Z', 'o', 'r', 'v', 'i', 'k'}},
        Exchange{"Partial", Unpaced(IdentityMode::Partial), {0x64}, {'Z', 'o', 'r'}},
        Exchange{"ExtraThree", Unpaced(IdentityMode::Extra, 3), {0x64}, IdentityWithExtra(3)},
        Exchange{"ExtraWrapsAfter250", Unpaced(IdentityMode::Extra, 253), {0x64}, IdentityWithExtra(253)},
        Exchange{"SilentIdentify", Unpaced(IdentityMode::Silent), {0x64}, {}},
        Exchange{"SilentSample", Unpaced(IdentityMode::Silent), {0x63, 0x03, 0x61}, {}},
        Exchange{"SelectAnswersNothing", Unpaced(), {0x63, 0x05}, {}},
        Exchange{"SampleOfSelectedChannel", Unpaced(), {0x63, 0x03, 0x61}, {160}},
        Exchange{"SampleBeforeAnySelectIsChannelZero", Unpaced(), {0x61}, {128}},
        Exchange{"OtherBytesIgnored", Unpaced(), {0x00, 0x41, 0x62, 0x0D, 0xFF, 0x61}, {128}},
        Exchange{"CommandValueAsChannelIsAChannel", Unpaced(), {0x63, 0x64, 0x61}, {ZorvikWaveform(7, 0)}},
        Exchange{"ChannelAboveSeven", Unpaced(), {0x63, 0x09, 0x61, 0x61},
                 {ZorvikWaveform(7, 0), ZorvikWaveform(7, 1)}}),
    [](const testing::TestParamInfo<Exchange>& info) { return info.param.name; });

// ---- Sample sequence and channel selection ----

TEST(BoardSimulator, SelectSplitAcrossReadsStillSelects)
{
    BoardSimulator board(Unpaced());
    board.Receive(0x63, 0ms);
    EXPECT_EQ(TakeDue(board, 10ms), Bytes{});
    // The half-finished select must outlast the empty TakeDue and the 20 ms gap; otherwise 0x05
    // would be ignored and channel 0 would answer 128.
    board.Receive(0x05, 20ms);
    board.Receive(0x61, 21ms);
    EXPECT_EQ(TakeDue(board, 21ms), Bytes{40});
    EXPECT_EQ(board.Channel(), 5);
}

// n counts every answer of the run, so a switch continues the sequence.
TEST(BoardSimulator, SamplesFollowTheWaveformOfTheSelectedChannel)
{
    BoardSimulator board(Unpaced());
    Send(board, {0x64, 0x63, 0x00}, 0ms);
    EXPECT_EQ(TakeDue(board, 0ms), kIdentity);
    Bytes expected;
    Bytes received;
    for (std::uint32_t n = 0; n < 300; ++n) {
        // The switch goes in ahead of request 200, so that answer is the first from channel 2, and
        // it is taken at n = 200, not at 0.
        if (n == 200)
            Send(board, {0x63, 0x02}, 0ms);
        board.Receive(0x61, 0ms);
        expected.push_back(ZorvikWaveform(n < 200 ? 0 : 2, n));
        const Bytes answer = TakeDue(board, 0ms);
        received.insert(received.end(), answer.begin(), answer.end());
    }
    EXPECT_EQ(received, expected);
    EXPECT_EQ(board.SamplesAnswered(), 300u);
}

// ---- Pacing ----

class BoardPacing : public testing::TestWithParam<int> {};

TEST_P(BoardPacing, ReleasesEachByteTenBitTimesAfterTheLast)
{
    const SimTime byteTime = ByteTime(GetParam());
    const SimTime request = 3ms;
    BoardSimulator board(Paced(GetParam()));
    board.Receive(0x64, request);
    ASSERT_TRUE(board.NextRelease());
    // A byte counts as arrived when its last bit has passed, so even the first one is due a full
    // byte time after the request.
    EXPECT_EQ(*board.NextRelease(), request + byteTime);
    Bytes received;
    for (std::size_t k = 1; k <= kIdentity.size(); ++k) {
        // At 9600 baud the seventh byte is due 7 * 1,041,666 ns after the request, about 7.29 ms.
        // Asking 1 us before each due time shows that none comes early.
        const SimTime due = request + static_cast<int>(k) * byteTime;
        EXPECT_EQ(TakeDue(board, due - 1us), Bytes{}) << "byte " << k << " early";
        const Bytes now = TakeDue(board, due);
        ASSERT_EQ(now.size(), 1u) << "byte " << k;
        received.push_back(now[0]);
    }
    EXPECT_EQ(received, kIdentity);
}

TEST_P(BoardPacing, BackToBackRequestsQueueOnTheLine)
{
    const SimTime byteTime = ByteTime(GetParam());
    BoardSimulator board(Paced(GetParam()));
    // Both requests come at time 0, yet the line carries one byte at a time, so the second answer
    // is due at two byte times.
    Send(board, {0x61, 0x61}, 0ms);
    EXPECT_EQ(TakeDue(board, byteTime), Bytes{ZorvikWaveform(0, 0)});
    EXPECT_EQ(TakeDue(board, 2 * byteTime - 1us), Bytes{});
    EXPECT_EQ(TakeDue(board, 2 * byteTime), Bytes{ZorvikWaveform(0, 1)});
}

INSTANTIATE_TEST_SUITE_P(Baud, BoardPacing, testing::Values(9600, 19200));

TEST(BoardSimulator, ByteTimesMatchTheLineRate)
{
    EXPECT_EQ(ByteTime(9600), 1041666ns);  // about 1.04 ms a byte
    EXPECT_EQ(ByteTime(19200), 520833ns);
}

struct LateCase {
    int baud;
    int lateMs;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.lateMs << " ms late at " << c.baud << " baud"; }

class BoardLateAnswers : public testing::TestWithParam<LateCase> {};

// The delay shifts each answer without adding up. At 9600 baud and 30 ms late, the requests at 0
// and 2 ms are answered at about 31.04 and 33.04 ms. The 2 ms gap is longer than a byte time, so
// the second answer does not wait for the first.
TEST_P(BoardLateAnswers, EveryAnswerComesThatMuchLater)
{
    const auto [baud, lateMs] = GetParam();
    // Baud 0 has no byte time, and ByteTime would divide by zero.
    const SimTime byteTime = baud > 0 ? ByteTime(baud) : 0ns;
    const SimTime late = std::chrono::milliseconds(lateMs);
    BoardSimulator board(Paced(baud, lateMs));
    board.Receive(0x61, 0ms);
    board.Receive(0x61, 2ms);
    EXPECT_EQ(TakeDue(board, late + byteTime - 1us), Bytes{});
    EXPECT_EQ(TakeDue(board, late + byteTime), Bytes{ZorvikWaveform(0, 0)});
    EXPECT_EQ(TakeDue(board, 2ms + late + byteTime - 1us), Bytes{});
    EXPECT_EQ(TakeDue(board, 2ms + late + byteTime), Bytes{ZorvikWaveform(0, 1)});
}

INSTANTIATE_TEST_SUITE_P(Delay, BoardLateAnswers,
                         testing::Values(LateCase{0, 5}, LateCase{19200, 5}, LateCase{9600, 30}));

// ---- Misbehaviour after identification ----

TEST(BoardSimulator, StopsReadingOnlyAfterIdentifyAndSelect)
{
    SimulatorOptions options = Unpaced();
    options.stopReading = true;
    BoardSimulator board(options);
    Send(board, {0x63, 0x01}, 0ms);
    EXPECT_TRUE(board.WantsInput()) << "a select before identification does not count";
    board.Receive(0x64, 0ms);
    EXPECT_TRUE(board.WantsInput());
    board.Receive(0x63, 0ms);
    EXPECT_TRUE(board.WantsInput()) << "the channel byte is still read";
    board.Receive(0x02, 0ms);
    EXPECT_FALSE(board.WantsInput());
    EXPECT_EQ(TakeDue(board, 0ms), kIdentity);
}

TEST(BoardSimulator, HangsUpOnceTheLastAllowedSampleIsSent)
{
    SimulatorOptions options = Paced(19200);
    options.hangupAfter = 2;
    BoardSimulator board(options);
    Send(board, {0x64, 0x61, 0x61, 0x61}, 0ms);
    EXPECT_FALSE(board.WantsHangup());
    // Seven identity bytes and one sample fill eight byte times; the second sample is still on the
    // line, so the hang-up has to wait for it.
    EXPECT_EQ(TakeDue(board, 8 * ByteTime(19200)), Concat(kIdentity, {ZorvikWaveform(0, 0)}));
    EXPECT_FALSE(board.WantsHangup());
    EXPECT_EQ(TakeDue(board, 1s), Bytes{ZorvikWaveform(0, 1)}) << "the third request goes unanswered";
    EXPECT_TRUE(board.WantsHangup());
    EXPECT_EQ(board.SamplesAnswered(), 2u);
}

TEST(BoardSimulator, HangupAfterZeroSamplesIsImmediate)
{
    SimulatorOptions options = Unpaced();
    options.hangupAfter = 0;
    EXPECT_TRUE(BoardSimulator(options).WantsHangup());
    // Without the option the board does not hang up; the default is a negative count, which keeps
    // it apart from 0.
    EXPECT_FALSE(BoardSimulator(Unpaced()).WantsHangup());
}

TEST(BoardSimulator, FloodFillsTheLineOnceIdentified)
{
    SimulatorOptions options = Paced(9600);
    options.flood = true;
    BoardSimulator board(options);
    EXPECT_EQ(TakeDue(board, 50ms), Bytes{}) << "no flood before identification";

    const SimTime start = 100ms;
    board.Receive(0x64, start);
    Bytes received;
    for (SimTime t = start; t <= start + 50ms; t += 1ms) {
        if (t == start + 20ms)
            Send(board, {0x63, 0x03}, t);
        board.TakeDue(t, received);
    }
    // 50 ms of line at 9600 baud carries 48 bytes: the identity, then readings.
    ASSERT_EQ(received.size(), 48u);
    EXPECT_EQ(Bytes(received.begin(), received.begin() + 7), kIdentity);
    EXPECT_EQ(received[7], ZorvikWaveform(0, 0));
    EXPECT_EQ(received.back(), 160) << "after the switch the flood reads channel 3";
    ASSERT_TRUE(board.NextRelease());
    EXPECT_GT(*board.NextRelease(), start + 50ms);
}

TEST(BoardSimulator, FloodStillAnswersRequests)
{
    SimulatorOptions options = Paced(19200);
    options.flood = true;
    options.hangupAfter = 1;
    BoardSimulator board(options);
    // All four bytes arrive together, so channel 5 is selected before the first reading goes out.
    // With one sample allowed, the seven identity bytes and a single 40 make up the whole output.
    Send(board, {0x64, 0x63, 0x05, 0x61}, 0ms);
    Bytes received;
    for (SimTime t = 0ms; t <= 20ms; t += 1ms)
        board.TakeDue(t, received);
    EXPECT_EQ(Bytes(received.begin(), received.begin() + 8), Concat(kIdentity, {40}));
    EXPECT_TRUE(board.WantsHangup());
    EXPECT_EQ(received.size(), 8u) << "the flood ends with the hang-up";
}

}  // namespace
