/*
 * Draws the view into a memory bitmap and compares single pixels, bounding boxes and whole lines
 * of text with what the plot should show. A test sets the history, flags and cursor first and then
 * calls Draw, which makes a new bitmap each time, so pixels read afterwards belong to the latest
 * drawing. A sample v sits on row 256 - v of its own column: 0 on row 256, 255 on row 1.
 */
#include "ViewFixture.h"

#include <string>
#include <vector>

namespace {

struct PixelCase {
    const char* what;
    int x, y;
    COLORREF colour;
};

// Writes the usual red, green, blue order for failure messages. A COLORREF keeps red in its lowest
// byte, so printing the raw number would show the colours reversed.
std::string Hex(COLORREF c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

void ExpectPixels(const std::vector<PixelCase>& cases, const CBitmap& bitmap)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(Hex(bitmap.GetPixel(c.x, c.y)), Hex(c.colour)) << c.what << " at (" << c.x << ", " << c.y << ")";
}

// The bounding box of every pixel of the colour inside the region.
CRect BoxOf(const CBitmap& bitmap, COLORREF colour, const CRect& region)
{
    // Starts inside out so that the first match sets all four sides. With no match it stays that
    // way, left beyond right, and equals no real box.
    CRect box(region.right, region.bottom, region.left - 1, region.top - 1);
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            if (bitmap.GetPixel(x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    // Right and bottom are the last matching pixels themselves, unlike the exclusive edges of the
    // region. A one-pixel line in column 100 over rows 0 to 49 gives (100, 0, 100, 49).
    return box;
}

// The text as a surface draws it at (x, y) in the graph's colours, on black.
std::unique_ptr<CBitmap> ReferenceText(const char* text, int x, int y)
{
    auto bitmap = std::make_unique<CBitmap>();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bitmap->CreateCompatibleBitmap(&dc, kViewWidth, kViewHeight);
    CBitmap* old = dc.SelectObject(bitmap.get());
    CBrush black(RGB(0, 0, 0));
    CPen blackPen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.SelectObject(&blackPen);
    // Pen and brush are both black, so outline and inside together blank the whole surface before
    // the text goes on.
    dc.Rectangle(0, 0, kViewWidth, kViewHeight);
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetTextColor(kText);
    dc.TextOut(x, y, text);
    // Takes the bitmap out of the device context, which is destroyed on return while the bitmap
    // lives on with the caller.
    dc.SelectObject(old);
    return bitmap;
}

// Where the reference shows text pixels, the view shows exactly the same.
void ExpectTextAt(const CBitmap& drawn, const char* text, int x, int y)
{
    auto reference = ReferenceText(text, x, y);
    int textPixels = 0, mismatches = 0;
    for (int py = y; py < std::min(y + 16, kViewHeight); ++py)
        for (int px = x; px < kViewWidth; ++px) {
            const COLORREF want = reference->GetPixel(px, py);
            // Only text pixels are compared, so grid or other drawing between the letters does not
            // count as a mismatch.
            if (want == kBlack)
                continue;
            ++textPixels;
            mismatches += drawn.GetPixel(px, py) != want;
        }
    // Guards against an empty reference, which would give zero mismatches and pass without
    // checking anything.
    EXPECT_GT(textPixels, 20) << text;
    EXPECT_EQ(mismatches, 0) << "\"" << text << "\" at (" << x << ", " << y << ")";
}

class ViewDrawTest : public ViewFixture {};

TEST_F(ViewDrawTest, InitialHistoryDrawsThreeRampsOnTheGrid)
{
    PutCursorAt(600, 10);  // out of the way of the pixels below
    Draw();
    // Column i holds i modulo 256, so column 638 holds 126 and is drawn on row 130. At a join the
    // trace falls from row 1 to row 256 within one column step, so its upper half lies in column
    // 255 and its lower half in 256. The last point stays unpainted because a GDI line leaves out
    // its end point.
    ExpectPixels({{"ramp 1 start", 0, 256, kTrace},
                  {"ramp 1 top", 255, 1, kTrace},
                  {"steep join 1, upper part", 255, 60, kTrace},
                  {"steep join 1, lower part", 256, 200, kTrace},
                  {"ramp 2 start", 256, 256, kTrace},
                  {"ramp 2 top", 511, 1, kTrace},
                  {"ramp 3 start", 512, 256, kTrace},
                  {"ramp 3 last segment", 638, 130, kTrace},
                  {"end point of the trace left unpainted", 639, 129, kBlack},
                  {"grid row", 3, 8, kGrid},
                  {"grid column", 8, 3, kGrid},
                  {"grid crossing", 16, 16, kGrid},
                  {"bottom grid row", 100, 256, kGrid},
                  {"no grid on row 0", 3, 0, kBlack},
                  {"no grid on column 0", 0, 3, kBlack},
                  {"plot background", 3, 3, kBlack},
                  {"below the plot", 300, 320, kBlack}},
                 *target);
}

TEST_F(ViewDrawTest, SamplesAtTheLimitsSitOnTheBottomRowAndRowOne)
{
    // Runs of ten equal samples keep the checked middle column clear of the steep lines at either
    // end of the run.
    for (int i = 300; i < 310; ++i)
        view->SampleHistory[i] = 0;
    for (int i = 400; i < 410; ++i)
        view->SampleHistory[i] = 255;
    PutCursorAt(600, 10);
    Draw();
    ExpectPixels({{"sample 0", 305, 256, kTrace},
                  {"row above sample 0", 305, 255, kBlack},
                  {"sample 255", 405, 1, kTrace},
                  {"row 0 above sample 255", 405, 0, kBlack}},
                 *target);
}

TEST_F(ViewDrawTest, CrosshairAndValueFollowTheCursorColumn)
{
    // Sample 200 puts the horizontal line on row 56, and the value text starts 8 pixels right of
    // and below the crossing, at (108, 64).
    view->SampleHistory[100] = 200;
    PutCursorAt(100, 300);  // the cursor's row does not matter
    Draw();
    EXPECT_EQ(view->m_nCursorX, 100);
    EXPECT_EQ(view->m_nCursorValue, 200);

    // Column 100 is red from row 0 to row 255 and nowhere else, away from row 56.
    EXPECT_EQ(BoxOf(*target, kCursor, CRect(95, 0, 106, 50)), CRect(100, 0, 100, 49));
    // Skips the rows around 56, where the horizontal line would widen the box. The region reaches
    // below the plot to show that the vertical line stops at row 255.
    EXPECT_EQ(BoxOf(*target, kCursor, CRect(95, 60, 106, 330)), CRect(100, 60, 100, 255));
    const CRect horizontal = BoxOf(*target, kCursor, CRect(0, 40, 95, 70));
    EXPECT_EQ(horizontal, CRect(0, 56, 94, 56));
    EXPECT_EQ(Pixel(639, 56), kCursor);

    ExpectTextAt(*target, "Value = 200", 108, 64);
    const CRect box = BoxOf(*target, kText, CRect(100, 56, 640, 90));
    EXPECT_GE(box.left, 108);
    EXPECT_GE(box.top, 64);
    // The text's box is opaque: the grid crossing at (112, 64) is covered.
    EXPECT_NE(Pixel(112, 64), kGrid);
}

TEST_F(ViewDrawTest, StatusLinesShowConnectionAndChannel)
{
    struct Case {
        BOOL connected;
        int channel;
        const char* connectionLine;
        const char* channelLine;
    };
    const Case cases[] = {{FALSE, 0, "Not Connected", "Channel - 0"}, {TRUE, 7, "Connected !", "Channel - 7"}};
    for (const Case& c : cases) {
        view->m_bConnected = c.connected;
        view->m_nChannel = c.channel;
        // Value 250 lies on row 6, so the value text starts near the top, far from the status
        // lines at rows 264 and 280.
        view->SampleHistory[600] = 250;  // keeps the value line up and away
        PutCursorAt(600, 0);
        Draw();
        ExpectTextAt(*target, c.connectionLine, 8, 264);
        ExpectTextAt(*target, c.channelLine, 8, 280);
        EXPECT_EQ(Pixel(8, 264), kBlack) << "the text box starts at (8, 264)";
    }
    // The flag was set by hand with no link open; it is put back before the fixture destroys the
    // window.
    view->m_bConnected = FALSE;
}

TEST_F(ViewDrawTest, CursorOutsideTheViewIsHeldToTheHistory)
{
    struct Case {
        int screenX;
        int column;
    };
    // Takes the first column beyond each edge as well as points far out: 640 is one past the last
    // column and is held to 639.
    for (const Case& c : {Case{-5000, 0}, Case{-1, 0}, Case{640, 639}, Case{100000, 639}}) {
        PutCursorAt(c.screenX, -300);
        Draw();
        EXPECT_EQ(view->m_nCursorX, c.column) << c.screenX;
        EXPECT_EQ(view->m_nCursorValue, view->SampleHistory[c.column]);
        EXPECT_EQ(Pixel(c.column, 128), kCursor);
    }
}

TEST_F(ViewDrawTest, DrawingLeavesTheViewStateAlone)
{
    const std::vector<BYTE> before(view->SampleHistory, view->SampleHistory + COstrel2View::kHistoryLength);
    PutCursorAt(10, 10);
    // Draws twice so that a change made by one drawing and met by the next would show as well.
    Draw();
    Draw();
    EXPECT_EQ(std::vector<BYTE>(view->SampleHistory, view->SampleHistory + COstrel2View::kHistoryLength), before);
    EXPECT_FALSE(view->m_bConnected);
    EXPECT_FALSE(view->m_bSampling);
}

}  // namespace
