// Memory surfaces draw later, but every way of looking at a bitmap sees all
// that was drawn on it, in order, and nothing drawn on any other bitmap.
#include "MemorySurface.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Draws on memory surfaces and then looks at the result in different ways, to show that delayed
// drawing cannot be told from immediate drawing. One group reads through GetPixel, the image, a
// copy or a deselected bitmap. The others mix drawing with direct image writes, with drawing on a
// second bitmap and with copies taken midway. A read is what forces waiting drawing to be done, so
// the place of each read among the steps is part of the test.
constexpr COLORREF kPen = RGB(32, 255, 64);
constexpr COLORREF kBrush = RGB(16, 128, 32);

struct ReadCase {
    const char* name;
    std::function<COLORREF(MemorySurface&, int, int)> read;
};

class ReadAfterDrawing : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadAfterDrawing, SeesThePixelsAtOnce)
{
    MemorySurface s(40, 200);
    CPen pen(PS_SOLID, 1, kPen);
    s.dc.SelectObject(&pen);
    s.dc.MoveTo(5, 190);
    s.dc.LineTo(6, 2);  // steep, across every band
    // The line changes from column 5 to column 6 about halfway up, so these two pixels near its
    // ends show that both far-apart parts were drawn.
    EXPECT_EQ(GetParam().read(s, 5, 189), kPen);
    EXPECT_EQ(GetParam().read(s, 6, 3), kPen);
    EXPECT_EQ(GetParam().read(s, 20, 100), kUntouched);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadAfterDrawing,
    testing::Values(ReadCase{"bitmapGetPixel", [](MemorySurface& s, int x, int y) { return s.bitmap.GetPixel(x, y); }},
                    ReadCase{"surfaceGetPixel", [](MemorySurface& s, int x, int y) { return s.dc.GetPixel(x, y); }},
                    ReadCase{"image",
                             [](MemorySurface& s, int x, int y) {
                                 const QRgb p = s.bitmap.GetImage()->pixel(x, y);
                                 return RGB(qRed(p), qGreen(p), qBlue(p));
                             }},
                    ReadCase{"copyToAnotherSurface",
                             [](MemorySurface& s, int x, int y) {
                                 // Each read makes a fresh copy, so the pixel returned is what
                                 // BitBlt took from the source at that moment.
                                 MemorySurface copy(s.Width(), s.Height());
                                 copy.dc.BitBlt(0, 0, s.Width(), s.Height(), &s.dc, 0, 0, SRCCOPY);
                                 return copy.bitmap.GetPixel(x, y);
                             }},
                    ReadCase{"afterSelectingItOut",
                             [](MemorySurface& s, int x, int y) {
                                 CBitmap other;
                                 other.CreateCompatibleBitmap(&s.dc, 1, 1);
                                 // Selecting another bitmap puts the surface's own one out of use;
                                 // what was drawn on it before must still be readable.
                                 CBitmap* pOld = s.dc.SelectObject(&other);
                                 const COLORREF c = s.bitmap.GetPixel(x, y);
                                 // The bitmap goes back in before "other" is destroyed, and the
                                 // test's next read expects to find it selected.
                                 s.dc.SelectObject(pOld);
                                 return c;
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeferredDrawing, WritesThroughTheImageComeBetweenTheDrawingBeforeAndAfter)
{
    MemorySurface s(30, 100);
    CPen pen(PS_SOLID, 1, kPen);
    s.dc.SelectObject(&pen);
    s.dc.MoveTo(0, 10);
    s.dc.LineTo(30, 10);
    // The fill writes straight into the QImage, so GetImage must first bring in the waiting line.
    // If it did not, that line would land on top of the fill and (4,10) would show the pen colour.
    s.bitmap.GetImage()->fill(qRgb(1, 2, 3));
    s.dc.MoveTo(0, 90);
    s.dc.LineTo(30, 90);
    EXPECT_EQ(s.bitmap.GetPixel(4, 10), RGB(1, 2, 3)) << "the fill covers the first line";
    EXPECT_EQ(s.bitmap.GetPixel(4, 90), kPen) << "the second line lies on the fill";
}

// The same steps drawn twice, once with a read after every call so that each is
// drawn at once, must give the same picture.
void DrawAcrossBands(MemorySurface& s, const std::function<void()>& afterEach)
{
    // Pen and brush end with this function, while the deferred surface is read only afterwards, so
    // its drawing must not depend on them still existing.
    CPen pen(PS_SOLID, 1, kPen);
    CBrush brush(kBrush);
    s.dc.SelectObject(&pen);
    s.dc.SelectObject(&brush);
    s.dc.SetBkColor(RGB(0, 0, 0));
    s.dc.SetTextColor(RGB(255, 255, 64));
    s.dc.Rectangle(3, 50, 100, 140);
    afterEach();
    s.dc.MoveTo(7, 1);
    s.dc.LineTo(12, 199);
    afterEach();
    s.dc.MoveTo(90, 190);
    s.dc.LineTo(60, 20);
    afterEach();
    s.dc.TextOut(10, 56, "Value = 200");  // its box spans rows 56 to 71
    afterEach();
    s.dc.TextOut(40, 120, "Channel - 7");
    afterEach();
    s.dc.MoveTo(0, 64);
    s.dc.LineTo(120, 66);
    afterEach();
}

TEST(DeferredDrawing, AcrossBandBoundariesGivesThePicturesOfImmediateDrawing)
{
    MemorySurface immediate(120, 200), deferred(120, 200);
    // The pixel's value is ignored; the read is there to force the drawing after each step.
    DrawAcrossBands(immediate, [&] { immediate.bitmap.GetPixel(0, 0); });
    DrawAcrossBands(deferred, [] {});
    EXPECT_EQ(*deferred.bitmap.GetImage(), *immediate.bitmap.GetImage());
    // Without this, text missing from both pictures would go unnoticed.
    EXPECT_FALSE(deferred.PixelsOf(RGB(255, 255, 64)).empty()) << "the text was drawn";
}

TEST(DeferredDrawing, InterleavedOnTwoBitmapsEachGetsOnlyItsOwn)
{
    MemorySurface a(50, 150), b(50, 150);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 1, RGB(0, 0, 255));
    a.dc.SelectObject(&red);
    b.dc.SelectObject(&blue);
    // Red fills columns 0 to 9 of a, while b gets blue rows 0, 14 and so on to 126. Switching
    // surface after each line would show drawing that went to the wrong bitmap.
    for (int i = 0; i < 10; ++i) {
        a.dc.MoveTo(i, 0);
        a.dc.LineTo(i, 150);
        b.dc.MoveTo(0, i * 14);
        b.dc.LineTo(50, i * 14);
    }
    a.dc.BitBlt(20, 0, 10, 150, &b.dc, 0, 0, SRCCOPY);  // b's rows land in a's columns 20 to 29
    EXPECT_EQ(a.PixelsOf(RGB(255, 0, 0)).size(), 10u * 150u);
    // Ten blue rows cross the ten copied columns, which makes 100 pixels.
    EXPECT_EQ(a.PixelsOf(RGB(0, 0, 255)).size(), 10u * 10u);
    EXPECT_EQ(b.PixelsOf(RGB(0, 0, 255)).size(), 10u * 50u);
    EXPECT_TRUE(b.PixelsOf(RGB(255, 0, 0)).empty());
}

// A copied picture is drawn into the copy; the source's own pixels follow when
// they are read, and drawing on afterwards adds to them.
TEST(DeferredDrawing, ASourceCopiedOutKeepsItsDrawingForLaterReadsAndCopies)
{
    MemorySurface source(40, 130), first(40, 130), second(40, 130);
    CPen pen(PS_SOLID, 1, kPen);
    source.dc.SelectObject(&pen);
    source.dc.MoveTo(2, 3);
    source.dc.LineTo(30, 120);
    // Taken before the second line is drawn, so this copy must hold the slanted line alone even
    // though its pixels are read later.
    first.dc.BitBlt(0, 0, 40, 130, &source.dc, 0, 0, SRCCOPY);
    source.dc.MoveTo(0, 100);
    source.dc.LineTo(40, 100);
    second.dc.BitBlt(0, 0, 40, 130, &source.dc, 0, 0, SRCCOPY);

    const std::size_t slanted = first.PixelsOf(kPen).size();
    EXPECT_EQ(slanted, 117u) << "one pixel a row, the end left out";
    EXPECT_EQ(first.PixelsNotOf(kUntouched).size(), slanted) << "the source's own pixels around it";
    EXPECT_EQ(*second.bitmap.GetImage(), *source.bitmap.GetImage());
    // The slanted line has one pixel in row 100, shared with the 40 of the level line: 117 + 40 -
    // 1 = 156.
    EXPECT_EQ(second.PixelsOf(kPen).size(), slanted + 40 - 1) << "both lines, crossing once";
}

}  // namespace
