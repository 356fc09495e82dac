// The program as a native client of GNOME's compositor (plain mutter,
// headless), used from the keyboard and the mouse as a user would: it
// connects and keeps plotting, its crosshair and read-out follow the
// pointer, its menus work and prompt in the status bar, and its window keeps
// its size.
#include "GraphChecks.h"
#include "MutterFixture.h"
#include "ScreenBoxes.h"
#include "TestPause.h"

using namespace graph_checks;

namespace {

constexpr int kWatchMs = 5000;  // how long the plotting is watched
constexpr int kMouseRow = 262;  // inside the view, the pointer's picture below the plot
constexpr int kLookTimeoutMs = 5000;
constexpr int kChannel3Row = graph::kBottomRow - 160;  // the simulator's channel 3 is constant 160
// The read-out "Value = n" starts this far right of the vertical crosshair.
constexpr int kReadOutOffset = 8;
constexpr int kReadOutWidth = 90;
// A menu over the view: at least this many light pixels (logical) where none are otherwise.
constexpr int kMenuPixelsAtLeast = 40 * 40;

// The read-out's text lies just right of the crosshair's column, and nowhere
// else in the plot.
bool ReadOutBeside(const CGraphPicture& picture, int column)
{
    const ViewRect beside{column + kReadOutOffset, 0, column + kReadOutOffset + kReadOutWidth, graph::kBottomRow};
    const int near = picture.Count(beside, graph::kText);
    return near > 0 && picture.Count(kPlotArea, graph::kText) == near;
}

std::string ColumnsOf(const CGraphPicture& picture)
{
    std::string columns;
    for (int column : picture.FullHeightColumns(graph::kCrosshair))
        columns += (columns.empty() ? "column " : ", ") + std::to_string(column);
    return columns.empty() ? "no column" : columns;
}

}  // namespace

class MutterSessionTest : public MutterTest {};

TEST_F(MutterSessionTest, ConnectsKeepsPlottingAndTheCrosshairAndReadOutFollowThePointer)
{
    ASSERT_TRUE(StartBoard());
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(ConnectAndSample());
    std::optional<CGraphPicture> previous = app().Look();
    ASSERT_TRUE(previous);
    const std::vector<Rgb> connected = previous->Pixels(kConnectionLine);
    for (int watched = 0; watched < kWatchMs; watched += kPlotStepMs) {
        SleepMs(kPlotStepMs);
        std::optional<CGraphPicture> now = app().Look();
        ASSERT_TRUE(now) << "no picture from mutter's screen cast";
        EXPECT_EQ(now->Pixels(kConnectionLine), connected) << "no longer \"Connected !\" after " << watched << " ms";
        EXPECT_TRUE(PlotDiffers(*previous, *now)) << "the picture did not change in " << kPlotStepMs << " ms";
        previous = std::move(now);
    }

    for (int column : {250, 301, 500}) {
        ASSERT_TRUE(app().PointAt(column, kMouseRow));
        if (app().LookUntil(
                [&](const CGraphPicture& p) { return CrosshairOnlyAt(p, column) && ReadOutBeside(p, column); },
                kLookTimeoutMs))
            continue;
        const std::optional<CGraphPicture> seen = app().Look();
        ADD_FAILURE() << "the crosshair and its read-out are not at the pointer's column " << column
                      << "; the crosshair is at " << (seen ? ColumnsOf(*seen) : "?") << ", the read-out "
                      << (seen && ReadOutBeside(*seen, column) ? "beside it" : "elsewhere");
    }

    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000)) << "the program did not end within 5 s of Exit";
    EXPECT_EQ(app().process().exitStatus(), 0) << app().Output();
}

// The Commands menu opens over the view with its first item's prompt in the
// status bar; the channel picked in it shows in the view's channel line and
// the trace, and the status bar says "Ready" again.
TEST_F(MutterSessionTest, AMenuPromptsInTheStatusBarAndPicksTheChannel)
{
    ASSERT_TRUE(StartBoard());
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(ConnectAndSample());
    const std::optional<CGraphPicture> channel0 = app().Look();
    ASSERT_TRUE(channel0);
    const std::optional<FrameOnScreen> frame = FindFrame(channel0->screenshot());
    ASSERT_TRUE(frame && frame->statusBarHeight > 0) << "no status bar below the view";
    const CScreenshot ready = channel0->screenshot();

    ASSERT_TRUE(desktop().PressKeys({"alt+c", "Right"}));
    const auto menuWithPrompt = [&](const CGraphPicture& p) {
        return LightPixels(p.screenshot(), frame->plot) >= kMenuPixelsAtLeast &&
               !Changed(ready, p.screenshot(), frame->statusBar()).Empty();
    };
    EXPECT_TRUE(app().LookUntil(menuWithPrompt, kLookTimeoutMs)) << "no menu over the view with a prompt below it";

    ASSERT_TRUE(desktop().PressKeys({"Down", "Down", "Down", "Return"}));
    const auto onChannel3 = [&](const CGraphPicture& p) {
        return LightPixels(p.screenshot(), frame->plot) == 0 &&
               Changed(ready, p.screenshot(), frame->statusBar()).Empty() &&
               p.Pixels(kChannelLine) != channel0->Pixels(kChannelLine) && FlatTrace(p, kNewestColumns, kChannel3Row);
    };
    EXPECT_TRUE(app().LookUntil(onChannel3, kTraceTimeoutMs))
        << "the menu is still shown, the status bar does not say \"Ready\" again, or the view is not on channel 3";
}

// mutter's own keys for a window: resize (Alt+F8, then the arrows), maximise
// (Alt+F10, Super+Up). The window stays as it is.
TEST_F(MutterSessionTest, KeepsItsSizeWhenMutterIsAskedToResizeOrMaximiseIt)
{
    ASSERT_TRUE(StartProgram());
    const std::optional<CScreenshot> before = desktop().Capture();
    ASSERT_TRUE(before);
    const std::optional<FrameOnScreen> frame = FindFrame(*before);
    ASSERT_TRUE(frame && frame->barsAboveHeight > 0 && frame->statusBarHeight > 0) << "no menu bar or no status bar";

    using Keys = std::vector<std::string>;
    for (const Keys& keys : {Keys{"alt+F8", "Right", "Right", "Right", "Down", "Down", "Down", "Return"},
                             Keys{"alt+F10"}, Keys{"super+Up"}}) {
        ASSERT_TRUE(desktop().PressKeys(keys));
        SleepMs(500);
        const std::optional<CScreenshot> after = desktop().Capture();
        ASSERT_TRUE(after);
        const std::optional<FrameOnScreen> now = FindFrame(*after);
        ASSERT_TRUE(now) << "no graph after " << keys.front();
        EXPECT_EQ(now->window.width(), frame->window.width()) << "after " << keys.front();
        EXPECT_EQ(now->window.height(), frame->window.height()) << "after " << keys.front();
    }
}
