// The program on a screen scaled by 2, as a desktop scales a dense screen:
// the graph fills the whole view with each of its pixels a 2 x 2 block, the
// crosshair is where the pointer is, and a box that closes over the graph
// leaves the graph behind.
#include "E2eFixture.h"
#include "GraphChecks.h"

using namespace graph_checks;

namespace {

[[maybe_unused]] const bool g_scaled = UseScreenScale(2);

constexpr int kPointerColumn = 500;  // in the view's last quarter, which a picture of half the size misses
constexpr int kMouseRow = 258;       // inside the view, below the plot
constexpr int kLookTimeoutMs = 5000;
// Where a line lies under the steep joins of the first ramps, the join covers
// half of it; a picture of half the view's size shows half of a line at most.
constexpr int kGridShownShare = 40;  // per cent
// The plot and the status lines below it.
constexpr ViewRect kGraphArea{0, 0, graph::kColumns, kChannelLine.bottom};

// The grid's colour, or the crosshair's over a grid line.
int GridShown(const CGraphPicture& picture, const ViewRect& line)
{
    return picture.Count(line, graph::kGrid) + picture.Count(line, graph::kCrosshair);
}

// Every grid line of the view is there, across the whole view, in whole blocks.
bool WholeGrid(const CGraphPicture& picture)
{
    using namespace graph;
    for (int y = kCell; y <= kBottomRow; y += kCell) {
        if (GridShown(picture, {0, y, kColumns, y + 1}) * 100 < kColumns * kGridShownShare)
            return false;
    }
    for (int x = kCell; x < kColumns; x += kCell) {
        if (GridShown(picture, {x, 0, x + 1, kBottomRow}) * 100 < kBottomRow * kGridShownShare)
            return false;
    }
    return true;
}

}  // namespace

class ScaledScreenTest : public E2eTest {};

TEST_F(ScaledScreenTest, TheGraphFillsTheViewFollowsThePointerAndComesBackFromUnderABox)
{
    ASSERT_TRUE(StartProgram());
    EXPECT_TRUE(app().LookUntil(WholeGrid, kLookTimeoutMs)) << "the grid does not cover the whole view in 2 x 2 blocks";

    ASSERT_TRUE(app().PointAt(kPointerColumn, kMouseRow));
    const std::optional<CGraphPicture> pointed = app().LookUntil(
        [](const CGraphPicture& p) { return CrosshairOnlyAt(p, kPointerColumn) && WholeGrid(p); }, kLookTimeoutMs);
    ASSERT_TRUE(pointed) << "the crosshair is not in the pointer's column";
    const std::vector<Rgb> graph = pointed->Pixels(kGraphArea);

    // Nothing changes the graph meanwhile: once the box has gone, every pixel
    // is as it was before.
    ASSERT_TRUE(app().OpenAboutBox());
    ASSERT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kGraphArea) != graph; },
                                kLookTimeoutMs))
        << "the About box does not lie over the graph";
    ASSERT_TRUE(app().CloseAboutBox());
    EXPECT_TRUE(app().LookUntil([&](const CGraphPicture& p) { return p.Pixels(kGraphArea) == graph; },
                                kLookTimeoutMs))
        << "the About box's place does not show the graph again";
    ExpectResponsive();
}
