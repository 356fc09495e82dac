// The program as a native client of a Wayland compositor: its window is an
// xdg-shell toplevel of its own size, and it connects, plots and follows the
// pointer as it does on X.
#include "GraphChecks.h"
#include "SwayFixture.h"

using namespace graph_checks;

namespace {

[[maybe_unused]] const bool g_sway = UseSway({1, false}, "wayland");

constexpr int kMouseRow = 262;  // inside the view, the pointer's picture below the plot
constexpr int kOuterWidth = plot::kFramePlacement.width;
constexpr int kOuterHeight = plot::kFramePlacement.height;

}  // namespace

class SwayWindowTest : public SwayTest {};

TEST_F(SwayWindowTest, IsAnXdgShellWindowOfItsOwnFixedSize)
{
    ASSERT_TRUE(StartProgram());
    const std::optional<SwayWindow> window = MainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->shell, "xdg_shell") << "the program is not a native Wayland client";
    EXPECT_TRUE(window->floating) << "sway tiles the window, so it has no fixed size";
    EXPECT_EQ(window->rect.width, kOuterWidth);
    EXPECT_EQ(window->rect.height, kOuterHeight);

    // Asked to grow or shrink, floating or tiled, it keeps its size.
    for (const char* command : {"resize set 800 600", "resize set 320 200", "floating disable", "floating enable"}) {
        ASSERT_TRUE(desktop().Command(window->id, command)) << command;
        SleepMs(300);
        const std::optional<SwayWindow> after = desktop().Window(window->id);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->rect.width, kOuterWidth) << "after " << command;
        EXPECT_EQ(after->rect.height, kOuterHeight) << "after " << command;
    }
}

TEST_F(SwayWindowTest, ConnectsPlotsAndTheCrosshairFollowsThePointer)
{
    ASSERT_TRUE(StartBoard());
    ASSERT_TRUE(StartProgram());
    const std::optional<CGraphPicture> idle = app().Look();
    ASSERT_TRUE(idle);
    const std::vector<Rgb> notConnected = idle->Pixels(kConnectionLine);

    ASSERT_TRUE(app().Connect());
    ASSERT_TRUE(app().PointAt(400, kMouseRow));  // its picture away from the status lines
    ASSERT_TRUE(app().StartSampling());
    const std::optional<CGraphPicture> sampling = app().LookUntil(
        [&](const CGraphPicture& p) { return PlotsChannelZeroConnected(p, notConnected); }, kTraceTimeoutMs);
    ASSERT_TRUE(sampling) << "no sine of channel 0 in the newest columns, or still \"Not Connected\"";
    SleepMs(300);
    const std::optional<CGraphPicture> later = app().Look();
    ASSERT_TRUE(later);
    EXPECT_TRUE(PlotDiffers(*sampling, *later)) << "the trace does not move while sampling";

    for (int column : {250, 301, 555}) {
        ASSERT_TRUE(app().PointAt(column, kMouseRow));
        EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return CrosshairOnlyAt(p, column); }, 3000))
            << "the crosshair is not in the pointer's column " << column;
    }

    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000)) << "the program did not end within 5 s of Exit";
    EXPECT_EQ(app().process().exitStatus(), 0) << app().Output();
}
