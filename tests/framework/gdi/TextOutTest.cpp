// TextOut: the text's top-left corner at the point; in opaque mode on a box of
// the background colour as wide as the text's advance and as high as a line.
#include "MemorySurface.h"

#include "framework/gdi/TextMask_p.h"
#include "framework/raster/DeferredCanvas_p.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

constexpr COLORREF kText = RGB(255, 255, 64);
constexpr COLORREF kBack = RGB(0, 0, 0);

struct TextCase {
    const char* name;
    int mode;
    const char* text;
    int x, y;
};

class TextBox : public testing::TestWithParam<TextCase> {
protected:
    MemorySurface m_surface{200, 60};

    CRect Draw(const TextCase& c)
    {
        m_surface.dc.SetBkColor(kBack);
        m_surface.dc.SetTextColor(kText);
        m_surface.dc.SetBkMode(c.mode);
        EXPECT_TRUE(m_surface.dc.TextOut(c.x, c.y, c.text));
        return m_surface.dc.GetTextRect(c.x, c.y, c.text);
    }
    static bool Inside(const CRect& r, int x, int y)
    {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }
};

TEST_P(TextBox, SitsAtThePointInTheTextAndBackgroundColours)
{
    const TextCase& c = GetParam();
    const CRect box = Draw(c);
    EXPECT_EQ(box.left, c.x);
    EXPECT_EQ(box.top, c.y);
    EXPECT_GT(box.Width(), 0);
    EXPECT_GE(box.Height(), 14) << "a line of about 16 pixels";
    EXPECT_LE(box.Height(), 18);

    int ink = 0, background = 0;
    for (int y = 0; y < m_surface.Height(); ++y) {
        for (int x = 0; x < m_surface.Width(); ++x) {
            const COLORREF p = m_surface.bitmap.GetPixel(x, y);
            if (!Inside(box, x, y)) {
                ASSERT_EQ(p, kUntouched) << "outside the box at (" << x << "," << y << ")";
                continue;
            }
            ink += p == kText;
            background += p == kBack;
            ASSERT_TRUE(p == kText || p == kBack || (c.mode == TRANSPARENT && p == kUntouched))
                << "a blended pixel at (" << x << "," << y << ")";
        }
    }
    EXPECT_GT(ink, 10);
    if (c.mode == OPAQUE)
        EXPECT_EQ(ink + background, box.Width() * box.Height()) << "the box is filled";
    else
        EXPECT_EQ(background, 0) << "no box in transparent mode";
}

INSTANTIATE_TEST_SUITE_P(Modes, TextBox,
                         testing::Values(TextCase{"value", OPAQUE, "Value = 200", 108, 4},
                                         TextCase{"connected", OPAQUE, "Connected !", 8, 20},
                                         TextCase{"notConnected", OPAQUE, "Not Connected", 8, 30},
                                         TextCase{"transparent", TRANSPARENT, "Channel - 7", 20, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The glyphs are Qt's own, with the baseline one ascent below the point.
TEST(TextGlyphs, MatchQtRenderingOfTheSurfaceFontAtThePoint)
{
    MemorySurface s(120, 30, RGB(0, 0, 0));
    s.dc.SetBkColor(RGB(0, 0, 0));
    s.dc.SetTextColor(RGB(255, 255, 255));
    s.dc.TextOut(5, 7, "Channel - 7");

    QImage expected(120, 30, QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        const QFont font = SurfaceDefaultFont();
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(5, 7 + QFontMetrics(font).ascent(), "Channel - 7");
    }
    EXPECT_EQ(*s.bitmap.GetImage(), expected);
}

// The ink of a picture, cut to the box it fills: rows of 0 and 1.
std::vector<std::vector<int>> InkCut(int width, int height, const std::function<bool(int, int)>& ink)
{
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink(x, y))
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    std::vector<std::vector<int>> rows;
    for (int y = top; y <= bottom; ++y) {
        rows.emplace_back();
        for (int x = left; x <= right; ++x)
            rows.back().push_back(ink(x, y));
    }
    return rows;
}

// A view drawn at 1.25 or 1.5 shows Qt's glyphs of the surface font rendered
// at that resolution, not the view's enlarged.
TEST(TextGlyphs, AtAScaleAreQtsGlyphsRenderedAtThatResolution)
{
    const char* text = "Channel - 7";
    const TextMask* mask = FindTextMask(text);
    ASSERT_TRUE(mask && mask->scalable);
    const auto viewInk = InkCut(mask->width, mask->lineHeight,
                                [&](int x, int y) { return mask->coverage[std::size_t(y * mask->width + x)] != 0; });
    for (const std::int64_t numerator : {150, 180}) {
        ScaledMask scaled;
        ASSERT_TRUE(mask->scalable->At(PixelScale{numerator, 120}, scaled));
        const auto ink = InkCut(scaled.width, scaled.height,
                                [&](int x, int y) { return scaled.coverage[std::size_t(y * scaled.width + x)] != 0; });

        const qreal ratio = qreal(numerator) / 120;
        QImage qt(int(200 * ratio), int(30 * ratio), QImage::Format_RGB32);
        qt.setDevicePixelRatio(ratio);
        qt.fill(Qt::black);
        {
            QPainter painter(&qt);
            const QFont font = SurfaceDefaultFont();
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(4, 4 + QFontMetrics(font).ascent(), text);  // at whole device pixels at both scales
        }
        EXPECT_EQ(ink, InkCut(qt.width(), qt.height(), [&](int x, int y) { return (qt.pixel(x, y) & 0xFFFFFF) != 0; }))
            << "at " << ratio;
        EXPECT_GE(ink.size(), viewInk.size() * std::size_t(numerator) / 120) << "at " << ratio;
    }
}

TEST(TextGlyphs, DifferentTextsGetTheirOwnWidths)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_LT(dc.GetTextRect(0, 0, "Connected !").Width(), dc.GetTextRect(0, 0, "Not Connected").Width());
    EXPECT_EQ(dc.GetTextRect(3, 4, "").Width(), 0);
}

TEST(TextGlyphs, EmptyTextChangesNothing)
{
    MemorySurface s(20, 20);
    EXPECT_TRUE(s.dc.TextOut(2, 2, ""));
    EXPECT_TRUE(s.PixelsNotOf(kUntouched).empty());
}

// The pixel size among 8 to 32 whose line height comes nearest 16, the
// smaller on a tie, found by trying every size; a default within a pixel of
// 16 is kept as it is.
int NearestSixteenByTryingAll(QFont font, int defaultPixels)
{
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    int wanted = defaultPixels;
    if (std::abs(QFontMetrics(font).height() - 16) > 1) {
        int bestMiss = 0;
        for (int size = 32; size >= 8; --size) {
            font.setPixelSize(size);
            const int miss = std::abs(QFontMetrics(font).height() - 16);
            if (size == 32 || miss <= bestMiss)
                wanted = size, bestMiss = miss;
        }
    }
    return wanted;
}

// Whatever the platform's default size, the surface's font is the one among
// pixel sizes 8 to 32 whose line height comes nearest 16, the smaller on a
// tie; a default within a pixel of 16 is kept as it is.
TEST(SurfaceFont, LineHeightNearestSixteenForAnyDefaultSize)
{
    const QFont original = QGuiApplication::font();
    for (const int defaultPixels : {6, 9, 11, 12, 13, 14, 15, 20, 28, 40}) {
        QFont font = original;
        font.setPixelSize(defaultPixels);
        QGuiApplication::setFont(font);

        const int wanted = NearestSixteenByTryingAll(font, defaultPixels);
        EXPECT_EQ(SurfaceDefaultFont().pixelSize(), wanted) << "default " << defaultPixels << " px";
    }
    QGuiApplication::setFont(original);
}

// The start-up works the font out on a thread of its own: what the GUI thread
// then gets is the font it would have worked out itself.
TEST(SurfaceFont, WorkedOutOnAnotherThreadItIsTheOneTheGuiThreadWouldGet)
{
    const QFont original = QGuiApplication::font();
    for (const int defaultPixels : {11, 23}) {
        QFont font = original;
        font.setPixelSize(defaultPixels);
        QGuiApplication::setFont(font);

        QFont fromThread;
        std::thread([&fromThread] { fromThread = SurfaceDefaultFont(); }).join();
        const QFont fromGuiThread = SurfaceDefaultFont();
        EXPECT_EQ(fromGuiThread.pixelSize(), NearestSixteenByTryingAll(font, defaultPixels))
            << "default " << defaultPixels << " px";
        EXPECT_EQ(fromGuiThread, fromThread);
    }
    QGuiApplication::setFont(original);
}

// The nearest line height among sizes 8 to 32 by trying every size, the
// smaller on a tie, beside the search that tries only a few, for line-height
// curves with steps, plateaus, ties and ends that never reach 16.
TEST(SurfaceFont, SearchFindsTheSizeThatTryingEverySizeFinds)
{
    struct Curve {
        const char* name;
        std::function<int(int)> heightAt;
    };
    const Curve curves[] = {
        {"one more than the size", [](int s) { return s + 1; }},
        {"steps of two", [](int s) { return s / 2 * 2; }},
        {"jumps over 16 with a tie", [](int s) { return s < 12 ? s + 4 : s + 5; }},
        {"jumps over 16, nearer above", [](int s) { return s < 12 ? s + 2 : s + 5; }},
        {"long plateau just below", [](int s) { return s < 10 ? s : s < 20 ? 15 : 18; }},
        {"never reaches 16", [](int s) { return 9 + s / 8; }},
        {"always above 16", [](int s) { return 20 + s; }},
        {"flat at 16", [](int) { return 16; }},
    };
    for (const Curve& curve : curves) {
        int expected = 0;
        int bestMiss = 0;
        for (int size = kSmallestTriedPixelSize; size <= kLargestTriedPixelSize; ++size) {
            const int miss = std::abs(curve.heightAt(size) - 16);
            if (expected == 0 || miss < bestMiss)
                expected = size, bestMiss = miss;
        }
        for (const int guess : {0, 8, 12, 14, 20, 32, 50})
            EXPECT_EQ(NearestLineHeightSize(curve.heightAt, 16, guess), expected)
                << curve.name << ", starting at " << guess;
    }
}

}  // namespace
