// The board is unplugged while sampling, and plugged in again.
#include "E2eFixture.h"
#include "GraphChecks.h"
#include "ProcessProbe.h"

using namespace graph_checks;

namespace {

constexpr int kSamplesBeforeHangup = 150;  // 1.5 s of sampling
// The whole line with its newline, so that only the full message counts. It names COM1 because
// Connect() without an argument takes port 1.
constexpr char kLossLine[] =
    "ostrel2: COM1 went away: its device was unplugged or switched off. Connect opens it again once it is back.\n";
// With no timer left, the program waits for the user; a share of a core this
// large would be a loop still running on the lost port.
constexpr double kIdleCoreShareLimit = 0.2;

// Counts matches that do not overlap, since each search starts behind the last match: "aa" is
// found twice in "aaaa". part must not be empty, or the search would never advance.
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

class HangupTest : public E2eTest {};

TEST_F(HangupTest, LostPortIsLeftAndToldOnceAndTheBoardCanComeBack)
{
    ASSERT_TRUE(StartBoard({"--hangup-after", std::to_string(kSamplesBeforeHangup)}));
    ASSERT_TRUE(StartProgram());
    // Resolved while the board is still up, since the check after the hangup needs the name.
    const std::string device = DeviceOf(PortPath());
    const std::optional<CGraphPicture> idle = app().Look();
    ASSERT_TRUE(idle);
    // The reference for both later checks: equal pixels mean the line is back to its first state,
    // different ones that it has changed.
    const std::vector<Rgb> notConnected = idle->Pixels(kConnectionLine);

    ASSERT_TRUE(app().Connect());
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());

    ASSERT_TRUE(app().MessageBoxShown(10000)) << "nothing said when the board hung up";
    // Asked before the box is dismissed: the port has to be closed without waiting for the user's
    // answer.
    EXPECT_FALSE(process_probe::HoldsFile(app().pid(), device)) << "the dead port is still open under the box";
    const std::optional<double> cpuBefore = process_probe::CpuSeconds(app().pid());
    SleepMs(2000);
    const std::optional<double> cpuAfter = process_probe::CpuSeconds(app().pid());
    ASSERT_TRUE(cpuBefore && cpuAfter);
    // CPU seconds over the 2 s slept: 0.4 s of work would give 0.2, which already fails.
    const double coreShare = (*cpuAfter - *cpuBefore) / 2.0;
    RecordProperty("core_share_after_hangup", std::to_string(coreShare));
    EXPECT_LT(coreShare, kIdleCoreShareLimit) << "the program still works a port that is gone";
    ASSERT_TRUE(app().DismissMessageBox());

    ASSERT_TRUE(app().PointAt(160, 200));
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) == notConnected; },
                                3000))
        << "still \"Connected !\" after the port went away";
    // The first box is gone by now, so one seen here would be a second message.
    EXPECT_FALSE(app().MessageBoxShown(500)) << "told more than once";
    EXPECT_EQ(Occurrences(app().Output(), kLossLine), 1) << app().Output();
    ExpectResponsive();

    // The board is back on the same port: Connect reaches it.
    ASSERT_TRUE(StartBoard({}));
    ASSERT_TRUE(app().Connect());
    ASSERT_TRUE(app().PointAt(170, 200));
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) != notConnected; },
                                3000))
        << "Connect to the new board did not take effect";
    const std::vector<std::uint8_t> received = m_board.ReceivedBytes();
    // Compared as a whole: a byte missing, added or out of order fails.
    EXPECT_EQ(received, (std::vector<std::uint8_t>{0x64, 0x63, 0x00}));
    ExpectResponsive();

    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000));
    // Read only after WaitForExit. In a build with the leak checker, a leak also ends the program
    // with a status other than 0.
    EXPECT_EQ(app().process().exitStatus(), 0);
    ExpectPortReleased(DeviceOf(PortPath()));
}
