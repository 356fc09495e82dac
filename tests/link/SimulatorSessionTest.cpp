#include "link/BoardSession.h"

#include "PortFolder.h"
#include "PortProbe.h"
#include "SimulatorProcess.h"

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The same board protocol, this time against the board simulator in each of
// the ways it can be told to answer.
class SessionWithSimulator : public ::testing::Test {
protected:
    bool StartBoard(const std::vector<std::string>& modeArgs)
    {
        return m_board.Start(m_folder.Path(), modeArgs, 19200) && m_link.Open(1, 19200);
    }

    void TearDown() override
    {
        m_link.Close();
        m_board.Stop();
    }

    PortFolder m_folder;
    SimulatorProcess m_board;
    CSerialLink m_link;
    BoardSession m_session {m_link};
};

struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    IdentifyResult expected;
    std::vector<unsigned char> firstSamples;  // left over from the identification
};

std::vector<unsigned char> Numbered(unsigned char first, int count)
{
    std::vector<unsigned char> bytes;
    for (int index = 0; index < count; ++index)
        bytes.push_back(static_cast<unsigned char>(first + index));
    return bytes;
}

const ModeCase kModeCases[] = {
    {"Normal", {}, IdentifyResult::Identified, {}},
    {"KernelDefaultsOnThePort", {"--kernel-defaults"}, IdentifyResult::Identified, {}},
    {"Silent", {"--silent"}, IdentifyResult::NoReply, {}},
    {"WrongCase", {"--wrong-case"}, IdentifyResult::WrongReply, {}},
    {"NoZero", {"--no-zero"}, IdentifyResult::WrongReply, {}},
    {"Partial", {"--partial"}, IdentifyResult::WrongReply, {}},
    {"TenExtraBytes", {"--extra", "10"}, IdentifyResult::Identified, {}},
    // 57 bytes in all: the 43rd to 50th extra bytes (44 to 50) stay queued.
    {"FiftyExtraBytes", {"--extra", "50"}, IdentifyResult::Identified, Numbered(44, 7)},
    {"SlightlyLate", {"--late", "100"}, IdentifyResult::Identified, {}},
    {"LaterThanThePause", {"--late", "800"}, IdentifyResult::NoReply, {}},
};

class SimulatorMode : public SessionWithSimulator, public ::testing::WithParamInterface<ModeCase> {
};

TEST_P(SimulatorMode, IdentifyReportsWhatTheBoardAnswered)
{
    ASSERT_TRUE(StartBoard(GetParam().args)) << "simulator exit code " << m_board.exitCode();
    EXPECT_EQ(m_session.Identify(), GetParam().expected);
    EXPECT_EQ(m_board.ReceivedBytes(), std::vector<std::uint8_t> {0x64});
    EXPECT_FALSE(m_link.IsLost()) << "whatever the board answers, or not, the port is there";
    for (unsigned char expected : GetParam().firstSamples) {
        unsigned char sample = 0;
        ASSERT_TRUE(m_session.RequestSample(sample));
        EXPECT_EQ(sample, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SimulatorMode, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionWithSimulator, LateSampleComesBackOnTheNextRequest)
{
    ASSERT_TRUE(StartBoard({"--late", "30"}));
    ASSERT_EQ(m_session.Identify(), IdentifyResult::Identified);
    m_session.SelectChannel(5);
    unsigned char sample = 0;
    EXPECT_FALSE(m_session.RequestSample(sample));
    ASSERT_TRUE(WaitUntil([&] { return m_link.BytesWaiting() == 1; }, 1000ms));
    EXPECT_TRUE(m_session.RequestSample(sample));
    EXPECT_TRUE(WaitUntil([&] { return m_board.ReceivedBytes().size() == 5; }, 1000ms));
    EXPECT_EQ(m_board.ReceivedBytes(), (std::vector<std::uint8_t> {0x64, 0x63, 0x05, 0x61, 0x61}));
}

TEST_F(SessionWithSimulator, BoardThatHangsUpLeavesEveryRequestPrompt)
{
    ASSERT_TRUE(StartBoard({"--hangup-after", "3"}));
    ASSERT_EQ(m_session.Identify(), IdentifyResult::Identified);
    int answered = 0;
    int answeredWhileLost = 0;
    int unansweredInARow = 0;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (unansweredInARow < 5 && std::chrono::steady_clock::now() < deadline) {
        unsigned char sample = 0;
        bool got = false;
        EXPECT_LT(MillisecondsTaken([&] { got = m_session.RequestSample(sample); }), 1100);
        answered += got ? 1 : 0;
        answeredWhileLost += (got && m_link.IsLost()) ? 1 : 0;
        unansweredInARow = got ? 0 : unansweredInARow + 1;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(unansweredInARow, 5) << "requests still answered after the hang-up";
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(answeredWhileLost, 0) << "the port was lost while the board still answered";
    EXPECT_TRUE(m_link.IsLost()) << "the hang-up went unnoticed";
    EXPECT_TRUE(m_link.Close());
    EXPECT_FALSE(m_link.IsLost());
}

// Another program takes the port, selects channel 5 and waits there to be
// killed. Its pid, or -1 when it could not take the port.
pid_t StartHolderOnChannelFive()
{
    int opened[2];
    if (pipe(opened) != 0)
        return -1;
    const pid_t holder = fork();
    if (holder == 0) {
        close(opened[0]);
        CSerialLink link;
        const char took = link.Open(1, 19200) ? 'y' : 'n';
        if (took == 'y')
            BoardSession(link).SelectChannel(5);
        (void)!write(opened[1], &took, 1);
        for (;;)
            pause();
    }
    close(opened[1]);
    char took = 'n';
    const bool told = holder > 0 && read(opened[0], &took, 1) == 1;
    close(opened[0]);
    if (told && took == 'y')
        return holder;
    if (holder > 0) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
    return -1;
}

// A program killed while it holds the port cannot give it back; the next one
// still gets in, and the board goes on where it was.
TEST_F(SessionWithSimulator, PortOfAKilledProgramCanBeTakenAgain)
{
    ASSERT_TRUE(m_board.Start(m_folder.Path(), {}, 19200));
    const pid_t holder = StartHolderOnChannelFive();
    ASSERT_GT(holder, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_board.ReceivedBytes().size() == 2; }, 1000ms));
    ASSERT_EQ(kill(holder, SIGKILL), 0);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);

    EXPECT_TRUE(WaitUntil([&] { return m_link.Open(1, 19200); }, 1500ms)) << "the port stays locked";
    ASSERT_TRUE(m_link.IsOpen());
    unsigned char sample = 0;
    ASSERT_TRUE(WaitUntil([&] { return m_session.RequestSample(sample); }, 1000ms));
    EXPECT_EQ(sample, 40) << "the board forgot the channel it was given";
}

// What the plot gets from a run of sampling ticks, each taking the newest
// answer waiting, on channel 4, whose readings rise by 4 from one answer to
// the next: every answer the ticks skip shows as a larger step.
struct TickReadings {
    int changes = 0;  // ticks on which the reading shown changed
    int skipped = 0;  // answers the board gave that no tick showed
};

TickReadings SampleTicks(BoardSession& session, int ticks)
{
    constexpr int kStep = 4;
    TickReadings readings;
    session.SelectChannel(4);
    std::optional<int> shown;
    for (int tick = 0; tick < ticks; ++tick) {
        unsigned char sample = 0;
        if (session.RequestNewestSample(sample) && shown != sample) {
            if (shown)
                readings.skipped += ((sample - *shown + 256) % 256) / kStep - 1;
            shown = sample;
            ++readings.changes;
        }
        std::this_thread::sleep_for(1ms);  // the rest of the 1 ms timer's period
    }
    return readings;
}

// A USB adapter's latency timer hands the answers on in bursts, and a tick
// shows only the newest of a burst: the plot loses most readings.
TEST_F(SessionWithSimulator, AdapterLatencySkipsMostReadingsThatTicksWouldShow)
{
    constexpr int kTicks = 300;
    ASSERT_TRUE(StartBoard({}));
    ASSERT_EQ(m_session.Identify(), IdentifyResult::Identified);
    const TickReadings prompt = SampleTicks(m_session, kTicks);
    m_link.Close();
    m_board.Stop();

    ASSERT_TRUE(StartBoard({"--latency", "16"}));
    ASSERT_EQ(m_session.Identify(), IdentifyResult::Identified);
    const TickReadings bursty = SampleTicks(m_session, kTicks);

    // A loaded machine delays some ticks past their answer, so the prompt
    // board is held to the contrast rather than to every tick.
    EXPECT_GT(prompt.changes, kTicks / 2) << "most ticks show a new reading";
    EXPECT_LT(prompt.skipped * 3, bursty.skipped);
    EXPECT_LT(bursty.changes * 3, prompt.changes) << "a 16 ms timer leaves the reading still for many ticks";
    EXPECT_GT(bursty.skipped, kTicks / 3) << "most answers of a burst are never shown";
}

} // namespace
