// Rectangle: the pen on the border (columns left..right-1, rows top..bottom-1),
// the brush inside, nothing outside.
#include "MemorySurface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr COLORREF kBrush = RGB(0, 200, 100);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct RectCase {
    const char* name;
    int x1, y1, x2, y2;
};

class RectangleShape : public testing::TestWithParam<RectCase> {};

// With the surface's initial black pen and a coloured brush.
TEST_P(RectangleShape, OutlinesWithThePenAndFillsWithTheBrush)
{
    const RectCase& c = GetParam();
    MemorySurface s(24, 16);
    CBrush brush(kBrush);
    CBrush* pOld = s.dc.SelectObject(&brush);
    EXPECT_TRUE(s.dc.Rectangle(c.x1, c.y1, c.x2, c.y2));
    s.dc.SelectObject(pOld);

    const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
    const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            const bool border = x == left || x == right - 1 || y == top || y == bottom - 1;
            const COLORREF expected = !inside ? kUntouched : border ? kBlack : kBrush;
            ASSERT_EQ(s.bitmap.GetPixel(x, y), expected) << "at (" << x << "," << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RectangleShape,
                         testing::Values(RectCase{"plain", 2, 3, 10, 8}, RectCase{"reversed", 10, 8, 2, 3},
                                         RectCase{"oneWide", 5, 2, 6, 9}, RectCase{"twoHigh", 3, 4, 12, 6},
                                         RectCase{"empty", 4, 4, 4, 9}, RectCase{"pastTheEdges", -3, -2, 30, 20},
                                         RectCase{"corner", 20, 12, 40, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// The graph's background: (0, 0, 640, 480) with a black brush and the initial
// pen blackens the whole client area of the view.
TEST(GraphBackground, BlackensTheWholeClientArea)
{
    MemorySurface s(640, 330, RGB(255, 255, 255));
    CBrush black(RGB(0, 0, 0));
    s.dc.SelectObject(&black);
    s.dc.Rectangle(0, 0, 640, 480);
    EXPECT_TRUE(s.PixelsNotOf(kBlack).empty());
}

}  // namespace
