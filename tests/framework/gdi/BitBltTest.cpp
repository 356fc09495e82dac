// BitBlt: a pixel copy between memory surfaces, and exactly one transfer to a
// window's surface per call.
#include "MemorySurface.h"

#include "framework/gdi/TestSeams_p.h"
#include "framework/windows/Wnd.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Copies a 16 x 12 pattern with BitBlt and compares the target with a formula worked out pixel by
// pixel. The memory tests check clipping, overlap and refused calls by reading the target bitmap
// directly. The window tests run the copy from a widget's paint event, then look at the grabbed
// image and at the number of transfers recorded during the paint. PatternAt is both what fills the
// source and what the results are checked against.
COLORREF PatternAt(int x, int y)
{
    // Within 16 x 12 the largest channels are 105, 121 and 78, so none wraps past 255. Red alone
    // tells the column and green the row. kUntouched has red 90, which is no multiple of 7, so a
    // copied pixel can't pass for an untouched one.
    return RGB(x * 7, y * 11, (x + y) * 3);
}

// A source of 16 x 12 pixels, each of its own colour.
class PatternSurface : public MemorySurface {
public:
    PatternSurface() : MemorySurface(16, 12)
    {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                const COLORREF c = PatternAt(x, y);
                // COLORREF keeps red in its low byte and QRgb keeps blue there, so the colour is
                // taken apart and rebuilt, not stored as it is.
                bitmap.GetImage()->setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
    }
};

struct BlitCase {
    const char* name;
    int x, y, w, h, xSrc, ySrc;
};

class MemoryBlit : public testing::TestWithParam<BlitCase> {};

TEST_P(MemoryBlit, CopiesTheRectangleThatLiesInsideBothBitmaps)
{
    const BlitCase& c = GetParam();
    PatternSurface source;
    MemorySurface target(20, 10);
    // The call must report success even when part of the rectangle is cut off or its width is 0.
    EXPECT_TRUE(target.dc.BitBlt(c.x, c.y, c.w, c.h, &source.dc, c.xSrc, c.ySrc, SRCCOPY));
    for (int y = 0; y < target.Height(); ++y) {
        for (int x = 0; x < target.Width(); ++x) {
            // The source point for this target point. For "fromBeforeSource", target (4, 3) takes
            // source (0, 0), while columns 0 to 3 and rows 0 to 2 have no source pixel and must
            // stay untouched.
            const int sx = x - c.x + c.xSrc, sy = y - c.y + c.ySrc;
            const bool copied = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && sx >= 0 &&
                                sx < source.Width() && sy >= 0 && sy < source.Height();
            ASSERT_EQ(target.bitmap.GetPixel(x, y), copied ? PatternAt(sx, sy) : kUntouched)
                << "at (" << x << "," << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rectangles, MemoryBlit,
                         testing::Values(BlitCase{"whole", 0, 0, 16, 12, 0, 0}, BlitCase{"part", 3, 2, 5, 4, 6, 7},
                                         BlitCase{"pastTargetEdge", 12, 6, 16, 12, 0, 0},
                                         BlitCase{"fromBeforeSource", 0, 0, 10, 10, -4, -3},
                                         BlitCase{"toBeforeTarget", -5, -2, 16, 12, 0, 0},
                                         BlitCase{"empty", 2, 2, 0, 5, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryBlitOverlap, WithinOneBitmapCopiesAsIfThroughAScratchCopy)
{
    PatternSurface s;
    // Moves the picture right by 1 and down by 2. Copying in place from the top would fail: (1, 2)
    // is overwritten with (0, 0) before it is read for (2, 4).
    ASSERT_TRUE(s.dc.BitBlt(1, 2, 15, 10, &s.dc, 0, 0, SRCCOPY));
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const bool moved = x >= 1 && y >= 2;
            ASSERT_EQ(s.bitmap.GetPixel(x, y), moved ? PatternAt(x - 1, y - 2) : PatternAt(x, y));
        }
}

TEST(MemoryBlitRefusals, NeedACopyFromAMemorySurface)
{
    // A good source and target, so that each refused call below has one thing wrong with it. A
    // negative width is refused, unlike the zero width of the "empty" case.
    PatternSurface source;
    MemorySurface target(8, 8);
    CDC notASurface;
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 4, 4, &source.dc, 0, 0, 0x00EE0086)) << "only the plain copy";
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 4, 4, &notASurface, 0, 0, SRCCOPY));
    EXPECT_FALSE(target.dc.BitBlt(0, 0, -4, 4, &source.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(notASurface.BitBlt(0, 0, 4, 4, &source.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(target.PixelsNotOf(kUntouched).empty());
}

// A window whose paint copies the pattern with BitBlt, as a view's OnDraw does.
class CBlitWnd : public CWnd {
public:
    CBlitWnd()
    {
        // The widget keeps a bare pointer to this window and calls it from paintEvent, so the
        // window must outlive any painting.
        auto* peer = new PaintingWidget(this);
        peer->resize(16, 12);
        AttachPeer(peer, nullptr);
    }
    void Paint()
    {
        CPaintDC dc(this);
        m_bBlitResult = dc.BitBlt(0, 0, 16, 12, &m_source.dc, 0, 0, SRCCOPY);
        // Read while dc still exists, since the count is asked of this paint's own context.
        m_transfersPerPaint.push_back(CDCTestSeams::WindowTransferCount(dc));
    }

    PatternSurface m_source;
    BOOL m_bBlitResult = FALSE;
    std::vector<int> m_transfersPerPaint;

private:
    class PaintingWidget : public QWidget {
    public:
        explicit PaintingWidget(CBlitWnd* pOwner) : m_pOwner(pOwner) {}

    protected:
        void paintEvent(QPaintEvent*) override { m_pOwner->Paint(); }

    private:
        CBlitWnd* m_pOwner;
    };
};

TEST(WindowBlit, EachPaintReachesTheWindowInOneTransfer)
{
    CBlitWnd wnd;
    // grab() makes the widget paint without being shown, so two grabs run Paint twice and leave
    // two counts.
    const QImage first = wnd.GetPeer()->grab().toImage();
    const QImage second = wnd.GetPeer()->grab().toImage();
    EXPECT_TRUE(wnd.m_bBlitResult);
    EXPECT_EQ(wnd.m_transfersPerPaint, (std::vector<int>{1, 1}));
    // Holds at a device pixel ratio of 1; a larger ratio would give a larger image, and the pixel
    // loop below relies on one image pixel per pattern pixel.
    ASSERT_EQ(second.size(), QSize(16, 12));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = second.pixel(x, y);
            ASSERT_EQ(RGB(qRed(p), qGreen(p), qBlue(p)), PatternAt(x, y)) << "at (" << x << "," << y << ")";
        }
    EXPECT_EQ(first, second);
}

TEST(WindowBlit, OutsideAPaintTheWindowSurfaceTakesNothing)
{
    CBlitWnd wnd;
    // No paint event is running here, so the copy must report failure and count no transfer,
    // although the window and source are the same as in the test above.
    CPaintDC dc(&wnd);
    EXPECT_FALSE(dc.BitBlt(0, 0, 16, 12, &wnd.m_source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(CDCTestSeams::WindowTransferCount(dc), 0);
    CPaintDC noWindow(nullptr);
    EXPECT_FALSE(noWindow.BitBlt(0, 0, 16, 12, &wnd.m_source.dc, 0, 0, SRCCOPY));
}

}  // namespace
