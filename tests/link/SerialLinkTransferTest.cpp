/*
 * Sends and receives bytes between a serial link and a pseudo-terminal peer that stands for the
 * board, and checks counts, order, timing and loss of the line. Most tests start from a link that
 * is already open and act on both ends: the peer sends or hangs up, then the link is asked what it
 * sees. Tables of cases feed the parameterised tests, where one body serves several inputs. The
 * stalled-line tests build their own peer and link, because the line has to be full before the
 * link opens it.
 */
#include "link/SerialLink.h"

#include "OpenLinkOnPty.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class OpenLink : public OpenLinkOnPty {
protected:
    Bytes ReadFromLink(int limit)
    {
        // The buffer is sized to the limit and then cut to the count read, so callers can compare
        // whole vectors. The limit must not be negative, since the cast to size_t would turn it
        // into a huge size.
        Bytes buffer(static_cast<size_t>(limit));
        buffer.resize(static_cast<size_t>(m_link.ReadBytes(buffer.data(), limit)));
        return buffer;
    }
};

struct RefusedWrite {
    const char* name;
    bool closeFirst;
    int count;
};

class WriteThatSendsNothing : public OpenLink, public ::testing::WithParamInterface<RefusedWrite> {
};

TEST_P(WriteThatSendsNothing, ReportsZeroAndTheBoardGetsNothing)
{
    if (GetParam().closeFirst) {
        ASSERT_TRUE(m_link.Close());
    }
    // Three bytes cover the largest count in the table; a case with a larger count needs a longer
    // array.
    const unsigned char data[] = {0x61, 0x62, 0x63};
    EXPECT_EQ(m_link.WriteBytes(data, GetParam().count), 0);
    EXPECT_TRUE(m_peer.Receive(1, 150ms).empty());
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteThatSendsNothing,
                         ::testing::Values(RefusedWrite {"ClosedLink", true, 3},
                                           RefusedWrite {"CountZero", false, 0},
                                           RefusedWrite {"CountNegative", false, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenLink, TwoBytesGoOutAsTwoInOrder)
{
    const unsigned char data[] = {0x63, 0x05};
    EXPECT_EQ(m_link.WriteBytes(data, 2), 2);
    // Asks for one byte more than was written, so that a surplus byte would show up in the
    // comparison.
    EXPECT_EQ(m_peer.Receive(3, 300ms), (Bytes {0x63, 0x05}));
}

// Disconnecting right after a command must not take the command back.
TEST_F(OpenLink, BytesWrittenJustBeforeCloseStillReachTheBoard)
{
    for (int round = 0; round < 20; ++round) {
        // In round 0 the link is still open from the fixture, so this also covers Open on an open
        // link; later rounds reopen after the Close below.
        ASSERT_TRUE(m_link.Open(1, 19200));
        // The second byte changes from round to round, so a command left over from the round
        // before cannot pass for this one: round 8 sends 0x00, round 9 sends 0x01.
        const unsigned char command[] = {0x63, static_cast<unsigned char>(round % 8)};
        ASSERT_EQ(m_link.WriteBytes(command, 2), 2);
        ASSERT_TRUE(m_link.Close());
        EXPECT_EQ(m_peer.Receive(2, 500ms), Bytes(std::begin(command), std::end(command))) << "round " << round;
    }
}

TEST_F(OpenLink, ReadWithNothingWaitingLeavesTheBufferAndReturnsAtOnce)
{
    unsigned char buffer[8];
    // The filler value makes a write into the buffer visible even when the call reports 0 bytes.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    int got = -1;
    EXPECT_LT(MillisecondsTaken([&] { got = m_link.ReadBytes(buffer, 8); }), 500);
    EXPECT_EQ(got, 0);
    for (unsigned char value : buffer)
        EXPECT_EQ(value, 0xEE);
    EXPECT_EQ(m_link.BytesWaiting(), 0);
}

struct ReadCase {
    const char* name;
    int waiting;
    int limit;
    int expectedRead;
};

class ReadOfWaitingBytes : public OpenLink, public ::testing::WithParamInterface<ReadCase> {
};

TEST_P(ReadOfWaitingBytes, TakesTheOldestAndLeavesTheRestQueued)
{
    const ReadCase& read = GetParam();
    Bytes sent;
    for (int index = 0; index < read.waiting; ++index)
        sent.push_back(static_cast<unsigned char>(0x10 + index));
    BoardSends(sent);

    // Larger than the greatest limit in the table, 50, and filled with a value that the sent
    // bytes, 0x10 to 0x14, never take, so bytes stored past the count show up.
    Bytes buffer(64, 0xEE);
    int got = -1;
    EXPECT_LT(MillisecondsTaken([&] { got = m_link.ReadBytes(buffer.data(), read.limit); }), 500);
    // Fatal on mismatch, because got is used below as an iterator offset and a wrong value could
    // step outside the vectors.
    ASSERT_EQ(got, read.expectedRead);
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + got, buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + got, buffer.end(), [](auto b) { return b == 0xEE; }));
    // With five waiting and a limit of 1, got is 1, four stay queued, and the drain below must
    // return 0x11 to 0x14.
    EXPECT_EQ(m_link.BytesWaiting(), read.waiting - got);
    EXPECT_EQ(ReadFromLink(64), Bytes(sent.begin() + got, sent.end()));
}

INSTANTIATE_TEST_SUITE_P(Limits, ReadOfWaitingBytes,
                         ::testing::Values(ReadCase {"LimitOneOfFive", 5, 1, 1},
                                           ReadCase {"LimitFiftyOfThree", 3, 50, 3},
                                           ReadCase {"LimitEqualToWaiting", 4, 4, 4},
                                           ReadCase {"LimitZero", 3, 0, 0},
                                           ReadCase {"LimitNegative", 3, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenLink, BytesArrivingLaterAreReadLater)
{
    BoardSends({1, 2});
    EXPECT_EQ(ReadFromLink(1), Bytes {1});
    BoardSends({3});
    EXPECT_EQ(ReadFromLink(50), (Bytes {2, 3}));
}

TEST_F(OpenLink, ReopenStartsWithAnEmptyInputQueue)
{
    BoardSends({0x11, 0x22, 0x33});
    ASSERT_TRUE(m_link.Close());
    ASSERT_TRUE(m_peer.Send({0x44}));  // a late answer, after the close
    // Gives the late byte time to reach the line before it is opened again; without the pause it
    // could arrive after Open and count as new input.
    std::this_thread::sleep_for(50ms);

    ASSERT_TRUE(m_link.Open(1, 19200));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(m_link.BytesWaiting(), 0);
    BoardSends({0x55});
    // The limit of 50 leaves room for stale bytes, which would come out ahead of 0x55 and break
    // the comparison.
    EXPECT_EQ(ReadFromLink(50), Bytes{0x55});
}

// A line whose far end has gone (the master closed, as an unplugged adapter
// or a board switched off) is lost from the first call that meets it, which
// returns promptly; from then on the link touches the line no more.
struct FirstCallAfterHangUp {
    const char* name;
    std::function<void(CSerialLink&)> call;
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const FirstCallAfterHangUp& call, std::ostream* out)
{
    *out << call.name;
}

class HungUpPeer : public OpenLink, public ::testing::WithParamInterface<FirstCallAfterHangUp> {};

TEST_P(HungUpPeer, FirstCallFindsThePortLostAndEveryLaterCallGivesTheClosedResult)
{
    // This byte stays unread across the hang-up, yet the BytesWaiting and Read cases still expect
    // 0.
    BoardSends({7});
    EXPECT_FALSE(m_link.IsLost()) << "a live line";
    m_peer.HangUp();
    EXPECT_LT(MillisecondsTaken([&] { GetParam().call(m_link); }), 500);
    EXPECT_TRUE(m_link.IsLost());

    const unsigned char data[] = {0x61, 0x61};
    unsigned char buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_LT(MillisecondsTaken([&] {
        EXPECT_EQ(m_link.WriteBytes(data, 2), 0);
        EXPECT_EQ(m_link.BytesWaiting(), 0);
        EXPECT_EQ(m_link.ReadBytes(buffer, 4), 0);
    }), 100);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_TRUE(m_link.IsOpen()) << "held until the caller closes it";
    EXPECT_TRUE(m_link.IsLost());

    EXPECT_LT(MillisecondsTaken([&] { EXPECT_TRUE(m_link.Close()); }), 100);
    EXPECT_FALSE(m_link.IsOpen());
    EXPECT_FALSE(m_link.IsLost());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HungUpPeer,
    ::testing::Values(
        FirstCallAfterHangUp {"Write", [](CSerialLink& link) {
                                  // The write that meets the hang-up is expected to return 1,
                                  // while the later write in the test body returns 0; the caller
                                  // learns of the loss from IsLost.
                                  const unsigned char request = 0x61;
                                  EXPECT_EQ(link.WriteBytes(&request, 1), 1) << "writes report no failure";
                              }},
        FirstCallAfterHangUp {"BytesWaiting", [](CSerialLink& link) { EXPECT_EQ(link.BytesWaiting(), 0); }},
        FirstCallAfterHangUp {"Read", [](CSerialLink& link) {
                                  unsigned char buffer[4] = {};
                                  EXPECT_EQ(link.ReadBytes(buffer, 4), 0);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// The board comes back as a new line under the same entry: the link opens it
// as it opened the first, with nothing of the loss left.
TEST_F(OpenLink, LostPortClosedAndOpenedAgainReachesTheNewLine)
{
    m_peer.HangUp();
    const unsigned char request = 0x61;
    m_link.WriteBytes(&request, 1);
    ASSERT_TRUE(m_link.IsLost());
    ASSERT_TRUE(m_link.Close());

    PtyPeer back;
    ASSERT_TRUE(back.IsReady());
    // Port 1 now leads to the new line, so the Open below takes the same arguments as before.
    ASSERT_TRUE(m_folder.LinkPort(1, back.SlavePath()));
    ASSERT_TRUE(m_link.Open(1, 19200));
    EXPECT_FALSE(m_link.IsLost());
    EXPECT_EQ(m_link.WriteBytes(&request, 1), 1);
    EXPECT_EQ(back.Receive(1, 500ms), Bytes {0x61});
    ASSERT_TRUE(back.Send({0x42}));
    EXPECT_TRUE(WaitUntil([&] { return m_link.BytesWaiting() == 1; }, 2000ms));
    EXPECT_FALSE(m_link.IsLost());
}

// Twenty rounds of unanswered requests check that reading nothing is not mistaken for a hang-up,
// and the peer must still hold one byte for each round.
TEST_F(OpenLink, SilentBoardLeavesThePortLive)
{
    const unsigned char request = 0x61;
    unsigned char buffer[4] = {};
    for (int tick = 0; tick < 20; ++tick) {
        EXPECT_EQ(m_link.WriteBytes(&request, 1), 1);
        EXPECT_EQ(m_link.BytesWaiting(), 0);
        EXPECT_EQ(m_link.ReadBytes(buffer, 4), 0);
    }
    EXPECT_FALSE(m_link.IsLost());
    EXPECT_EQ(m_peer.Receive(20, 500ms).size(), 20u);
}

// A peer that has stopped reading: fill the line until the driver takes no
// more, from a descriptor of our own that holds no lock.
class StalledPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.IsReady());
        ASSERT_TRUE(m_folder.LinkPort(1, m_peer.SlavePath()));
        // Non-blocking, so that a full line gives EAGAIN in FillLine instead of stopping the test
        // there.
        m_filler = open(m_peer.SlavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(m_filler, 0);
        termios raw {};
        ASSERT_TRUE(m_peer.ReadSlaveSettings(raw));
        cfmakeraw(&raw);
        ASSERT_TRUE(m_peer.WriteSlaveSettings(raw));
        ASSERT_TRUE(FillLine());
        // Opened last, so that the first write of a test already meets a full line.
        ASSERT_TRUE(m_link.Open(1, 19200));
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the descriptor may
        // still be -1.
        if (m_filler >= 0)
            close(m_filler);
    }

    // The kernel moves bytes on in the background, so keep filling until a
    // pause frees no more room.
    bool FillLine()
    {
        const unsigned char chunk[512] = {};
        for (int round = 0; round < 100; ++round) {
            long taken = 0;
            for (;;) {
                const ssize_t written = write(m_filler, chunk, sizeof chunk);
                if (written <= 0)
                    break;
                taken += written;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            // An empty round counts as full only after a pause has gone before it. If round 0
            // takes 4096 bytes and round 1 none, the line is full in round 1; a round 0 that takes
            // nothing still leads to one more try.
            if (taken == 0 && round > 0)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Members are destroyed in reverse order, so the link goes before the folder and the peer it
    // was opened through.
    PtyPeer m_peer;
    PortFolder m_folder;
    CSerialLink m_link;
    int m_filler = -1;
};

TEST_F(StalledPeer, EachByteWriteGivesUpAfterAboutOneSecond)
{
    // The second byte shows that each write gets its own wait: a first timeout neither shortens
    // the next one nor marks the port lost.
    for (unsigned char value : {0x61, 0x62}) {
        const long long taken = MillisecondsTaken([&] { EXPECT_EQ(m_link.WriteBytes(&value, 1), 1); });
        EXPECT_GE(taken, 950);
        EXPECT_LE(taken, 1100);
    }
    EXPECT_FALSE(m_link.IsLost()) << "a line held back is not a line gone";
}

// The line hangs up while a write waits for room: the wait ends there.
TEST_F(StalledPeer, HangUpDuringAWriteEndsTheWaitAndLosesThePort)
{
    std::thread hangUp([this] {
        std::this_thread::sleep_for(200ms);
        m_peer.HangUp();
    });
    const unsigned char value = 0x61;
    const long long taken = MillisecondsTaken([&] { m_link.WriteBytes(&value, 1); });
    hangUp.join();
    // The bound lies below the 950 ms that a write to a stalled line takes at least, so passing
    // means that the hang-up at about 200 ms ended the wait, not the timeout.
    EXPECT_LT(taken, 900);
    EXPECT_TRUE(m_link.IsLost());
}

} // namespace
