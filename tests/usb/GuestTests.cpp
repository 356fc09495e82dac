// Run inside the guest (see UsbAdapterTest.cpp): the built program on the
// kernel's own ftdi_sio driver, behind QEMU's emulated FT232, whose line
// leads to zorvik-sim on the host.
#include "AdapterInGuest.h"
#include "E2eFixture.h"
#include "GraphChecks.h"
#include "HostControl.h"
#include "ProcessProbe.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

using namespace graph_checks;

namespace {

// The guest's one UART (ttyS0, its console) keeps COM1; the adapter is the
// first device under /dev/serial/by-id.
constexpr int kAdapterPort = 2;
constexpr char kAdapterProduct[] = "QEMU USB SERIAL";
constexpr std::uint8_t kSampleRequest = 0x61;
constexpr int kRealChipLatencyMs = 16;
constexpr int kDeviceTimeoutMs = 10000;
// The loss is found on the next tick or command; the box takes the rest.
constexpr int kLossBoxTimeoutMs = 3000;
constexpr char kLossLine[] =
    "ostrel2: COM2 went away: its device was unplugged or switched off. Connect opens it again once it is back.\n";
// With no timer left the program waits for the user; a share of a core this
// large would be a loop still working the lost port.
constexpr double kIdleCoreShareLimit = 0.2;

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

class UsbAdapter : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const char* scratch = std::getenv("OSTREL2_USB_SCRATCH");
        ASSERT_TRUE(scratch) << "OSTREL2_USB_SCRATCH names no folder shared with the host";
        m_boardLog = std::string(scratch) + "/sim.log";
        app().UseDevices("/dev");
        // One case that failed between an unplug and its replug leaves the next without an adapter.
        if (!adapter::WaitForByIdLink(0))
            CHostControl::Ask("plug");
        m_boardLogStart = ReadSimulatorLog(m_boardLog).size();
        const std::optional<std::string> link = adapter::WaitForByIdLink(kDeviceTimeoutMs);
        ASSERT_TRUE(link) << "udev made no /dev/serial/by-id link to " << adapter::kDevice;
        m_byIdLink = *link;
        ASSERT_TRUE(adapter::WaitForLatencyTimer(kRealChipLatencyMs, kDeviceTimeoutMs))
            << "the adapter's latency timer is " << adapter::LatencyTimer().value_or(-1) << " ms, not "
            << kRealChipLatencyMs << " ms as on a real FT232";
    }

    std::string PortEntry() { return app().ConfigFolder() + "/ostrel2/ports/COM" + std::to_string(kAdapterPort); }

    // The one line of --ports about the adapter's COM number.
    std::string PortsLine()
    {
        std::string output;
        EXPECT_EQ(app().RunToEnd({"--ports"}, "", output), 0) << output;
        const std::string prefix = "COM" + std::to_string(kAdapterPort) + "  ";
        for (const std::string& line : LinesOf(output)) {
            if (line.rfind(prefix, 0) == 0)
                return line;
        }
        ADD_FAILURE() << "--ports has no line for COM" << kAdapterPort << ":\n" << output;
        return {};
    }

    // What the board received in this case (one board serves them all),
    // once it has count bytes or 3 s have passed.
    std::vector<std::uint8_t> BoardReceived(std::size_t count) const
    {
        std::vector<LoggedByte> log;
        for (int waited = 0; (log = ReadSimulatorLog(m_boardLog)).size() < m_boardLogStart + count && waited < 3000;
             waited += 50)
            SleepMs(50);
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = std::min(m_boardLogStart, log.size()); i < log.size(); ++i)
            bytes.push_back(log[i].value);
        return bytes;
    }

    // The sample requests the board received each second over the last
    // seconds of its log.
    double SampleRequestsPerSecond(double seconds) const
    {
        const std::vector<LoggedByte> log = ReadSimulatorLog(m_boardLog);
        if (log.empty())
            return 0;
        const long long from = log.back().micros - static_cast<long long>(seconds * 1e6);
        const auto requests = std::count_if(log.begin(), log.end(), [from](const LoggedByte& b) {
            return b.micros > from && b.value == kSampleRequest;
        });
        return static_cast<double>(requests) / seconds;
    }

    // Sampling, as the user sees it and as the board counts it.
    void ExpectSamplingAHundredTimesASecond(const std::vector<Rgb>& notConnected)
    {
        EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return PlotsChannelZeroConnected(p, notConnected); },
                                    kTraceTimeoutMs))
            << "no trace of channel 0 after Start Sampling";
        SleepMs(3000);
        const double rate = SampleRequestsPerSecond(2.0);
        RecordProperty("sample_requests_per_second", std::to_string(rate));
        EXPECT_GE(rate, 95.0) << "the board is asked for too few samples";
        EXPECT_LE(rate, 102.0) << "the board is asked for samples faster than the 10 ms timer";
    }

    void ExpectLatencyLowered(bool lowered, const char* when)
    {
        EXPECT_EQ(adapter::LatencyTimer(), lowered ? 1 : kRealChipLatencyMs) << "latency_timer " << when;
        EXPECT_EQ(adapter::LowLatency(), lowered) << "ASYNC_LOW_LATENCY " << when;
    }

    std::vector<Rgb> NotConnectedLine()
    {
        const std::optional<CGraphPicture> idle = app().Look();
        EXPECT_TRUE(idle) << "cannot look at the program's window";
        return idle ? idle->Pixels(kConnectionLine) : std::vector<Rgb>{};
    }

    // Unplugged and plugged in again, as the guest's system sees it.
    ::testing::AssertionResult Unplug()
    {
        if (auto asked = CHostControl::Ask("unplug"); !asked)
            return asked;
        if (!adapter::WaitUntilGone(kDeviceTimeoutMs))
            return ::testing::AssertionFailure() << "the adapter is still there after the unplug";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Replug()
    {
        if (auto asked = CHostControl::Ask("plug"); !asked)
            return asked;
        const std::optional<std::string> link = adapter::WaitForByIdLink(kDeviceTimeoutMs);
        if (!link)
            return ::testing::AssertionFailure() << "the replugged adapter is no " << adapter::kDevice;
        if (*link != m_byIdLink)
            return ::testing::AssertionFailure() << "the replugged adapter is " << *link << ", was " << m_byIdLink;
        if (!adapter::WaitForLatencyTimer(kRealChipLatencyMs, kDeviceTimeoutMs))
            return ::testing::AssertionFailure() << "the replugged adapter's latency timer stays at "
                                                 << adapter::LatencyTimer().value_or(-1) << " ms";
        return ::testing::AssertionSuccess();
    }

    // The loss as the user meets it: the box, with the descriptor already
    // given back (so nothing more is written to it), one line on stderr, an
    // idle program, and "Not Connected" once the box is gone.
    void ExpectLossTold(const std::vector<Rgb>& notConnected, int timesSoFar, const char* when)
    {
        ASSERT_TRUE(app().MessageBoxShown(kLossBoxTimeoutMs)) << "no box " << when << "; output:\n" << app().Output();
        EXPECT_FALSE(adapter::HeldBy(app().pid())) << "the dead descriptor is still open under the box " << when;
        const std::optional<double> cpuBefore = process_probe::CpuSeconds(app().pid());
        SleepMs(1000);
        const std::optional<double> cpuAfter = process_probe::CpuSeconds(app().pid());
        ASSERT_TRUE(cpuBefore && cpuAfter);
        EXPECT_LT(*cpuAfter - *cpuBefore, kIdleCoreShareLimit) << "the program still works the lost port " << when;
        EXPECT_EQ(Occurrences(app().Output(), kLossLine), timesSoFar) << when << ":\n" << app().Output();
        ASSERT_TRUE(app().DismissMessageBox());
        ASSERT_TRUE(app().PointAt(160, 200));
        EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) == notConnected; },
                                    3000))
            << "the connection line does not read Not Connected " << when;
        ExpectResponsive();
    }

    std::string m_boardLog;
    std::size_t m_boardLogStart = 0;
    std::string m_byIdLink;
};

TEST_F(UsbAdapter, PortsNumbersTheAdapterByItsByIdNameAndGivesItsLatencyTimer)
{
    const std::string line = PortsLine();
    const std::string expected = "COM2  " + PortEntry() + " -> " + m_byIdLink + " (" + adapter::kDevice + ", \"" +
                                 kAdapterProduct + "\"): you may open it";
    EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
    EXPECT_NE(line.find("latency timer 16 ms"), std::string::npos) << line;
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(PortEntry(), error), m_byIdLink) << "the port folder's entry";
}

TEST_F(UsbAdapter, ConnectsAndSamplesAHundredTimesASecondWithTheLatencyTimerLoweredWhileConnected)
{
    ASSERT_TRUE(app().Start(""));
    const std::vector<Rgb> notConnected = NotConnectedLine();
    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    EXPECT_EQ(BoardReceived(3), (std::vector<std::uint8_t>{0x64, 0x63, 0x00})) << "identify, select channel 0";
    ExpectLatencyLowered(true, "while connected");

    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());
    ExpectSamplingAHundredTimesASecond(notConnected);
    ExpectLatencyLowered(true, "while sampling");

    ASSERT_TRUE(app().Disconnect());
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) == notConnected; },
                                3000))
        << "Disconnect did not take effect";
    ExpectLatencyLowered(false, "after Disconnect");

    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ExpectLatencyLowered(true, "connected again");
    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000));
    EXPECT_EQ(app().process().exitStatus(), 0) << app().Output();
    ExpectLatencyLowered(false, "after Exit");
}

// Unplugged while no program holds it, the adapter comes back as the same
// device under the same by-id name, so under the same COM number.
TEST_F(UsbAdapter, ReplugKeepsTheComNumberAndSamplesAgain)
{
    ASSERT_TRUE(app().Start(""));
    const std::vector<Rgb> notConnected = NotConnectedLine();
    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ASSERT_TRUE(app().Disconnect());
    const std::string before = PortsLine();

    ASSERT_TRUE(Unplug());
    ASSERT_TRUE(Replug());
    EXPECT_EQ(PortsLine(), before);

    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());
    ExpectSamplingAHundredTimesASecond(notConnected);
    ExpectResponsive();
}

TEST_F(UsbAdapter, UnplugWhileSamplingIsToldOnceAndTheReplugSamplesAgainOnTheSamePort)
{
    ASSERT_TRUE(app().Start(""));
    const std::vector<Rgb> notConnected = NotConnectedLine();
    const std::string before = PortsLine();
    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());
    ASSERT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return PlotsChannelZeroConnected(p, notConnected); },
                                kTraceTimeoutMs))
        << "no trace of channel 0 after Start Sampling";

    ASSERT_TRUE(Unplug());
    ExpectLossTold(notConnected, 1, "after the unplug while sampling");

    ASSERT_TRUE(Replug()) << "while the program runs";
    EXPECT_EQ(PortsLine(), before);
    ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());
    ExpectSamplingAHundredTimesASecond(notConnected);
}

// Connected and not sampling, the program has no tick to find the loss
// with: the next command that reaches the board does.
TEST_F(UsbAdapter, UnplugWhileConnectedIsFoundByTheNextCommand)
{
    ASSERT_TRUE(app().Start(""));
    const std::vector<Rgb> notConnected = NotConnectedLine();
    const struct {
        const char* command;
        std::function<::testing::AssertionResult()> give;
    } commands[] = {
        {"Channel 3", [this] { return app().ChooseChannel(3); }},
        {"Start Sampling", [this] { return app().StartSampling(); }},
    };
    int losses = 0;
    for (const auto& next : commands) {
        SCOPED_TRACE(next.command);
        ASSERT_TRUE(app().Connect(kAdapterPort)) << app().Output();
        ASSERT_TRUE(Unplug());
        SleepMs(500);
        EXPECT_FALSE(app().MessageBoxShown(0)) << "a box before any command";
        ASSERT_TRUE(next.give());
        ExpectLossTold(notConnected, ++losses, "at the first command after the unplug");
        ASSERT_TRUE(Replug());
    }
}
