// The program on mutter's monitor at scales 1, 2 and 1.5, started at each
// and changed to the others while it plots: at every scale the view keeps
// plotting (at a whole one, the board's sine in whole blocks), and the menu
// bar and status bar are as tall as at scale 1 times the scale.
#include "GraphChecks.h"
#include "MutterFixture.h"
#include "ScreenBoxes.h"
#include "TestPause.h"

#include <chrono>
#include <cmath>
#include <map>

using namespace graph_checks;

namespace {

constexpr int kLookTimeoutMs = 8000;
// A bar holds a line of text: at scale 1 at least this tall.
constexpr int kBarAtLeast = 12;

struct ScaleSequence {
    const char* name;
    std::vector<double> scales;  // the first one the program starts at
};

struct Bars {
    int menu = 0;  // with the title bar that Qt draws above it
    int status = 0;
};

}  // namespace

class MutterScaleTest : public MutterTest, public ::testing::WithParamInterface<ScaleSequence> {
protected:
    MutterScaleTest() : MutterTest(true) {}

    // The bars once two pictures in turn agree on them, the program having
    // laid its window out anew for the scale.
    std::optional<Bars> SettledBars()
    {
        std::optional<Bars> previous;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLookTimeoutMs);
        do {
            const std::optional<CScreenshot> shot = desktop().Capture();
            const std::optional<FrameOnScreen> frame = shot ? FindFrame(*shot) : std::nullopt;
            const std::optional<Bars> bars =
                frame ? std::optional<Bars>(Bars{frame->barsAboveHeight, frame->statusBarHeight}) : std::nullopt;
            if (bars && previous && bars->menu == previous->menu && bars->status == previous->status)
                return bars;
            previous = bars;
            SleepMs(200);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    // The view plots at the scale; at a whole one the board's sine shows in
    // whole blocks and moves. How sharply the graph is drawn between whole
    // scales is a check of the picture of its own, to be added here.
    void ExpectPlottingAt(double scale)
    {
        EXPECT_TRUE(ScreenPlots(desktop())) << "at scale " << scale;
        if (desktop().wholeScale() == 0)
            return;
        const std::optional<CGraphPicture> sampling = app().LookUntil(
            [](const CGraphPicture& p) { return SineOfChannelZero(p, kNewestColumns) && WholeGrid(p); },
            kLookTimeoutMs);
        EXPECT_TRUE(sampling) << "no sine of channel 0 over the whole grid at scale " << scale;
    }
};

TEST_P(MutterScaleTest, KeepsPlottingWithBarsOfTheScalesHeight)
{
    const std::vector<double>& scales = GetParam().scales;
    ASSERT_TRUE(StartBoard());
    ASSERT_TRUE(ChangeScale(scales.front()));
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(ConnectAndSample()) << "at scale " << scales.front();

    std::map<double, Bars> bars;
    for (std::size_t step = 0; step < scales.size(); ++step) {
        const double scale = scales[step];
        if (step > 0) {
            ASSERT_TRUE(ChangeScale(scale));
        }
        ExpectPlottingAt(scale);
        const std::optional<Bars> settled = SettledBars();
        ASSERT_TRUE(settled) << "the window's bars do not settle at scale " << scale;
        bars[scale] = *settled;
    }

    const Bars one = bars.at(1.0);
    EXPECT_GE(one.menu, kBarAtLeast) << "no menu bar at scale 1";
    EXPECT_GE(one.status, kBarAtLeast) << "no status bar at scale 1";
    for (const auto& [scale, measured] : bars) {
        // Rounded to the monitor's pixels, a logical pixel's worth either way.
        const double slack = std::ceil(scale);
        EXPECT_NEAR(measured.menu, one.menu * scale, slack) << "the menu bar's height at scale " << scale;
        EXPECT_NEAR(measured.status, one.status * scale, slack) << "the status bar's height at scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(StartedAt, MutterScaleTest,
                         ::testing::Values(ScaleSequence{"Scale1", {1, 2, 1.5}}, ScaleSequence{"Scale2", {2, 1.5, 1}},
                                           ScaleSequence{"Scale1_5", {1.5, 1, 2}}),
                         [](const ::testing::TestParamInfo<ScaleSequence>& info) { return info.param.name; });
