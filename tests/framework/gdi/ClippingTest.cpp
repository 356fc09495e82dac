// Drawing that runs past a bitmap's edges writes only inside it, and what lands
// inside is exactly what a larger bitmap would show there.
#include "MemorySurface.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Draws one shape on a 32 x 24 bitmap and again, shifted by a margin, on a much larger one, then
// requires the matching window of pixels to be equal. The larger bitmap serves as the reference,
// so no expected picture is stored for lines, rectangles or text. A second group draws lines with
// ends near the limits of int, where no larger bitmap could serve, and counts the painted pixels
// instead.
constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr int kMargin = 300;  // wide enough that nothing drawn reaches the larger bitmap's edge

using DrawAt = std::function<void(CDC& dc, int dx, int dy)>;

struct ClipCase {
    const char* name;
    DrawAt draw;  // draws with every coordinate shifted by (dx, dy)
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter, since a
// std::function has no readable form.
void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << c.name;
}

void Line(CDC& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

class ClippedDrawing : public testing::TestWithParam<ClipCase> {};

TEST_P(ClippedDrawing, ShowsTheSamePixelsAsALargerBitmap)
{
    CPen pen(PS_SOLID, 1, RGB(255, 32, 32));
    CBrush brush(RGB(16, 128, 32));
    MemorySurface small(kWidth, kHeight);
    // This makes 632 x 624 pixels. The line and rectangle coordinates below run from -70 to 200,
    // so with the shift they lie between 230 and 500.
    MemorySurface large(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
    for (MemorySurface* s : {&small, &large}) {
        s->dc.SelectObject(&pen);
        s->dc.SelectObject(&brush);
        s->dc.SetTextColor(RGB(255, 255, 64));
        s->dc.SetBkColor(RGB(0, 0, 0));
    }
    GetParam().draw(small.dc, 0, 0);
    GetParam().draw(large.dc, kMargin, kMargin);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(small.bitmap.GetPixel(x, y), large.bitmap.GetPixel(x + kMargin, y + kMargin))
                << "at (" << x << "," << y << ")";
    // Two untouched bitmaps would also compare equal, so this keeps a case from passing without
    // drawing.
    EXPECT_FALSE(small.PixelsNotOf(kUntouched).empty()) << "the case draws something inside";
}

// The slanted lines show whether clipping keeps the slope: "shallowAcross" meets column 0 at about
// y = 9.23, so restarting it from a rounded edge point could shift later pixels.
INSTANTIATE_TEST_SUITE_P(
    Edges, ClippedDrawing,
    testing::Values(
        ClipCase{"horizontalThrough", [](CDC& dc, int dx, int dy) { Line(dc, -50 + dx, 5 + dy, 90 + dx, 5 + dy); }},
        ClipCase{"verticalThrough", [](CDC& dc, int dx, int dy) { Line(dc, 7 + dx, -40 + dy, 7 + dx, 70 + dy); }},
        ClipCase{"shallowAcross", [](CDC& dc, int dx, int dy) { Line(dc, -60 + dx, -3 + dy, 97 + dx, 29 + dy); }},
        ClipCase{"steepAcross", [](CDC& dc, int dx, int dy) { Line(dc, 40 + dx, -70 + dy, -5 + dx, 90 + dy); }},
        ClipCase{"fromInsideOut", [](CDC& dc, int dx, int dy) { Line(dc, 10 + dx, 10 + dy, 200 + dx, -33 + dy); }},
        ClipCase{"rectangleOverCorner",
                 [](CDC& dc, int dx, int dy) { dc.Rectangle(-10 + dx, -10 + dy, 12 + dx, 9 + dy); }},
        ClipCase{"rectangleOverAll",
                 [](CDC& dc, int dx, int dy) { dc.Rectangle(-10 + dx, 3 + dy, 100 + dx, 100 + dy); }},
        ClipCase{"textOverRightEdge",
                 [](CDC& dc, int dx, int dy) { dc.TextOut(20 + dx, 2 + dy, "Value = 255"); }},
        ClipCase{"textOverTopLeft",
                 [](CDC& dc, int dx, int dy) { dc.TextOut(-15 + dx, -6 + dy, "Channel - 7"); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FarLineCase {
    const char* name;
    int x0, y0, x1, y1;
    int expectedPixels;  // what of it lies inside the bitmap
};

class FarLine : public testing::TestWithParam<FarLineCase> {};

// Lines whose ends lie anywhere in the int range are clipped, never walked.
TEST_P(FarLine, PaintsOnlyItsVisiblePart)
{
    const FarLineCase& c = GetParam();
    MemorySurface s(kWidth, kHeight);
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    s.dc.SelectObject(&pen);
    s.dc.MoveTo(c.x0, c.y0);
    // LineTo reports success even for the cases where nothing is visible.
    EXPECT_TRUE(s.dc.LineTo(c.x1, c.y1));
    EXPECT_EQ(int(s.PixelsOf(RGB(1, 2, 3)).size()), c.expectedPixels);
    // Equal counts mean that no pixel was changed to a colour other than the pen's.
    EXPECT_EQ(s.PixelsOf(RGB(1, 2, 3)).size(), s.PixelsNotOf(kUntouched).size());
}

// From INT_MIN to INT_MAX the extent is 2^32 - 1, too large for int, so the clipping arithmetic
// needs a wider type. The diagonal runs through (0,0) along x = y and leaves the bitmap after row
// 23, which gives 24 pixels. Row -1 lies just outside and must paint none.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FarLine,
    testing::Values(FarLineCase{"rowAcrossTheIntRange", INT_MIN, 3, INT_MAX, 3, kWidth},
                    FarLineCase{"columnAcrossTheIntRange", 4, INT_MAX, 4, INT_MIN, kHeight},
                    FarLineCase{"diagonalAcrossTheIntRange", INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX, kHeight},
                    FarLineCase{"farAwayEntirely", INT_MAX - 10, 5, INT_MAX, 9000, 0},
                    FarLineCase{"aboveTheBitmap", -500, -1, 500, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
