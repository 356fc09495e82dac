/*
 * Runs the simulator program as a separate process and talks to it through its port, as a host
 * would. The fixture SimulatorRun gives each test its own folder, process and host port; a test
 * starts the process first, then opens the link it made, then writes commands and reads answers.
 * Exit codes, the byte log and the link on disk show what the process did beyond its answers.
 * Since real time passes here, timing checks use lower bounds or generous limits.
 */
#include "HostPort.h"
#include "SimulatorProcess.h"
#include "TempFolder.h"
#include "Waveform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <fstream>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const Bytes kIdentity{'Z', 'o', 'r', 'v', 'i', 'k', 0};
// An upper limit, not a fixed delay: Read returns as soon as it has the bytes asked for, so the
// full wait is spent only when they do not come.
constexpr auto kAnswerWait = 1100ms;

bool IsSymlink(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// lstat looks at the link itself, so a link whose target is gone still exists here; stat would
// report it as missing.
bool Exists(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

// The command through the shell, to its end: its exit status and what it printed.
int RunShell(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimulatorCommandLine, HelpAndVersionAnswerOnStandardOutput)
{
    const std::string sim = std::string("'") + ZORVIK_SIM_PATH + "'";
    std::string output;
    EXPECT_EQ(RunShell(sim + " --help 2>&1", output), 0);
    EXPECT_EQ(output.rfind("usage: zorvik-sim --link PATH", 0), 0u) << output;
    EXPECT_NE(output.find("--latency MS"), std::string::npos) << output;
    EXPECT_EQ(RunShell(sim + " --version 2>&1", output), 0);
    EXPECT_EQ(output, "zorvik-sim (Ostrel2) " OSTREL2_PROJECT_VERSION "\n");
    // The order of the redirections matters: errors go to the pipe first, then standard output
    // alone moves to /dev/full, where writes fail for lack of space. Written the other way round,
    // the message would be lost there too.
    EXPECT_EQ(RunShell(sim + " --version 2>&1 >/dev/full", output), 1);
    EXPECT_EQ(output, "zorvik-sim: write error: No space left on device\n");
}

class SimulatorRun : public testing::Test {
protected:
    bool Start(const std::vector<std::string>& extra = {}, int baud = 0)
    {
        return m_sim.Start(PortFolder(), extra, baud);
    }
    std::string PortFolder() const { return m_folder.path() + "/ports"; }
    bool OpenHost(bool makeRaw = true) { return m_host.Open(m_sim.LinkPath(), makeRaw); }

    // Sends the identify command and takes its answer, as the program would.
    Bytes Identify()
    {
        m_host.Write({0x64});
        return m_host.Read(kIdentity.size(), kAnswerWait);
    }

    // Members are destroyed in reverse order: the host port closes first, then the process object
    // goes, and the folder holding its link goes last.
    TempFolder m_folder;
    SimulatorProcess m_sim;
    HostPort m_host;
};

// ---- What the host reads back ----

struct IdentityCase {
    std::string name;
    std::vector<std::string> args;
    Bytes answer;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class SimulatorIdentity : public SimulatorRun, public testing::WithParamInterface<IdentityCase> {};

TEST_P(SimulatorIdentity, HostReadsTheAnswerOfTheMode)
{
    ASSERT_TRUE(Start(GetParam().args, 19200));
    ASSERT_TRUE(OpenHost());
    ASSERT_TRUE(m_host.Write({0x64}));
    // Asking for one byte more than expected makes a surplus byte show up, at the price of sitting
    // out the timeout in each passing case. Silence gets 600 ms, so that a late answer has more
    // time to appear.
    const Bytes answer = m_host.Read(GetParam().answer.size() + 1, GetParam().answer.empty() ? 600ms : 300ms);
    EXPECT_EQ(answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SimulatorIdentity,
    testing::Values(IdentityCase{"Normal", {}, kIdentity},
                    IdentityCase{"WrongCase", {"--wrong-case"}, {'z', 'o', 'r', 'v', 'i', 'k', 0}},
                    IdentityCase{"NoZero", {"--no-zero"}, {'Z', 'o', 'r', 'v', 'i', 'k'}},
                    IdentityCase{"Partial", {"--partial"}, {'Z', 'o', 'r'}},
                    IdentityCase{"Extra", {"--extra", "2"}, {'Z', 'o', 'r', 'v', 'i', 'k', 0, 1, 2}},
                    IdentityCase{"Silent", {"--silent"}, {}}),
    [](const testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });

TEST_F(SimulatorRun, AnswerTakesTheLineTimeOfTheBaudRate)
{
    ASSERT_TRUE(Start({}, 9600));
    ASSERT_TRUE(OpenHost());
    // The clock starts before the request is written, so the measured time can only be longer than
    // the line time; a slow machine cannot fail this check.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Identify(), kIdentity);
    // Seven bytes at 9600 baud need 7.3 ms on the line.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 7ms);
}

TEST_F(SimulatorRun, SelectSplitAcrossWritesPicksTheChannel)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenHost());
    ASSERT_EQ(Identify(), kIdentity);
    m_host.Write({0x63});
    // The pause makes it likely that the process reads 0x63 by itself and has to remember the open
    // select.
    std::this_thread::sleep_for(30ms);
    m_host.Write({0x05});
    m_host.Write({0x61});
    EXPECT_EQ(m_host.Read(1, kAnswerWait), Bytes{40});
    m_host.Write({0x63, 0x03, 0x61, 0x61});
    EXPECT_EQ(m_host.Read(2, kAnswerWait), (Bytes{160, 160}));
}

TEST_F(SimulatorRun, BinaryBytesPassUntranslated)
{
    // Channel 7 walks through every byte value, among them 0x00, 0x0A, 0x0D, 0x11 and
    // 0x13, which a cooked line would translate or swallow.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenHost());
    m_host.Write({0x63, 0x07});
    Bytes expected;
    for (std::uint32_t n = 0; n < 256; ++n) {
        m_host.Write({0x61});
        expected.push_back(ZorvikWaveform(7, n));
    }
    EXPECT_EQ(m_host.Read(256, kAnswerWait), expected);
}

// Every read that finds bytes is one hand-over of the line; with --latency 16
// the answers to requests 2 ms apart come in a few bursts, not one by one.
TEST_F(SimulatorRun, LatencyHandsAnswersOnInBursts)
{
    ASSERT_TRUE(Start({"--latency", "16"}));
    ASSERT_TRUE(OpenHost());
    m_host.Write({0x63, 0x03});
    constexpr int kRequests = 32;
    std::vector<std::size_t> handOvers;
    Bytes answers;
    auto takeWhatCame = [&] {
        std::uint8_t buffer[64];
        // A direct read keeps the size of each hand-over, which HostPort::Read would hide by
        // joining pieces. The port does not block, so with nothing waiting the call returns at
        // once.
        const ssize_t got = ::read(m_host.fd(), buffer, sizeof buffer);
        if (got > 0) {
            handOvers.push_back(static_cast<std::size_t>(got));
            answers.insert(answers.end(), buffer, buffer + got);
        }
    };
    for (int i = 0; i < kRequests; ++i) {
        m_host.Write({0x61});
        std::this_thread::sleep_for(2ms);
        takeWhatCame();
    }
    // The last burst may still be held back when the requests end, so up to 100 ms more is allowed
    // for it.
    for (int i = 0; i < 20 && answers.size() < kRequests; ++i) {
        std::this_thread::sleep_for(5ms);
        takeWhatCame();
    }
    EXPECT_EQ(answers, Bytes(kRequests, 160));
    // 32 requests 2 ms apart span at least 64 ms, or about four bursts of 16 ms; the limit of 8
    // leaves room for uneven timing.
    EXPECT_LE(handOvers.size(), std::size_t{kRequests / 4}) << "answers came one by one";
}

// ---- The log ----

TEST_F(SimulatorRun, LogRecordsEveryByteWithItsTime)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenHost());
    ASSERT_EQ(Identify(), kIdentity);
    std::this_thread::sleep_for(50ms);
    m_host.Write({0x63, 0x02, 0x61});
    ASSERT_EQ(m_host.Read(1, kAnswerWait), Bytes{ZorvikWaveform(2, 0)});

    const std::vector<LoggedByte> log = m_sim.ReceivedLog();
    ASSERT_EQ(m_sim.ReceivedBytes(), (Bytes{0x64, 0x63, 0x02, 0x61}));
    // log[0] is the identify byte, answered before the 50 ms sleep; log[1] is 0x63, written after
    // it. Their stamps are therefore at least 50,000 us apart.
    EXPECT_GE(log[1].micros - log[0].micros, 50'000);
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_GE(log[i].micros, log[i - 1].micros);
}

// ---- Start and end ----

class SimulatorStopSignal : public SimulatorRun, public testing::WithParamInterface<int> {};

TEST_P(SimulatorStopSignal, RemovesTheLinkAndExitsCleanly)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(IsSymlink(m_sim.LinkPath()));
    ASSERT_EQ(::kill(m_sim.pid(), GetParam()), 0);
    m_sim.Stop();
    // Exit code 0 shows that the process handled the signal; one killed by it would have no exit
    // status of its own.
    EXPECT_EQ(m_sim.exitCode(), 0);
    EXPECT_FALSE(Exists(m_sim.LinkPath()));
    EXPECT_TRUE(Exists(m_sim.LogPath())) << "only the link goes";
}

INSTANTIATE_TEST_SUITE_P(Signals, SimulatorStopSignal, testing::Values(SIGTERM, SIGINT));

TEST_F(SimulatorRun, ReplacesAStaleLink)
{
    ::mkdir(PortFolder().c_str(), 0700);
    ASSERT_EQ(::symlink("/nonexistent/device", (PortFolder() + "/COM1").c_str()), 0);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenHost());
    EXPECT_EQ(Identify(), kIdentity);
}

TEST_F(SimulatorRun, LeavesAnythingButALinkAlone)
{
    ::mkdir(PortFolder().c_str(), 0700);
    const std::string path = PortFolder() + "/COM1";
    std::ofstream(path) << "keep me";
    EXPECT_FALSE(Start());
    // Status 1 is a start that failed; a bad command line gives 2.
    EXPECT_EQ(m_sim.exitCode(), 1);
    std::ifstream kept(path);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

TEST_F(SimulatorRun, UnknownOptionExitsWithStatusTwo)
{
    EXPECT_FALSE(Start({"--bogus"}));
    EXPECT_EQ(m_sim.exitCode(), 2);
    EXPECT_FALSE(Exists(m_sim.LinkPath()));
}

// ---- The host's side of the line ----

TEST_F(SimulatorRun, HostCanCloseAndReopenThePort)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenHost());
    ASSERT_EQ(Identify(), kIdentity);
    m_host.Close();
    std::this_thread::sleep_for(100ms);  // no host on the line for a while
    // The identify command must work again after the gap, and the process must last through the
    // time with no host.
    ASSERT_TRUE(OpenHost());
    EXPECT_EQ(Identify(), kIdentity);
    m_host.Write({0x63, 0x05, 0x61});
    EXPECT_EQ(m_host.Read(1, kAnswerWait), Bytes{40});
}

TEST_F(SimulatorRun, HangUpAfterNSamplesReachesTheHost)
{
    ASSERT_TRUE(Start({"--hangup-after", "2"}));
    ASSERT_TRUE(OpenHost());
    ASSERT_EQ(Identify(), kIdentity);
    m_host.Write({0x63, 0x03});
    for (int i = 0; i < 2; ++i) {
        m_host.Write({0x61});
        EXPECT_EQ(m_host.Read(1, kAnswerWait), Bytes{160}) << "sample " << i;
    }
    // This request goes past the limit, and the line may already be going down, so the result of
    // the write is not checked. The empty Read then has to end by hang-up, not by timeout, for
    // hungUp to be true.
    m_host.Write({0x61});
    EXPECT_EQ(m_host.Read(1, kAnswerWait), Bytes{});
    EXPECT_TRUE(m_host.hungUp());
    EXPECT_FALSE(Exists(m_sim.LinkPath()));
}

struct LineSettingsCase {
    std::string name;
    std::vector<std::string> args;
    bool cooked;
};

void PrintTo(const LineSettingsCase& c, std::ostream* os) { *os << c.name; }

class SimulatorLineSettings : public SimulatorRun, public testing::WithParamInterface<LineSettingsCase> {};

TEST_P(SimulatorLineSettings, PortStartsAsAsked)
{
    ASSERT_TRUE(Start(GetParam().args));
    // Opened without raw mode, since setting it would overwrite the very settings under test.
    ASSERT_TRUE(OpenHost(false));
    termios settings{};
    ASSERT_EQ(::tcgetattr(m_host.fd(), &settings), 0);
    const bool cooked = GetParam().cooked;
    EXPECT_EQ((settings.c_lflag & ICANON) != 0, cooked);
    EXPECT_EQ((settings.c_lflag & ECHO) != 0, cooked);
    EXPECT_EQ((settings.c_iflag & ICRNL) != 0, cooked);
    EXPECT_EQ((settings.c_iflag & IXON) != 0, cooked);
    EXPECT_EQ((settings.c_oflag & OPOST) != 0, cooked);
}

INSTANTIATE_TEST_SUITE_P(Start, SimulatorLineSettings,
                         testing::Values(LineSettingsCase{"Raw", {}, false},
                                         LineSettingsCase{"KernelDefaults", {"--kernel-defaults"}, true}),
                         [](const testing::TestParamInfo<LineSettingsCase>& info) { return info.param.name; });

TEST_F(SimulatorRun, StopReadingBacksUpTheHostsWrites)
{
    ASSERT_TRUE(Start({"--stop-reading"}));
    ASSERT_TRUE(OpenHost());
    ASSERT_EQ(Identify(), kIdentity);
    m_host.Write({0x63, 0x01});
    // Gives the process time to take in the select, after which it stops reading.
    std::this_thread::sleep_for(50ms);
    const Bytes requests(4096, 0x61);
    bool backedUp = false;
    for (int i = 0; i < 256 && !backedUp; ++i) {
        // Written directly to tell a full line from other errors: the port does not block, so a
        // full one gives EAGAIN. 256 writes of 4096 bytes offer 1 MB before the test gives up.
        const ssize_t result = ::write(m_host.fd(), requests.data(), requests.size());
        backedUp = result < 0 && errno == EAGAIN;
    }
    EXPECT_TRUE(backedUp) << "1 MB went into a line nobody reads";
    EXPECT_EQ(m_sim.ReceivedBytes(), (Bytes{0x64, 0x63, 0x01}));
}

TEST_F(SimulatorRun, FloodSendsUnrequestedReadings)
{
    ASSERT_TRUE(Start({"--flood"}, 19200));
    ASSERT_TRUE(OpenHost());
    EXPECT_EQ(m_host.Read(1, 100ms), Bytes{}) << "nothing before identification";
    ASSERT_EQ(Identify(), kIdentity);
    // At 19200 baud 64 bytes take about 33 ms, well inside the wait. No channel was selected, so
    // the first reading is channel 0 at n = 0.
    const Bytes flood = m_host.Read(64, kAnswerWait);
    ASSERT_EQ(flood.size(), 64u);
    EXPECT_EQ(flood.front(), ZorvikWaveform(0, 0));
}

}  // namespace
