// What a new memory surface holds, what SelectObject hands back, and how the
// tools and surfaces refuse what they cannot do.
#include "MemorySurface.h"

#include <gtest/gtest.h>

// Exercises the state of surfaces and drawing tools mainly through return values: setters and
// SelectObject give back what they replaced, and refused calls give null, FALSE or 0. Where it
// matters, a refused call is followed by a check that the earlier state still holds. A surface
// must be created before it accepts tools or draws, and may be created again after DeleteDC. The
// later tests apply the same create-once rule to pens, cover deletion and re-creation, and check
// bitmap sizes and pixel values.
TEST(NewSurface, StartsWithTheStockToolsAndColours)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);

    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    CPen* pStockPen = dc.SelectObject(&pen);
    ASSERT_NE(pStockPen, nullptr);
    EXPECT_EQ(pStockPen->GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(pStockPen->GetWidth(), 1);

    CBrush brush(RGB(4, 5, 6));
    CBrush* pStockBrush = dc.SelectObject(&brush);
    ASSERT_NE(pStockBrush, nullptr);
    EXPECT_EQ(pStockBrush->GetColor(), RGB(255, 255, 255));

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 4));
    CBitmap* pStockBitmap = dc.SelectObject(&bitmap);
    ASSERT_NE(pStockBitmap, nullptr);
    EXPECT_EQ(pStockBitmap->Width(), 1);
    EXPECT_EQ(pStockBitmap->Height(), 1);
    EXPECT_EQ(dc.GetSelectedBitmap(), &bitmap);

    // Each selection hands back what it replaced.
    EXPECT_EQ(dc.SelectObject(pStockPen), &pen);
    EXPECT_EQ(dc.SelectObject(pStockBrush), &brush);
    EXPECT_EQ(dc.SelectObject(pStockBitmap), &bitmap);
}

TEST(NewSurface, DrawsFromTheOriginWithTheBlackPen)
{
    MemorySurface s(6, 3);
    // There is no MoveTo and no pen is selected, so both the start (0,0) and the black come from
    // the surface's initial state.
    EXPECT_TRUE(s.dc.LineTo(3, 0));
    EXPECT_EQ(s.PixelsOf(RGB(0, 0, 0)), (std::vector<CPoint>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(NewSurface, StateChangesReturnThePreviousValue)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.SetBkColor(RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetBkColor(RGB(0, 0, 0)), RGB(1, 2, 3));
    EXPECT_EQ(dc.SetTextColor(RGB(255, 255, 64)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 1)), RGB(255, 255, 64));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    // The 0 signals refusal and cannot be mistaken for a previous mode, since TRANSPARENT and
    // OPAQUE are both nonzero. The next line shows that the mode set before it remains.
    EXPECT_EQ(dc.SetBkMode(42), 0) << "a mode that does not exist is refused";
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.MoveTo(5, 6), CPoint(0, 0));
    EXPECT_EQ(dc.MoveTo(7, 8), CPoint(5, 6));
}

TEST(NewSurface, ARecreatedSurfaceStartsAfresh)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_FALSE(dc.CreateCompatibleDC(nullptr)) << "already a surface";
    CPen pen(PS_SOLID, 1, RGB(9, 9, 9));
    CPen* pStockPen = dc.SelectObject(&pen);
    dc.SetBkColor(RGB(0, 0, 0));
    dc.MoveTo(3, 3);
    // Deleting ends the surface but not the CDC object: a second delete and a LineTo fail until
    // CreateCompatibleDC succeeds again.
    EXPECT_TRUE(dc.DeleteDC());
    EXPECT_FALSE(dc.DeleteDC());
    EXPECT_FALSE(dc.LineTo(4, 4));

    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.MoveTo(0, 0), CPoint(0, 0));
    // Getting the same pointer as before shows that the stock pen outlived the deleted surface,
    // and that the pen selected earlier was forgotten.
    EXPECT_EQ(dc.SelectObject(&pen), pStockPen);
}

TEST(SelectObject, RefusesToolsThatWereNeverMadeAndKeepsTheSelection)
{
    MemorySurface s(4, 4);
    CPen pen;
    CBrush brush;
    CBitmap bitmap;
    EXPECT_EQ(s.dc.SelectObject(&pen), nullptr);
    EXPECT_EQ(s.dc.SelectObject(&brush), nullptr);
    EXPECT_EQ(s.dc.SelectObject(&bitmap), nullptr);
    // SelectObject is overloaded for pens, brushes and bitmaps, so a bare nullptr would be
    // ambiguous; the cast picks the pen version.
    EXPECT_EQ(s.dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
    EXPECT_EQ(s.dc.GetSelectedBitmap(), &s.bitmap);
    s.dc.LineTo(2, 0);
    EXPECT_EQ(s.bitmap.GetPixel(0, 0), RGB(0, 0, 0)) << "the stock pen is still selected";
}

TEST(SelectObject, ASurfaceThatWasNeverMadeTakesNothingAndDrawsNothing)
{
    CDC dc;
    CPen pen(PS_SOLID, 1, RGB(1, 1, 1));
    CBitmap bitmap;
    // Pen and bitmap are both properly made here, so the refusals below can only come from the
    // surface.
    bitmap.CreateCompatibleBitmap(nullptr, 2, 2);
    EXPECT_EQ(dc.SelectObject(&pen), nullptr);
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr);
    EXPECT_EQ(dc.GetSelectedBitmap(), nullptr);
    EXPECT_FALSE(dc.LineTo(1, 1));
    EXPECT_FALSE(dc.Rectangle(0, 0, 2, 2));
    EXPECT_FALSE(dc.TextOut(0, 0, "x"));
    // 0 is also the colour black, so the value alone does not tell a caller that the read failed.
    EXPECT_EQ(dc.GetPixel(0, 0), COLORREF(0));
}

struct PenCase {
    const char* name;
    int style;
    int width;
    bool created;
};

class PenCreation : public testing::TestWithParam<PenCase> {};

TEST_P(PenCreation, MakesOnlySolidOnePixelPens)
{
    const PenCase& c = GetParam();
    CPen pen;
    EXPECT_EQ(bool(pen.CreatePen(c.style, c.width, RGB(10, 20, 30))), c.created);
    EXPECT_EQ(pen.IsCreated(), c.created);
    if (c.created) {
        EXPECT_EQ(pen.GetColor(), RGB(10, 20, 30));
        // The second attempt uses a style and width already accepted, so it fails only because the
        // pen exists; the colour read next must still be the first one.
        EXPECT_FALSE(pen.CreatePen(c.style, c.width, RGB(1, 1, 1))) << "a pen is made once";
        EXPECT_EQ(pen.GetColor(), RGB(10, 20, 30));
    }
}

// Width 0 is accepted like width 1, while 2 and -1 are refused.
INSTANTIATE_TEST_SUITE_P(Styles, PenCreation,
                         testing::Values(PenCase{"solid1", PS_SOLID, 1, true}, PenCase{"solid0", PS_SOLID, 0, true},
                                         PenCase{"solid2", PS_SOLID, 2, false}, PenCase{"negative", PS_SOLID, -1, false},
                                         PenCase{"dashed", 1, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiObject, DeleteObjectReleasesOnceAndAllowsANewOne)
{
    CBrush brush(RGB(1, 2, 3));
    EXPECT_TRUE(brush.IsCreated());
    EXPECT_TRUE(brush.DeleteObject());
    EXPECT_FALSE(brush.IsCreated());
    EXPECT_FALSE(brush.DeleteObject());
    // DeleteObject returns the brush to its unmade state, so the same object can be created again
    // with another colour.
    EXPECT_TRUE(brush.CreateSolidBrush(RGB(4, 5, 6)));
    EXPECT_EQ(brush.GetColor(), RGB(4, 5, 6));

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 3, 2));
    EXPECT_TRUE(bitmap.DeleteObject());
    // After deletion the size reads as 0 and the image as null, so a pointer taken from GetImage
    // earlier must not be kept past this point.
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.GetImage(), nullptr);
}

struct BitmapSizeCase {
    int width;
    int height;
    bool created;
};

class BitmapCreation : public testing::TestWithParam<BitmapSizeCase> {};

TEST_P(BitmapCreation, TakesOnlySensibleSizes)
{
    const BitmapSizeCase& c = GetParam();
    CBitmap bitmap;
    EXPECT_EQ(bool(bitmap.CreateCompatibleBitmap(nullptr, c.width, c.height)), c.created);
    EXPECT_EQ(bitmap.Width(), c.created ? c.width : 0);
    EXPECT_EQ(bitmap.Height(), c.created ? c.height : 0);
    // Columns run from 0 to width - 1, so c.width is the first one outside. For the refused sizes
    // there is no bitmap at all, and the read gives 0 as well.
    EXPECT_EQ(bitmap.GetPixel(c.width, 0), COLORREF(0)) << "outside the bitmap reads as 0";
    EXPECT_EQ(bitmap.GetPixel(-1, 0), COLORREF(0));
}

// In the last case each side fits in an int, but the product is 2^60, which cut to 32 bits would
// be 0. A size check has to multiply in a wider type or limit the sides first.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapCreation,
                         testing::Values(BitmapSizeCase{640, 330, true}, BitmapSizeCase{1, 1, true},
                                         BitmapSizeCase{0, 10, false}, BitmapSizeCase{10, -1, false},
                                         BitmapSizeCase{1 << 30, 1 << 30, false}));

TEST(BitmapPixels, ReadBackAsTheColourThatWasDrawn)
{
    MemorySurface s(3, 1);
    // Three different parts are used so that swapped red and blue would show.
    CPen pen(PS_SOLID, 1, RGB(16, 128, 32));
    s.dc.SelectObject(&pen);
    // The end point is left out, so just (0,0) is painted and (1,0) keeps the background.
    s.dc.LineTo(1, 0);
    EXPECT_EQ(s.bitmap.GetPixel(0, 0), RGB(16, 128, 32));
    EXPECT_EQ(s.dc.GetPixel(0, 0), RGB(16, 128, 32));
    EXPECT_EQ(s.dc.GetPixel(1, 0), kUntouched);
}

// The memory of a bitmap just freed is the likeliest to come back for the next.
TEST(BitmapPixels, ANewBitmapIsBlackWhereAnEarlierOneWasPainted)
{
    // The first round leaves a white picture behind when its bitmap is freed; the second checks
    // that none of it shows in a new bitmap of the same size.
    for (int round = 0; round < 2; ++round) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 64, 48));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(bitmap.GetPixel(x, y), RGB(0, 0, 0)) << "round " << round << " at " << x << "," << y;
        CBitmap* pOld = dc.SelectObject(&bitmap);
        CBrush white(RGB(255, 255, 255));
        dc.SelectObject(&white);
        dc.Rectangle(0, 0, 64, 48);
        // The sample lies inside the rectangle because its border is drawn with the black stock
        // pen.
        EXPECT_EQ(bitmap.GetPixel(10, 10), RGB(255, 255, 255));
        // The bitmap is declared after dc and so is destroyed before it; selecting the old one
        // back keeps dc from holding a bitmap that is gone.
        dc.SelectObject(pOld);
    }
}
