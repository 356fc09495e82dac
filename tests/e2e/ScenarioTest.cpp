// The whole program as a person uses it, from start to Exit.
#include "E2eFixture.h"
#include "GraphChecks.h"
#include "ProcessProbe.h"

using namespace graph_checks;

namespace {

// Rows count downwards, one for each unit of level, so level 160 lies 160 rows above the bottom
// row.
constexpr int kChannel3Row = graph::kBottomRow - 160;  // the simulator's channel 3 is constant 160
constexpr int kMouseRow = 258;  // inside the view, below the plot

}  // namespace

class ScenarioTest : public E2eTest {};

// One long run in which each step needs the state the last one left. The text on the screen is not
// read: pictures of the status and channel lines taken early on are compared with later ones pixel
// by pixel.
TEST_F(ScenarioTest, ConnectSampleSwitchChannelPauseDisconnectReconnectAndExit)
{
    ASSERT_TRUE(StartBoard({}));
    ASSERT_TRUE(StartProgram());
    const std::string device = DeviceOf(PortPath());

    const std::optional<CGraphPicture> idle = app().Look();
    ASSERT_TRUE(idle);
    ASSERT_TRUE(ShowsText(*idle, kConnectionLine));
    ASSERT_TRUE(ShowsText(*idle, kChannelLine));
    const std::vector<Rgb> notConnected = idle->Pixels(kConnectionLine);
    const std::vector<Rgb> channel0 = idle->Pixels(kChannelLine);

    ASSERT_TRUE(app().Connect());
    // The check tries to lock the port itself, so it fails as long as the program has its lock.
    EXPECT_FALSE(PortIsFree(PortPath())) << "the port is not held while connected";
    ASSERT_TRUE(app().PointAt(20, kMouseRow));
    ASSERT_TRUE(app().StartSampling());

    // The board's channel 0 is a sine of 128 +- 100: rows 28 to 228, and moving.
    const std::optional<CGraphPicture> sampling = app().LookUntil(
        [&](const CGraphPicture& p) { return PlotsChannelZeroConnected(p, notConnected); }, kTraceTimeoutMs);
    ASSERT_TRUE(sampling) << "no sine of channel 0 in the newest columns, or still \"Not Connected\"";
    EXPECT_GT(sampling->Count(kPlotArea, graph::kTrace), 600);
    // Kept to recognise the same status text after the second Connect.
    const std::vector<Rgb> connected = sampling->Pixels(kConnectionLine);
    // Two looks in quick succession could show the same samples and fail the comparison without
    // cause.
    SleepMs(300);
    const std::optional<CGraphPicture> later = app().Look();
    ASSERT_TRUE(later);
    EXPECT_TRUE(PlotDiffers(*sampling, *later)) << "the trace does not move while sampling";

    ASSERT_TRUE(app().ChooseChannel(3));
    const auto onChannel3 = app().LookUntil(
        [&](const CGraphPicture& p) {
            // Both must hold in one picture: a changed channel line alone does not show that the
            // new channel's samples have reached the newest columns.
            return p.Pixels(kChannelLine) != channel0 && FlatTrace(p, kNewestColumns, kChannel3Row);
        },
        kTraceTimeoutMs);
    EXPECT_TRUE(onChannel3) << "the newest samples are not channel 3's level at row " << kChannel3Row;

    ASSERT_TRUE(app().PauseSampling());
    // Gives samples already on their way time to be drawn, so that the two pictures compared are
    // both from after the pause.
    SleepMs(200);
    const std::optional<CGraphPicture> paused = app().Look();
    SleepMs(300);
    const std::optional<CGraphPicture> stillPaused = app().Look();
    ASSERT_TRUE(paused && stillPaused);
    EXPECT_FALSE(PlotDiffers(*paused, *stillPaused)) << "the trace moves while paused";

    // Two columns, so a crosshair stuck in one place cannot pass both rounds.
    for (int column : {100, 300}) {
        ASSERT_TRUE(app().PointAt(column, 200));
        EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return CrosshairOnlyAt(p, column); }, 3000))
            << "the crosshair does not follow the mouse to column " << column;
    }

    ASSERT_TRUE(app().Disconnect());
    SleepMs(200);
    // The loop above left the pointer at column 300; a different column makes this a real
    // movement, which brings the repaint.
    ASSERT_TRUE(app().PointAt(301, 200));  // Disconnect repaints nothing by itself
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kConnectionLine) == notConnected; },
                                3000))
        << "the status line does not return to \"Not Connected\"";
    ExpectPortReleased(device);

    ASSERT_TRUE(app().Connect());
    // Again a column not used before, so that the pointer moves.
    ASSERT_TRUE(app().PointAt(302, 200));
    EXPECT_TRUE(app().LookUntil(
        [&](const CGraphPicture& p) {
            // Channel 3 was chosen before the disconnect, so this also checks that a new
            // connection starts at channel 0.
            return p.Pixels(kConnectionLine) == connected && p.Pixels(kChannelLine) == channel0;
        },
        3000))
        << "after connecting again the lines do not read \"Connected !\" and channel 0";

    ASSERT_TRUE(app().Exit());
    // The exit status and the free port are checked only once the process has ended.
    ASSERT_TRUE(app().process().WaitForExit(5000)) << "the program did not end within 5 s of Exit";
    EXPECT_EQ(app().process().exitStatus(), 0) << app().Output();
    EXPECT_TRUE(PortIsFree(PortPath()));
}
