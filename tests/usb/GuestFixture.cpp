/*
 * Prepares each adapter case and holds the checks that the cases share. SetUp notes the adapter's
 * by-id link and how long the board's log already is; the later checks compare against both.
 * Unplug and Replug ask the host, then wait until the guest's own system shows the change. The
 * Expect methods join three views of the program: its window, its output and process, and the
 * bytes that reached the board. Those that take notConnected need the pixels that NotConnectedLine
 * read before the first Connect.
 */
#include "GuestFixture.h"

#include "AdapterInGuest.h"
#include "GraphChecks.h"
#include "HostControl.h"
#include "ProcessProbe.h"
#include "SimulatorProcess.h"
#include "TestPause.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace graph_checks;

namespace {

constexpr char kAdapterProduct[] = "QEMU USB SERIAL";
constexpr std::uint8_t kSampleRequest = 0x61;
constexpr int kDeviceTimeoutMs = 10000;
// The loss is found on the next tick or command; the box takes the rest.
constexpr int kLossBoxTimeoutMs = 3000;
// With no timer left the program waits for the user; a share of a core this
// large would be a loop still working the lost port.
constexpr double kIdleCoreShareLimit = 0.2;
// The text holds the port's number written out, so it has to change together with kAdapterPort.
// Its newline is part of what is counted.
constexpr char kLossLine[] =
    "ostrel2: COM2 went away: its device was unplugged or switched off. Connect opens it again once it is back.\n";

// Counts matches that do not overlap: "aa" is found twice in "aaaa". The part must not be empty,
// or the search would not move on.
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

void UsbAdapter::SetUp()
{
    E2eTest::SetUp();
    // A fatal failure or a skip in the base SetUp returns only from that function, so it has to be
    // asked for here before the program's fixture is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    const char* scratch = std::getenv("OSTREL2_USB_SCRATCH");
    ASSERT_TRUE(scratch) << "OSTREL2_USB_SCRATCH names no folder shared with the host";
    m_boardLog = std::string(scratch) + "/sim.log";
    app().UseDevices("/dev");
    // One case that failed between an unplug and its replug leaves the next without an adapter.
    if (!adapter::WaitForByIdLink(0))
        CHostControl::Ask("plug");
    // The board's log runs on from case to case. If it holds 120 bytes now, BoardReceived gives
    // this case the bytes from index 120 on.
    m_boardLogStart = ReadSimulatorLog(m_boardLog).size();
    const std::optional<std::string> link = adapter::WaitForByIdLink(kDeviceTimeoutMs);
    ASSERT_TRUE(link) << "udev made no /dev/serial/by-id link to " << adapter::kDevice;
    m_byIdLink = *link;
    // ExpectLatencyLowered(false) compares with this same value, so a case must not begin with a
    // timer left at another one.
    ASSERT_TRUE(adapter::WaitForLatencyTimer(kRealChipLatencyMs, kDeviceTimeoutMs))
        << "the adapter's latency timer is " << adapter::LatencyTimer().value_or(-1) << " ms, not "
        << kRealChipLatencyMs << " ms as on a real FT232";
}

std::string UsbAdapter::PortEntry() { return app().ConfigFolder() + "/ostrel2/ports/COM" + std::to_string(kAdapterPort); }

std::string UsbAdapter::PortsLine()
{
    std::string output;
    EXPECT_EQ(app().RunToEnd({"--ports"}, "", output), 0) << output;
    // The two spaces belong to the prefix: "COM2  " does not match a line for COM20.
    const std::string prefix = "COM" + std::to_string(kAdapterPort) + "  ";
    for (const std::string& line : LinesOf(output)) {
        if (line.rfind(prefix, 0) == 0)
            return line;
    }
    ADD_FAILURE() << "--ports has no line for COM" << kAdapterPort << ":\n" << output;
    return {};
}

std::string UsbAdapter::AdapterPortsLine(const std::string& facts)
{
    return "COM" + std::to_string(kAdapterPort) + "  " + PortEntry() + " -> " + m_byIdLink + " (" + adapter::kDevice +
           ", \"" + kAdapterProduct + "\"): " + facts;
}

std::vector<std::uint8_t> UsbAdapter::BoardReceived(std::size_t count) const
{
    // The log is read again every 50 ms, at most 60 times after the first look. Running out of
    // time is no failure here: the bytes that came are returned, which may be fewer than count, or
    // more, and the caller compares them.
    std::vector<LoggedByte> log;
    for (int waited = 0; (log = ReadSimulatorLog(m_boardLog)).size() < m_boardLogStart + count && waited < 3000;
         waited += 50)
        SleepMs(50);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = std::min(m_boardLogStart, log.size()); i < log.size(); ++i)
        bytes.push_back(log[i].value);
    return bytes;
}

double UsbAdapter::SampleRequestsPerSecond(double seconds) const
{
    const std::vector<LoggedByte> log = ReadSimulatorLog(m_boardLog);
    if (log.empty())
        return 0;
    // The window is measured back from the last logged byte, not from the present. With that byte
    // at 10,000,000 µs and seconds at 2, requests after 8,000,000 µs count; 200 of them give 100
    // per second. An empty log has no last byte and returned 0 above.
    const long long from = log.back().micros - static_cast<long long>(seconds * 1e6);
    const auto requests = std::count_if(log.begin(), log.end(), [from](const LoggedByte& b) {
        return b.micros > from && b.value == kSampleRequest;
    });
    return static_cast<double>(requests) / seconds;
}

void UsbAdapter::ExpectSamplingAHundredTimesASecond(const std::vector<Rgb>& notConnected)
{
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return PlotsChannelZeroConnected(p, notConnected); },
                                kTraceTimeoutMs))
        << "no trace of channel 0 after Start Sampling";
    // The pause is longer than the 2 s window measured next, so the window does not reach back to
    // the start of sampling.
    SleepMs(3000);
    const double rate = SampleRequestsPerSecond(2.0);
    RecordProperty("sample_requests_per_second", std::to_string(rate));
    // A 10 ms timer gives 100 requests per second. Over the 2 s window the two limits allow 190 to
    // 204 requests.
    EXPECT_GE(rate, 95.0) << "the board is asked for too few samples";
    EXPECT_LE(rate, 102.0) << "the board is asked for samples faster than the 10 ms timer";
}

void UsbAdapter::ExpectLatencyLowered(bool lowered, const char* when)
{
    // An attribute that cannot be read gives nullopt, which equals neither number, so it fails the
    // check as well.
    EXPECT_EQ(adapter::LatencyTimer(), lowered ? 1 : kRealChipLatencyMs) << "latency_timer " << when;
    EXPECT_EQ(adapter::LowLatency(), lowered) << "ASYNC_LOW_LATENCY " << when;
}

std::vector<Rgb> UsbAdapter::NotConnectedLine()
{
    // Has to run before Connect: these pixels are the reference by which later checks tell whether
    // the program shows a connection.
    const std::optional<CGraphPicture> idle = app().Look();
    EXPECT_TRUE(idle) << "cannot look at the program's window";
    return idle ? idle->Pixels(kConnectionLine) : std::vector<Rgb>{};
}

::testing::AssertionResult UsbAdapter::Unplug()
{
    if (auto asked = CHostControl::Ask("unplug"); !asked)
        return asked;
    // The host's answer does not show what the guest's kernel and udev have done yet, so the node
    // and the link are waited for here.
    if (!adapter::WaitUntilGone(kDeviceTimeoutMs))
        return ::testing::AssertionFailure() << "the adapter is still there after the unplug";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult UsbAdapter::Replug()
{
    if (auto asked = CHostControl::Ask("plug"); !asked)
        return asked;
    const std::optional<std::string> link = adapter::WaitForByIdLink(kDeviceTimeoutMs);
    if (!link)
        return ::testing::AssertionFailure() << "the replugged adapter is no " << adapter::kDevice;
    // The port folder's entry leads to the by-id name, so another name would leave the COM number
    // without its adapter.
    if (*link != m_byIdLink)
        return ::testing::AssertionFailure() << "the replugged adapter is " << *link << ", was " << m_byIdLink;
    if (!adapter::WaitForLatencyTimer(kRealChipLatencyMs, kDeviceTimeoutMs))
        return ::testing::AssertionFailure() << "the replugged adapter's latency timer stays at "
                                             << adapter::LatencyTimer().value_or(-1) << " ms";
    return ::testing::AssertionSuccess();
}

void UsbAdapter::ExpectLossTold(const std::vector<Rgb>& notConnected, int timesSoFar, const char* when)
{
    // The order matters: the descriptor, the processor time and the output are checked while the
    // box is still up, and only then is it dismissed. A loss that is cleaned up only after the
    // user's click would fail.
    ASSERT_TRUE(app().MessageBoxShown(kLossBoxTimeoutMs)) << "no box " << when << "; output:\n" << app().Output();
    EXPECT_FALSE(adapter::HeldBy(app().pid())) << "the dead descriptor is still open under the box " << when;
    const std::optional<double> cpuBefore = process_probe::CpuSeconds(app().pid());
    SleepMs(1000);
    const std::optional<double> cpuAfter = process_probe::CpuSeconds(app().pid());
    ASSERT_TRUE(cpuBefore && cpuAfter);
    // The two readings lie about 1 s apart, so 0.2 s is a fifth of one core: 0.05 s passes, a busy
    // loop near 1 s does not.
    EXPECT_LT(*cpuAfter - *cpuBefore, kIdleCoreShareLimit) << "the program still works the lost port " << when;
    // The output is counted from the program's start, so the caller passes the total of losses so
    // far, not 1 for each.
    EXPECT_EQ(Occurrences(app().Output(), kLossLine), timesSoFar) << when << ":\n" << app().Output();
    ASSERT_TRUE(app().DismissMessageBox());
    ASSERT_TRUE(app().PointAt(160, 200));
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) == notConnected; },
                                3000))
        << "the connection line does not read Not Connected " << when;
    ExpectResponsive();
}
