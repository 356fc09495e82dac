// A board that sends bytes nobody asked for, at full line speed, for a minute.
#include "E2eFixture.h"
#include "GraphChecks.h"
#include "ProcessProbe.h"

using namespace graph_checks;

namespace {

constexpr int kSettleSeconds = 10;
constexpr int kFloodSeconds = 60;
constexpr long kMemoryGrowthLimitKiB = 1024;

}  // namespace

class FloodTest : public E2eTest {};

TEST_F(FloodTest, MemoryStaysFlatAndThePlotKeepsMoving)
{
    ASSERT_TRUE(StartBoard({"--flood"}));
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(app().Connect());
    // Row 258 lies below the plot's rows 0 to 255, so the horizontal crosshair cannot cover the
    // trace that is counted later.
    ASSERT_TRUE(app().PointAt(20, 258));
    ASSERT_TRUE(app().StartSampling());

    // Memory taken while sampling gets going must not count as growth, so the first reading waits
    // 10 s; the second follows 60 - 10 = 50 s later.
    SleepMs(kSettleSeconds * 1000);
    const std::optional<long> settled = process_probe::ResidentKiB(app().pid());
    ASSERT_TRUE(settled);
    SleepMs((kFloodSeconds - kSettleSeconds) * 1000);
    const std::optional<long> atTheEnd = process_probe::ResidentKiB(app().pid());
    ASSERT_TRUE(atTheEnd);
    // Recorded in sanitized builds as well, where the limit below is not checked.
    RecordProperty("rss_growth_kib", std::to_string(*atTheEnd - *settled));
#ifndef OSTREL2_E2E_SANITIZED  // the sanitizers' own bookkeeping grows on its own
    EXPECT_LE(*atTheEnd - *settled, kMemoryGrowthLimitKiB)
        << "resident memory grew from " << *settled << " KiB to " << *atTheEnd << " KiB";
#endif

    const std::optional<CGraphPicture> first = app().Look();
    SleepMs(1000);
    const std::optional<CGraphPicture> second = app().Look();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(PlotDiffers(*first, *second)) << "the plot stopped moving under the flood";
    // Two differing pictures alone do not prove a trace, since other marks may move too; this asks
    // for more than 300 trace pixels in the plot.
    EXPECT_GT(second->Count(kPlotArea, graph::kTrace), 300);
    ExpectResponsive();

    ASSERT_TRUE(app().Exit());
    ASSERT_TRUE(app().process().WaitForExit(5000));
    EXPECT_EQ(app().process().exitStatus(), 0);
    EXPECT_TRUE(PortIsFree(PortPath()));
}
