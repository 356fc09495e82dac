// The program on an output of scale 1.5, started there and with the scale
// changed while it runs: where Qt and the compositor speak the fractional
// scale protocol the graph is drawn at the output's resolution (grid lines of
// one width, 12 pixels apart, a trace in one piece, text not enlarged);
// everywhere it keeps plotting, and the menu bar and status bar are as high as
// at scale 1, times 1.5.
#include "SwayFixture.h"
#include "support/ScaledScreen.h"

#include <QVersionNumber>

#include <chrono>
#include <regex>
#include <string>

using namespace scaled_screen;

namespace {

[[maybe_unused]] const bool g_sway = UseSway({1, false}, "wayland");

constexpr double kScale = 1.5;
constexpr int kLookTimeoutMs = 8000;
// Where "Not Connected" is drawn, in the view: from the plot's corner.
constexpr int kTextLeft = 8, kTextTop = plot::kConnectionLineTop, kTextRight = 120, kTextBottom = plot::kChannelLineTop;

}  // namespace

class SwayFractionalTest : public SwayTest {
protected:
    // Why the graph cannot be drawn at the output's resolution here; empty
    // where it can.
    std::string WhyNotFractional() const
    {
        if (QVersionNumber::fromString(QLatin1String(qVersion())) < QVersionNumber(6, 5))
            return std::string("Qt ") + qVersion() + " does not speak wp_fractional_scale_v1: it draws at scale 2 "
                                                     "and the compositor shrinks the picture";
        std::string version;
        sway().Message({"-t", "get_version"}, &version);
        std::smatch m;
        if (std::regex_search(version, m, std::regex("\"major\": *([0-9]+),[^}]*\"minor\": *([0-9]+)")) &&
            QVersionNumber(std::stoi(m[1]), std::stoi(m[2])) < QVersionNumber(1, 8))
            return "sway " + m[1].str() + "." + m[2].str() + " does not speak wp_fractional_scale_v1";
        return {};
    }

    std::optional<ScreenBox> Window() const
    {
        const std::optional<SwayWindow> window = MainWindow();
        if (!window)
            return std::nullopt;
        return OnScreen(window->rect, kScale);
    }

    // The bars as the program draws them at scale 1, then ended.
    std::optional<BarHeights> BarsAtOne()
    {
        if (!StartProgram())
            return std::nullopt;
        const std::optional<SwayWindow> window = MainWindow();
        const std::optional<CScreenshot> shot = desktop().Capture();
        if (!window || !shot)
            return std::nullopt;
        const BarHeights bars = MeasureBars(*shot, OnScreen(window->rect, 1));
        if (!app().Exit() || !app().process().WaitForExit(kLookTimeoutMs))
            return std::nullopt;
        m_app = std::make_unique<COstrelSession>(desktop(), 0);
        return bars;
    }

    // Bars scaled from those at one, and, where the protocol is spoken, the
    // idle graph drawn at the output's resolution; polled, as Qt and the view
    // follow the scale in turn.
    void ExpectIdleAtScale(const BarHeights& atOne, bool fractional)
    {
        ::testing::AssertionResult bars = ::testing::AssertionFailure() << "no window";
        ::testing::AssertionResult grid = ::testing::AssertionFailure() << "no grid found";
        ::testing::AssertionResult text = ::testing::AssertionFailure() << "no text found";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLookTimeoutMs);
        do {
            const std::optional<ScreenBox> window = Window();
            const std::optional<CScreenshot> shot = desktop().Capture();
            ASSERT_TRUE(window && shot);
            m_lastShot = *shot;
            bars = BarsScaledFrom(atOne, MeasureBars(*shot, *window), kScale);
            if (const std::optional<ScaledGrid> found = FindGrid(*shot, *window, kScale)) {
                grid = EvenGrid(*found, kScale);
                if (grid)
                    grid = InTheGraphsColours(*shot, found->plot);
                const ScreenBox& p = found->plot;
                text = NotEnlargedByOneAndAHalf(
                    *shot, {p.left + int(kTextLeft * kScale), p.top + int(kTextTop * kScale),
                            p.left + int(kTextRight * kScale), p.top + int(kTextBottom * kScale)});
            }
            if (bars && (!fractional || (grid && text)))
                return;
            SleepMs(200);
        } while (std::chrono::steady_clock::now() < deadline);
        EXPECT_TRUE(bars);
        if (fractional) {
            EXPECT_TRUE(grid);
            EXPECT_TRUE(text);
        }
    }

    // Connected and sampling: the plot goes on changing, and where the
    // protocol is spoken its trace is one line at the output's resolution.
    void ExpectPlottingAtScale(bool fractional)
    {
        ASSERT_TRUE(app().Connect());
        ASSERT_TRUE(app().StartSampling());
        SleepMs(500);
        const std::optional<ScreenBox> window = Window();
        ASSERT_TRUE(window);
        std::optional<ScaledGrid> grid;
        std::optional<CScreenshot> shot;
        for (int look = 0; look < 3; ++look) {
            shot = desktop().Capture();
            ASSERT_TRUE(shot);
            m_lastShot = *shot;
            grid = FindGrid(*shot, *window, kScale);
            ASSERT_TRUE(grid) << "no grid while sampling";
            SleepMs(300);
            const std::optional<CScreenshot> later = desktop().Capture();
            ASSERT_TRUE(later);
            EXPECT_TRUE(PlotDiffers(*shot, *later, *grid)) << "the plot stands still at scale " << kScale;
            if (fractional) {
                EXPECT_TRUE(ContinuousTrace(*later, *grid, kScale));
            }
        }
    }

    void TearDown() override
    {
        if (HasFailure() && m_lastShot.width() > 0)
            m_lastShot.WritePpm(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                ".fractional.ppm");
        SwayTest::TearDown();
    }

    CScreenshot m_lastShot;
};

TEST_F(SwayFractionalTest, StartedAtOneAndAHalfDrawsAtTheOutputsResolution)
{
    const std::string why = WhyNotFractional();
    const std::optional<BarHeights> atOne = BarsAtOne();
    ASSERT_TRUE(atOne);
    ASSERT_TRUE(StartBoard());
    ASSERT_TRUE(ChangeScale(kScale));
    ASSERT_TRUE(StartProgram());
    ExpectIdleAtScale(*atOne, why.empty());
    ExpectPlottingAtScale(why.empty());
    if (!why.empty())
        GTEST_SKIP() << why << "; its plotting and bars were looked at, not its resolution";
}

TEST_F(SwayFractionalTest, ChangedToOneAndAHalfWhileRunningDrawsAtTheOutputsResolution)
{
    const std::string why = WhyNotFractional();
    ASSERT_TRUE(StartBoard());
    ASSERT_TRUE(StartProgram());
    const std::optional<CScreenshot> shot = desktop().Capture();
    const std::optional<SwayWindow> window = MainWindow();
    ASSERT_TRUE(shot && window);
    const BarHeights atOne = MeasureBars(*shot, OnScreen(window->rect, 1));

    ASSERT_TRUE(ChangeScale(kScale));
    ExpectIdleAtScale(atOne, why.empty());
    ExpectPlottingAtScale(why.empty());
    if (!why.empty())
        GTEST_SKIP() << why << "; its plotting and bars were looked at, not its resolution";
}
