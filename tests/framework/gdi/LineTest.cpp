// Lines paint from their start point up to, never including, their end point.
#include "MemorySurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Draws single lines and compares the painted pixels with the geometry of the line. LineFixture
// holds the surface and pen, and its Draw returns the painted points row by row. LineShape checks
// general properties over many slopes, while StraightLines lists exact points for short lines. The
// last test covers a line as wide as its bitmap.
constexpr COLORREF kPen = RGB(32, 255, 64);

struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
};

// GoogleTest uses this to show a parameter in its messages.
std::ostream& operator<<(std::ostream& os, const LineCase& c)
{
    return os << "(" << c.x0 << "," << c.y0 << ")->(" << c.x1 << "," << c.y1 << ")";
}

class LineFixture {
protected:
    MemorySurface m_surface{40, 300};
    CPen m_pen{PS_SOLID, 1, kPen};

    // Nothing is cleared between calls, so a second call in one test would also return the earlier
    // line. GoogleTest builds a new fixture for each test, which gives each a fresh surface.
    std::vector<CPoint> Draw(int x0, int y0, int x1, int y1)
    {
        m_surface.dc.SelectObject(&m_pen);
        m_surface.dc.MoveTo(x0, y0);
        EXPECT_TRUE(m_surface.dc.LineTo(x1, y1));
        return m_surface.PixelsOf(kPen);
    }
};

class LineShape : public LineFixture, public testing::TestWithParam<LineCase> {};

// Every line, whatever its slope: one pixel per step along its longer axis, the
// start painted, the end not, each pixel within half a pixel of the true line,
// and the pixels joined corner to corner at most.
TEST_P(LineShape, HasOnePixelPerStepAndStopsShortOfItsEnd)
{
    const LineCase& c = GetParam();
    const std::vector<CPoint> painted = Draw(c.x0, c.y0, c.x1, c.y1);
    const int dx = c.x1 - c.x0;
    const int dy = c.y1 - c.y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // This must stop the test on failure: the pairwise loop at the end calls std::next on the
    // first entry and needs at least one. Each case has a nonzero number of steps, so the division
    // by steps is also valid.
    ASSERT_EQ(int(painted.size()), steps);

    const auto has = [&](int x, int y) {
        return std::find(painted.begin(), painted.end(), CPoint(x, y)) != painted.end();
    };
    EXPECT_TRUE(has(c.x0, c.y0)) << "start point";
    EXPECT_FALSE(has(c.x1, c.y1)) << "end point";

    std::map<int, CPoint> byStep;  // distance from the start along the longer axis
    for (const CPoint& p : painted) {
        const int along = xMajor ? std::abs(p.x - c.x0) : std::abs(p.y - c.y0);
        // emplace refuses a key that is taken, which reveals two pixels at the same distance.
        EXPECT_TRUE(byStep.emplace(along, p).second) << "two pixels at step " << along;
        const double t = double(along) / steps;
        // Measured along the shorter axis: in "shallow", step 3 has a true y of 10 + 3 * 7 / 37,
        // about 10.57, so row 11 is off by 0.43 and passes while row 10 would fail.
        const double across = xMajor ? p.y - (c.y0 + t * dy) : p.x - (c.x0 + t * dx);
        EXPECT_LE(std::abs(across), 0.5) << "pixel (" << p.x << "," << p.y << ") off the line";
    }
    for (auto it = byStep.begin(); std::next(it) != byStep.end(); ++it) {
        const CPoint a = it->second, b = std::next(it)->second;
        EXPECT_LE(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)), 1) << "gap after step " << it->first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, LineShape,
    testing::Values(LineCase{"right", 2, 5, 30, 5}, LineCase{"left", 30, 5, 2, 5}, LineCase{"down", 7, 3, 7, 290},
                    LineCase{"up", 7, 290, 7, 3}, LineCase{"diagonal", 0, 0, 20, 20},
                    LineCase{"shallow", 1, 10, 38, 17}, LineCase{"shallowBack", 38, 17, 1, 10},
                    LineCase{"steep", 20, 1, 21, 256}, LineCase{"steepUp", 21, 256, 20, 1},
                    LineCase{"unitStep", 5, 100, 6, 99}),
    [](const auto& info) { return std::string(info.param.name); });

class StraightLines : public LineFixture, public testing::Test {};

TEST_F(StraightLines, CoverExactlyTheCellsBeforeTheirEnd)
{
    EXPECT_EQ(Draw(3, 4, 6, 4), (std::vector<CPoint>{{3, 4}, {4, 4}, {5, 4}}));
}

TEST_F(StraightLines, BackwardsCoverFromTheStartDownToJustAfterTheEnd)
{
    // Drawn upwards as 9, 8, 7, but listed from the top because PixelsOf scans row by row.
    EXPECT_EQ(Draw(3, 9, 3, 6), (std::vector<CPoint>{{3, 7}, {3, 8}, {3, 9}}));
}

TEST_F(StraightLines, DiagonalPaintsTheDiagonalWithoutItsEnd)
{
    EXPECT_EQ(Draw(2, 2, 5, 5), (std::vector<CPoint>{{2, 2}, {3, 3}, {4, 4}}));
}

TEST_F(StraightLines, ZeroLengthPaintsNothing)
{
    EXPECT_TRUE(Draw(4, 4, 4, 4).empty());
}

TEST_F(StraightLines, LineToMovesTheCurrentPosition)
{
    m_surface.dc.SelectObject(&m_pen);
    m_surface.dc.MoveTo(1, 1);
    m_surface.dc.LineTo(4, 1);
    m_surface.dc.LineTo(4, 3);
    // (4,1) is left out by the first line as its end and painted by the second as its start, so
    // joined lines have no gap and no pixel drawn twice.
    EXPECT_EQ(m_surface.PixelsOf(kPen), (std::vector<CPoint>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}}));
    EXPECT_EQ(m_surface.dc.MoveTo(0, 0), CPoint(4, 3));
}

TEST(FullWidthLine, ToX640CoversColumns0To639OfAGraphWideBitmap)
{
    MemorySurface s(640, 3);
    CPen pen(PS_SOLID, 1, kPen);
    s.dc.SelectObject(&pen);
    s.dc.MoveTo(0, 1);
    s.dc.LineTo(640, 1);
    const std::vector<CPoint> painted = s.PixelsOf(kPen);
    ASSERT_EQ(painted.size(), 640u);
    // The row-by-row order makes the first and last points the leftmost and rightmost of the
    // single painted row.
    EXPECT_EQ(painted.front(), CPoint(0, 1));
    EXPECT_EQ(painted.back(), CPoint(639, 1));
    EXPECT_EQ(s.PixelsNotOf(kUntouched).size(), 640u) << "rows 0 and 2 untouched";
}

}  // namespace
