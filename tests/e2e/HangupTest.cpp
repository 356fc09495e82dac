// The board is unplugged while sampling, and plugged in again.
#include "E2eFixture.h"
#include "GraphChecks.h"
#include "ProcessProbe.h"

using namespace graph_checks;

namespace {

constexpr int kSamplesBeforeHangup = 150;  // 1.5 s of sampling
constexpr int kFlatColumns = 440;          // two seconds of repeated samples
// A spinning program takes a whole core; drawing 100 frames a second takes a
// share of one, a larger one under the sanitizers.
#ifdef OSTREL2_E2E_SANITIZED
constexpr double kCoreShareLimit = 0.8;
#else
constexpr double kCoreShareLimit = 0.5;
#endif

}  // namespace

class HangupTest : public E2eTest {};

TEST_F(HangupTest, SamplingGoesOnFlatWithoutSpinningAndTheBoardCanComeBack)
{
    ASSERT_TRUE(StartBoard({"--hangup-after", std::to_string(kSamplesBeforeHangup)}));
    ASSERT_TRUE(StartProgram());
    const std::string device = DeviceOf(PortPath());
    const std::optional<CGraphPicture> idle = app().Look();
    ASSERT_TRUE(idle);
    const std::vector<Rgb> notConnected = idle->Pixels(kConnectionLine);

    ASSERT_TRUE(app().Connect());
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());

    // After the hang-up every tick repeats the last reading: a flat line grows from the right.
    const auto flat = app().LookUntil([](const CGraphPicture& p) { return FlatTraceRow(p, kFlatColumns).has_value(); },
                                      10000);
    ASSERT_TRUE(flat) << "no flat line after the board hung up";

    // Ticks still repaint: the crosshair follows the mouse even above the window.
    ASSERT_TRUE(app().PointAt(150, -40));
    EXPECT_TRUE(app().LookUntil([](const CGraphPicture& p) { return CrosshairOnlyAt(p, 150); }, 3000))
        << "sampling stopped repainting after the hang-up";

    const std::optional<double> cpuBefore = process_probe::CpuSeconds(app().pid());
    SleepMs(2000);
    const std::optional<double> cpuAfter = process_probe::CpuSeconds(app().pid());
    ASSERT_TRUE(cpuBefore && cpuAfter);
    const double coreShare = (*cpuAfter - *cpuBefore) / 2.0;
    RecordProperty("core_share_after_hangup", std::to_string(coreShare));
    EXPECT_LT(coreShare, kCoreShareLimit) << "the program spins on a hung-up port";

    ExpectResponsive();
    ASSERT_TRUE(app().Disconnect());
    ASSERT_TRUE(app().PointAt(160, 200));
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) == notConnected; },
                                3000))
        << "Disconnect did not take effect";
    EXPECT_FALSE(process_probe::HoldsFile(app().pid(), device)) << "the dead port is still open";

    // The board is back on the same port.
    ASSERT_TRUE(StartBoard({}));
    ASSERT_TRUE(app().Connect());
    ASSERT_TRUE(app().PointAt(170, 200));
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) != notConnected; },
                                3000))
        << "Connect to the new board did not take effect";
    const std::vector<std::uint8_t> received = m_board.ReceivedBytes();
    EXPECT_EQ(received, (std::vector<std::uint8_t>{0x64, 0x63, 0x00}));
    ExpectResponsive();

    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000));
    EXPECT_EQ(app().process().exitStatus(), 0);
    ExpectPortReleased(DeviceOf(PortPath()));
}
