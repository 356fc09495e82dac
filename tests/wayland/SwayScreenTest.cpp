// The program on an output of scale 1 or 2 (OSTREL2_SWAY_SCALE): the graph's
// pixels are exact, each a scale x scale block, while menus and dialogs are
// drawn at the output's own resolution, and nothing stays behind a menu or a
// box that closes over the graph; and so after the scale changes.
#include "GraphChecks.h"
#include "ScreenBoxes.h"
#include "SwayFixture.h"

#include <QVersionNumber>

#include <algorithm>
#include <chrono>

using namespace graph_checks;

namespace {

constexpr int kScale = OSTREL2_SWAY_SCALE;
[[maybe_unused]] const bool g_sway = UseSway({kScale, false}, "wayland");

constexpr int kPointerColumn = 500;  // in the view's last quarter, which a picture of half the size misses
constexpr int kMouseRow = 262;       // inside the view, the pointer's picture below the plot
constexpr int kLookTimeoutMs = 8000;
// A 2 x 2 block whose pixels differ this much in one channel holds detail
// finer than a logical pixel; a picture enlarged from scale 1 has none (or,
// filtered, at most half a step between neighbours).
constexpr int kSharpStep = 160;
constexpr int kSharpBlocksAtLeast = 200;
// The menu bar's few words, grey on grey, have softer edges.
constexpr int kSharpTextStep = 60;
constexpr int kSharpTextBlocksAtLeast = 100;
// A bar's rows, logical, next to the window's edge; most of their pixels are
// the light colour of the window's own, where there is a bar at all.
constexpr int kBarRows = 16;
constexpr int kLightShareAtLeast = 70;  // per cent

int Step(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The 2 x 2 blocks of the box, aligned to the output's pixels, that hold a
// sharp edge inside them.
int SharpBlocks(const CScreenshot& shot, const ScreenBox& box, int sharpStep = kSharpStep)
{
    int sharp = 0;
    for (int y = box.top & ~1; y + 1 < box.bottom; y += 2) {
        for (int x = box.left & ~1; x + 1 < box.right; x += 2) {
            const Rgb corner = shot.Pixel(x, y);
            const int step = std::max({Step(corner, shot.Pixel(x + 1, y)), Step(corner, shot.Pixel(x, y + 1)),
                                       Step(corner, shot.Pixel(x + 1, y + 1))});
            sharp += step >= sharpStep;
        }
    }
    return sharp;
}

// Rows [top, bottom) of the screen between left and right: most pixels light.
bool MostlyLight(const CScreenshot& shot, const ScreenBox& box)
{
    int light = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            light += Light(shot.Pixel(x, y));
    const int all = (box.right - box.left) * (box.bottom - box.top);
    return all > 0 && light * 100 >= all * kLightShareAtLeast;
}

}  // namespace

class SwayScreenTest : public SwayTest {
protected:
    // The board's trace drawn with the pointer over the view, every pixel
    // whole; then paused, so that the graph stands still.
    std::optional<std::vector<Rgb>> PointedGraph()
    {
        if (!StartBoard() || !app().Connect() || !app().PointAt(kPointerColumn, kMouseRow) || !app().StartSampling())
            return std::nullopt;
        const auto pointed = [](const CGraphPicture& p) {
            return CrosshairOnlyAt(p, kPointerColumn) && WholeGrid(p) && SineOfChannelZero(p, kNewestColumns) &&
                   p.Count(kPlotArea, kMixedBlock) == 0;
        };
        if (!app().LookUntil(pointed, kLookTimeoutMs) || !app().PauseSampling())
            return std::nullopt;
        SleepMs(300);
        const std::optional<CGraphPicture> paused = app().LookUntil(pointed, kLookTimeoutMs);
        if (!paused)
            return std::nullopt;
        return paused->Pixels(kGraphArea);
    }

    ::testing::AssertionResult GraphIsBack(const std::vector<Rgb>& graph)
    {
        if (app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kGraphArea) == graph; }, kLookTimeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the graph does not show again as it was";
    }

    // At scale 2, what the picture shows in the box is drawn at the output's resolution.
    void ExpectDrawnAtOutputResolution(const CScreenshot& shot, const ScreenBox& box, const char* what)
    {
        if (kScale == 1)
            return;
        EXPECT_GE(SharpBlocks(shot, box), kSharpBlocksAtLeast) << what << " is enlarged from scale 1";
    }

    // The menu bar along the window's top and the status bar along its
    // bottom, within the time a look has; the menu bar drawn at the output's
    // resolution, unless the scale changed on a Qt that keeps a window's own
    // pixels at the scale it started at, enlarged (6.4 does, for a plain
    // window too; 6.8 draws them anew).
    void ExpectBarsAt(int scale, bool changed)
    {
        const bool sharpness = scale > 1 && (!changed || QVersionNumber::fromString(QLatin1String(qVersion())) >=
                                                             QVersionNumber(6, 8));
        const std::optional<SwayWindow> window = MainWindow();
        ASSERT_TRUE(window);
        const WindowGeometry& r = window->rect;  // logical
        const ScreenBox menuBar{r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + kBarRows) * scale};
        const ScreenBox statusBar{r.x * scale, (r.y + r.height - kBarRows) * scale, (r.x + r.width) * scale,
                                  (r.y + r.height) * scale};
        bool menuShown = false, statusShown = false;
        int sharp = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLookTimeoutMs);
        do {
            const std::optional<CScreenshot> shot = desktop().Capture();
            ASSERT_TRUE(shot);
            menuShown = MostlyLight(*shot, menuBar);
            statusShown = MostlyLight(*shot, statusBar);
            sharp = sharpness ? SharpBlocks(*shot, menuBar, kSharpTextStep) : kSharpTextBlocksAtLeast;
            if (menuShown && statusShown && sharp >= kSharpTextBlocksAtLeast)
                return;
            SleepMs(100);
        } while (std::chrono::steady_clock::now() < deadline);
        EXPECT_TRUE(menuShown) << "no menu bar along the window's top at scale " << scale;
        EXPECT_TRUE(statusShown) << "no status bar along the window's bottom at scale " << scale;
        EXPECT_GE(sharp, kSharpTextBlocksAtLeast) << "the menu bar is enlarged from scale 1";
    }
};

TEST_F(SwayScreenTest, TheTraceIsExactInWholeBlocksWhereThePointerIs)
{
    ASSERT_TRUE(StartProgram());
    EXPECT_TRUE(app().LookUntil(WholeGrid, kLookTimeoutMs)) << "the grid does not cover the whole view in whole blocks";
    EXPECT_TRUE(PointedGraph()) << "no sine of channel 0 in whole blocks with the crosshair in the pointer's column";
}

TEST_F(SwayScreenTest, AMenuIsDrawnAtTheOutputsResolutionAndLeavesNothingBehind)
{
    ASSERT_TRUE(StartProgram());
    const std::optional<std::vector<Rgb>> graph = PointedGraph();
    ASSERT_TRUE(graph);
    const std::optional<CScreenshot> before = desktop().Capture();
    ASSERT_TRUE(before);

    // Help's one item; the menu drops over the graph.
    ASSERT_TRUE(desktop().PressKeys({"alt+h"}));
    std::optional<CScreenshot> open;
    ScreenBox menu;
    app().LookUntil(
        [&](const CGraphPicture& p) {
            open = p.screenshot();
            menu = Changed(*before, *open);
            return !menu.Empty() && p.Pixels(kGraphArea) != *graph;
        },
        kLookTimeoutMs);
    ASSERT_FALSE(menu.Empty()) << "no menu opened on Alt+H";
    ExpectDrawnAtOutputResolution(*open, menu, "the menu");

    ASSERT_TRUE(desktop().PressKeys({"Escape", "Escape"}));
    EXPECT_TRUE(GraphIsBack(*graph)) << "the menu's place does not show the graph again";
}

TEST_F(SwayScreenTest, TheAboutBoxIsDrawnAtTheOutputsResolutionAndLeavesNothingBehind)
{
    ASSERT_TRUE(StartProgram());
    const std::optional<std::vector<Rgb>> graph = PointedGraph();
    ASSERT_TRUE(graph);

    ASSERT_TRUE(app().OpenAboutBox());
    const std::optional<WindowId> box = desktop().WaitForWindow("^About Ostrel", kLookTimeoutMs);
    ASSERT_TRUE(box);
    const std::optional<CGraphPicture> covered =
        app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kGraphArea) != *graph; }, kLookTimeoutMs);
    ASSERT_TRUE(covered) << "the About box does not lie over the graph";
    const std::optional<WindowGeometry> place = desktop().Geometry(*box);
    ASSERT_TRUE(place);
    ExpectDrawnAtOutputResolution(covered->screenshot(),
                                  {place->x, place->y, place->x + place->width, place->y + place->height},
                                  "the About box");

    ASSERT_TRUE(app().CloseAboutBox());
    EXPECT_TRUE(GraphIsBack(*graph)) << "the About box's place does not show the graph again";
}

// While it plots, the output's scale goes to 1.5 and then to the other whole
// scale: the picture goes on changing at 1.5, and at the new scale the graph
// is exact in its blocks, with the pointer's crosshair, and the bars are
// drawn at it.
TEST_F(SwayScreenTest, FollowsTheOutputsScaleWhileItPlots)
{
    constexpr int kOtherScale = kScale == 1 ? 2 : 1;
    ASSERT_TRUE(StartBoard());
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(app().Connect());
    ASSERT_TRUE(app().StartSampling());

    ASSERT_TRUE(ChangeScale(1.5));
    SleepMs(500);
    const std::optional<CScreenshot> first = desktop().Capture();
    SleepMs(300);
    const std::optional<CScreenshot> second = desktop().Capture();
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(Changed(*first, *second).Empty()) << "the picture stands still at scale 1.5";

    ASSERT_TRUE(ChangeScale(kOtherScale));
    ASSERT_TRUE(app().PointAt(kPointerColumn, kMouseRow));
    const auto exact = [](const CGraphPicture& p) {
        return CrosshairOnlyAt(p, kPointerColumn) && WholeGrid(p) && SineOfChannelZero(p, kNewestColumns) &&
               p.Count(kPlotArea, kMixedBlock) == 0;
    };
    const std::optional<CGraphPicture> sampling = app().LookUntil(exact, kLookTimeoutMs);
    ASSERT_TRUE(sampling) << "no sine of channel 0 in whole blocks of the new scale " << kOtherScale;
    SleepMs(300);
    const std::optional<CGraphPicture> later = app().Look();
    ASSERT_TRUE(later);
    EXPECT_TRUE(PlotDiffers(*sampling, *later)) << "the trace does not move at the new scale";
    ExpectBarsAt(kOtherScale, true);
}

TEST_F(SwayScreenTest, DrawsTheMenuBarAndStatusBarAtTheOutputsScale)
{
    ASSERT_TRUE(StartProgram());
    ExpectBarsAt(kScale, false);
}
