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
