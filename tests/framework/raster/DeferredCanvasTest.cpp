// Queued drawing done in bands gives exactly the pixels of drawing each
// operation at once, whatever the band height, and so does a copy that draws
// the bands straight into its target. A scaled view is widened into blocks.
#include "framework/raster/DeferredCanvas_p.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Draws the same pictures by two routes, operation by operation onto plain pixels and through the
// code under test, and compares the whole buffers. A scene knows only a Painter, whose functions
// either paint a canvas or fill a queue, so both routes get the same calls in the same order. The
// banded tests then flush or copy out the queue, and the changed-row tests compare two queues and
// redraw only the rows reported. Masks, polylines, scaling and changed tiles are checked directly,
// against pixels worked out in the tests. The comparisons rely on equally sized buffers starting
// out with equal contents.
constexpr int kWidth = 70;
// 150 is no multiple of 8 or 64, so the last band is a short one: counted from row 0, bands of 64
// rows start at 0, 64 and 128, and the last has 22 rows left.
constexpr int kHeight = 150;

// A bitmap in plain memory, each pixel first set to its own value.
struct Pixels {
    explicit Pixels(int width = kWidth, int height = kHeight) : data(std::size_t(width) * height)
    {
        // The value depends on the index alone: pixel 0 starts as 0xFF000000 and pixel 1 as
        // 0xFF9E3779. Two buffers of one size therefore start equal, and a pixel painted by one
        // route but skipped by the other shows up as a difference.
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
        // The canvas points into this object's own vector, so data must not be resized, nor the
        // object copied, while the canvas is in use.
        canvas = PixelCanvas{data.data(), width, height, width};
    }
    std::vector<std::uint32_t> data;
    PixelCanvas canvas;
};

// A glyph-like mask: a diagonal stroke with a hole, 9 x 20.
const std::vector<std::uint8_t>& TestMask()
{
    // Built at the first call and kept until the program ends, so a pointer handed to a queue is
    // still good when the queue is drawn later.
    static const std::vector<std::uint8_t> mask = [] {
        std::vector<std::uint8_t> m(9 * 20);
        // The stroke moves one column left every three rows and recurs every four columns: row 0
        // covers columns 0, 4 and 8, row 3 covers 3 and 7. Row 10 is covered except for column 4,
        // which is the hole.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 9; ++x)
                m[std::size_t(y * 9 + x)] = (x + y / 3) % 4 == 0 || (y == 10 && x != 4);
        return m;
    }();
    return mask;
}

// The same drawing, either at once on a canvas or queued on a DeferredCanvas.
struct Painter {
    // The fixed 64-bit signature converts the scenes' int coordinates before either route sees
    // them, so the generic lambdas below are called with the same types.
    std::function<void(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::uint32_t)> fill;
    std::function<void(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::uint32_t, std::uint32_t)> rect;
    std::function<void(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::uint32_t)> line;
    std::function<void(std::int64_t, std::int64_t, std::uint32_t)> mask;
};

// The canvas is captured by value but still refers to the caller's pixels, which must outlive the
// Painter. The functions stand in the order of Painter's members: fill, rect, line, mask.
Painter AtOnce(const PixelCanvas& c)
{
    return {[c](auto l, auto t, auto r, auto b, auto p) { FillPixels(c, l, t, r, b, p); },
            [c](auto l, auto t, auto r, auto b, auto brush, auto pen) { DrawRectangle(c, l, t, r, b, brush, pen); },
            [c](auto x0, auto y0, auto x1, auto y1, auto p) { DrawLineExcludingEnd(c, x0, y0, x1, y1, p); },
            [c](auto x, auto y, auto p) { PaintMask(c, x, y, TestMask().data(), 9, 20, p); }};
}

// Captures the queue by reference, so it must outlive the Painter. Nothing reaches any pixels
// until the test flushes the queue or copies it out.
Painter Queued(DeferredCanvas& d)
{
    return {[&d](auto l, auto t, auto r, auto b, auto p) { d.Fill(l, t, r, b, p); },
            [&d](auto l, auto t, auto r, auto b, auto brush, auto pen) { d.Rectangle(l, t, r, b, brush, pen); },
            [&d](auto x0, auto y0, auto x1, auto y1, auto p) { d.Line(x0, y0, x1, y1, p); },
            [&d](auto x, auto y, auto p) { d.Mask(x, y, TestMask().data(), 9, 20, p); }};
}

struct Scene {
    const char* name;
    std::function<void(const Painter&)> draw;
};

// Every scene crosses the boundaries of bands of 8, 16, 32 and 64 rows.
const Scene kScenes[] = {
    {"steepLines",
     [](const Painter& p) {
         // Steep lines change row at nearly every pixel, so each is shared among many bands and
         // has to resume in the right column in each of them.
         p.line(3, 2, 9, 149, 0xFF00FF00u);
         p.line(60, 140, 52, 5, 0xFF00FF01u);
         // Both ends lie far off the canvas. The line meets row 0 near column 17 and would reach
         // row 150 at column 35, so the clipped part must keep the slope of the whole line.
         p.line(-30, -400, 100, 700, 0xFF00FF02u);
         // With its end left out, this line has just rows 63 and 64, one on either side of a
         // boundary between bands of 64.
         p.line(20, 63, 21, 65, 0xFF00FF03u);
     }},
    {"shallowLines",
     [](const Painter& p) {
         // Falls three rows in 85 columns, so its long level runs are split between the band
         // ending at row 31 and the one starting at row 32 when bands have 8 rows.
         p.line(-5, 30, 80, 33, 0xFF0000FFu);
         p.line(69, 120, 0, 127, 0xFF0000FEu);
     }},
    {"rectangleAndTextOverBoundaries",
     [](const Painter& p) {
         p.rect(5, 10, 60, 70, 0xFF102030u, 0xFFFF2020u);
         p.fill(12, 55, 40, 73, 0xFF000000u);  // a text box across row 64
         // The mask has 20 rows, 55 to 74, while the box under it ends at row 72. Its last two
         // rows therefore lie below the box and below the rectangle too.
         p.mask(13, 55, 0xFFFFFF40u);
         p.mask(50, 120, 0xFFFFFF41u);
     }},
    {"coverThenDrawLikeTheGraph",
     [](const Painter& p) {
         // Pen and brush have the same colour and the rectangle reaches below the canvas, so it
         // hides everything that was there.
         p.rect(0, 0, 70, 200, 0xFF000000u, 0xFF000000u);
         for (int y = 8; y <= 128; y += 8)
             p.line(0, y, 70, y, 0xFF108020u);
         for (int x = 8; x <= 64; x += 8)
             p.line(x, 0, x, 128, 0xFF108020u);
         // A rising trace that falls back once: at x = 39 the row is 128 - 117 = 11, and at x = 40
         // it is 128 again. That single step crosses 117 rows among otherwise short lines.
         for (int x = 1; x < 70; ++x)
             p.line(x - 1, 128 - (x - 1) * 3 % 120, x, 128 - x * 3 % 120, 0xFF20FF40u);
         p.fill(20, 60, 45, 80, 0xFF000000u);
         p.mask(21, 60, 0xFFFFFF40u);
     }},
    {"straightOpsOverACoverWithRowsThatRecur",
     [](const Painter& p) {
         p.fill(-3, -3, 80, 160, 0xFF000000u);
         p.line(30, 140, 30, 5, 0xFF0000F0u);  // upwards: rows 6 to 140
         for (int y = 10; y < 140; y += 11) {  // more rows alike than are remembered
             // Drawn leftwards, from column 55 to 5 at y = 10, and in a colour that depends on y,
             // so each of these rows has contents of its own.
             p.line(65 - y % 40, y, 2 + y % 7, y, 0xFF00F000u + std::uint32_t(y));
             p.rect(y % 50, y + 3, y % 50 + 9, y + 6, 0xFF300000u, 0xFF400000u);
         }
         p.line(12, 0, 12, 150, 0xFF0000F1u);  // over the rectangles, in another colour
         p.fill(0, 70, 70, 71, 0xFF555555u);
     }},
    {"rowsThatRepeatEveryEightPixelsFromPartWay",
     [](const Painter& p) {
         p.fill(0, 0, 70, 150, 0xFF000000u);
         for (int x = 5; x < 70; x += 8)  // columns like the grid's, from column 5
             p.line(x, 0, x, 140, 0xFF108020u);
         p.line(2, 20, 2, 90, 0xFF0000FFu);      // the repeat starts after it
         p.line(40, 100, 40, 130, 0xFF0000FEu);  // from the middle
         p.line(66, 40, 66, 80, 0xFFFF0000u);    // too near the end to repeat
         p.line(0, 50, 70, 50, 0xFF108021u);     // rows all one pixel
         p.line(0, 51, 70, 51, 0xFF108021u);
     }},
    {"sameLinesOnEitherSideOfALineOverEveryRow",
     [](const Painter& p) {
         p.fill(0, 0, 70, 150, 0xFF000000u);
         // Order matters at column 30: row 20 shows blue there and row 40 red, although the same
         // two kinds of line meet in both. Rows may be taken as alike only if the order of their
         // lines agrees too.
         p.line(0, 20, 70, 20, 0xFFFF0000u);    // under the blue line
         p.line(30, -5, 30, 200, 0xFF0000FFu);  // over every row of any band
         p.line(0, 40, 70, 40, 0xFFFF0000u);    // over it
     }},
    {"moreStraightOpsThanRowsRemembered",
     [](const Painter& p) {
         p.rect(0, 0, 70, 150, 0xFF101010u, 0xFF202020u);
         // Columns start again at i = 70 and rows at i = 75, and lines near the bottom run off the
         // canvas. The colour product wraps round in unsigned arithmetic, so i = 2 gives
         // 0xFE000200 and the top byte varies as well.
         for (int i = 0; i < 80; ++i)
             p.line(i % 70, i * 2 % 150, i % 70, (i * 2 % 150) + 1 + i % 30, 0xFF000100u * std::uint32_t(i));
         p.line(3, 2, 9, 149, 0xFF00FF00u);
     }},
    {"chainsOfLinesLikeLineToDraws",
     [](const Painter& p) {
         // The point (40, 129) comes twice, which makes a line of no length in the middle of the
         // chain, and (90, 300) takes the chain off the canvas and back.
         const int zigzag[][2] = {{-20, 5}, {10, 63}, {11, 64}, {11, 130}, {40, 129}, {40, 129}, {90, 300}, {35, 64}};
         for (std::size_t i = 1; i < std::size(zigzag); ++i)  // one colour: one chain
             p.line(zigzag[i - 1][0], zigzag[i - 1][1], zigzag[i][0], zigzag[i][1], 0xFF00FF00u);
         p.line(35, 64, 60, 2, 0xFF00FF01u);  // the colour changes: a new chain
         p.line(60, 2, 3, 140, 0xFF00FF01u);
         // Starts at (4, 140), one column from where the last line ended, in the same colour.
         // Joining it to the chain would draw a pixel too many or move the line.
         p.line(4, 140, 69, 149, 0xFF00FF01u);  // starts elsewhere
         p.line(69, 149, 69, 0, 0xFF00FF01u);
     }},
    {"laterOpsCoverEarlierOnes",
     [](const Painter& p) {
         p.line(1, 1, 60, 140, 0xFF010203u);
         p.fill(-10, -10, 100, 300, 0xFF445566u);
         // Covers rows 62 to 81, which the fill after it hides completely with rows 40 to 89.
         // Neither this mask nor the line drawn first may show in the result.
         p.mask(30, 62, 0xFF778899u);
         p.fill(0, 40, 70, 90, 0xFF0A0B0Cu);
         p.line(69, 0, 0, 149, 0xFFABCDEFu);
     }},
    {"fillsThatNearlyCover",
     [](const Painter& p) {
         // Between them this fill and the next leave only pixel (0, 0) as it was, so neither may
         // be treated as covering the canvas.
         p.fill(1, -5, 70, 200, 0xFF202020u);  // column 0 still shows what was there
         p.fill(0, 1, 69, 200, 0xFF303030u);   // row 0 and column 69 too
         p.line(5, 0, 69, 149, 0xFF404040u);
     }},
};

struct BandCase {
    Scene scene;
    int bandRows;
};

// GoogleTest finds this overload by the argument's type and uses it to describe the case in
// failure messages.
void PrintTo(const BandCase& c, std::ostream* os)
{
    *os << c.scene.name << " in bands of " << c.bandRows << " rows";
}

class BandedDrawing : public testing::TestWithParam<BandCase> {};

TEST_P(BandedDrawing, GivesThePixelsOfDrawingEachOperationAtOnce)
{
    const BandCase& c = GetParam();
    Pixels expected, banded;
    c.scene.draw(AtOnce(expected.canvas));
    DeferredCanvas queue;
    c.scene.draw(Queued(queue));
    queue.Flush(banded.canvas, c.bandRows);
    // A flush must also empty the queue, or the next one would draw the same operations again.
    EXPECT_FALSE(queue.HasPending());
    EXPECT_EQ(banded.data, expected.data);
}

// A copy out: what a Flush and then a copy would give, in the target alone.
TEST_P(BandedDrawing, CopiedOutGivesTheCopyOfTheFinishedPixels)
{
    const BandCase& c = GetParam();
    // In turn: the whole canvas, a part that fits in both buffers, one with a negative start on
    // either side, and one that reaches past the right and bottom edges. The last two need
    // clipping that keeps source and target in step.
    for (const CopyRect copy : {CopyRect{0, 0, kWidth, kHeight, 0, 0}, CopyRect{5, 9, 50, 100, 11, 20},
                                CopyRect{-7, 3, 90, 80, 4, -13}, CopyRect{30, 60, 70, 150, 0, 0}}) {
        // The target is wider than the source, 80 pixels against 70, so using one buffer's row
        // length for the other would shift the rows.
        Pixels source, expected(80, 160), target(80, 160);
        const std::vector<std::uint32_t> sourceBefore = source.data;
        DeferredCanvas queue;
        c.scene.draw(Queued(queue));
        queue.CopyOut(source.canvas, target.canvas, copy, c.bandRows);
        EXPECT_EQ(source.data, sourceBefore) << "the source is drawn only when it is read";
        EXPECT_TRUE(queue.WasCopiedOut());

        // Only now may the source change, after the check that CopyOut left it alone. Drawn at
        // once, it becomes the reference for both the copy and the flush below.
        c.scene.draw(AtOnce(source.canvas));
        CopyPixels(expected.canvas, copy.x, copy.y, copy.w, copy.h, source.canvas, copy.xSrc, copy.ySrc);
        EXPECT_EQ(target.data, expected.data) << "copy to (" << copy.x << "," << copy.y << ")";

        // Starts with the contents the source had before it was drawn on, so flushing here must
        // give what the source now holds.
        Pixels flushed;
        queue.Flush(flushed.canvas, c.bandRows);
        EXPECT_EQ(flushed.data, source.data) << "still queued for the source itself";
    }
}

std::vector<BandCase> AllBandCases()
{
    std::vector<BandCase> cases;
    // Each scene runs with every row a band of its own, with bands of 8 and 64 rows, and with one
    // band taller than the canvas.
    for (const Scene& s : kScenes)
        for (int rows : {1, 8, 64, 1 << 30})
            cases.push_back({s, rows});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, BandedDrawing, testing::ValuesIn(AllBandCases()), [](const auto& info) {
    const int rows = info.param.bandRows;
    // Gives names such as steepLines_8rows and steepLines_oneBand. GoogleTest needs them unique
    // and made of letters, digits and underscores. The shift binds tighter than ==, so rows is
    // compared with 1 << 30.
    return std::string(info.param.scene.name) + "_" + (rows == 1 << 30 ? "oneBand" : std::to_string(rows) + "rows");
});

// Two pictures drawn over the same pixels: the rows where they may differ,
// and the proof that they differ nowhere else: the first picture with only
// those rows drawn again from the second gives the second exactly.
struct PictureChange {
    const char* name;
    std::function<void(const Painter&)> before, now;
    // The bottom row is not included: a line from row 50 to row 60 gives 50 and 61. INT64_MAX
    // stands for no lower limit.
    std::int64_t top, bottom;  // top == bottom: none
};

void Grid(const Painter& p)
{
    p.fill(0, 0, kWidth, kHeight, 0xFF000000u);
    for (int y = 8; y < kHeight; y += 8)
        p.line(0, y, kWidth, y, 0xFF404040u);
}

// Puts the points ten columns apart, so {20, 40, 30} joins (0, 20), (10, 40) and (20, 30). Fewer
// than two values draw nothing.
void Trace(const Painter& p, std::vector<std::int64_t> ys)
{
    for (std::size_t i = 1; i < ys.size(); ++i)
        p.line(std::int64_t(i - 1) * 10, ys[i - 1], std::int64_t(i) * 10, ys[i], 0xFF00FF00u);
}

// The range takes in old and new places together: the moved line had rows 50 to 60 and gets 70 to
// 90, hence 50 to 91. Moving the middle point of the chain from 30 to 60 affects both lines that
// meet there, hence 30 to 101. An added operation gives every row, though only rows 140 and 141
// change.
const PictureChange kPictureChanges[] = {
    {"samePicture", [](const Painter& p) { Grid(p); Trace(p, {20, 40, 30}); },
     [](const Painter& p) { Grid(p); Trace(p, {20, 40, 30}); }, 0, 0},
    {"movedLine", [](const Painter& p) { Grid(p); p.line(3, 50, 40, 60, 0xFFFF0000u); },
     [](const Painter& p) { Grid(p); p.line(3, 70, 40, 90, 0xFFFF0000u); }, 50, 91},
    {"recolouredLine", [](const Painter& p) { Grid(p); p.line(3, 50, 40, 60, 0xFFFF0000u); },
     [](const Painter& p) { Grid(p); p.line(3, 50, 40, 60, 0xFFFF0001u); }, 50, 61},
    {"onePointOfAChain", [](const Painter& p) { Grid(p); Trace(p, {20, 40, 30, 100, 110}); },
     [](const Painter& p) { Grid(p); Trace(p, {20, 40, 60, 100, 110}); }, 30, 101},
    {"textChanged", [](const Painter& p) { Grid(p); p.mask(10, 100, 0xFFFFFF40u); },
     [](const Painter& p) { Grid(p); p.mask(10, 101, 0xFFFFFF40u); }, 100, 121},
    {"anotherOperation", [](const Painter& p) { Grid(p); },
     [](const Painter& p) { Grid(p); p.fill(0, 140, 5, 142, 0xFFFFFFFFu); }, 0, INT64_MAX},
};

void PrintTo(const PictureChange& c, std::ostream* os)
{
    *os << c.name;
}

class ChangedRows : public testing::TestWithParam<PictureChange> {};

TEST_P(ChangedRows, HoldEveryPixelWhereThePicturesDiffer)
{
    const PictureChange& c = GetParam();
    DeferredCanvas before, now;
    c.before(Queued(before));
    c.now(Queued(now));
    std::int64_t top = -1, bottom = -1;
    now.RowsDifferingFrom(before, top, bottom);
    if (c.top == c.bottom)
        EXPECT_EQ(top, bottom);
    else
        EXPECT_EQ(std::pair(top, bottom), std::pair(c.top, c.bottom));

    Pixels shown, expected, source;
    c.before(AtOnce(shown.canvas));
    c.now(AtOnce(expected.canvas));
    // Cut to the canvas before the height is computed, since the reported bottom may be INT64_MAX.
    // With no differing rows the range is empty and the copy is skipped.
    const std::int64_t from = std::max<std::int64_t>(top, 0), to = std::min<std::int64_t>(bottom, kHeight);
    if (from < to)
        now.CopyOut(source.canvas, shown.canvas, CopyRect{0, from, kWidth, to - from, 0, from});
    // Shown began as the first picture, so a differing row left out of the range would still hold
    // old pixels here.
    EXPECT_EQ(shown.data, expected.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedRows, testing::ValuesIn(kPictureChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeferredCanvas, DiscardLeavesThePixelsAlone)
{
    Pixels pixels;
    const std::vector<std::uint32_t> before = pixels.data;
    DeferredCanvas queue;
    queue.Fill(0, 0, kWidth, kHeight, 0xFF000000u);
    queue.Discard();
    queue.Flush(pixels.canvas);
    EXPECT_EQ(pixels.data, before);
    EXPECT_FALSE(queue.HasPending());
}

TEST(DeferredCanvas, NothingDrawnQueuesNothing)
{
    DeferredCanvas queue;
    // Left equals right here, top equals bottom in the rectangle, the line ends where it starts
    // and the mask is 0 wide. Such calls must not leave the queue pending.
    queue.Fill(5, 5, 5, 9, 1);
    queue.Rectangle(3, 3, 9, 3, 1, 2);
    queue.Line(4, 4, 4, 4, 1);
    queue.Mask(0, 0, TestMask().data(), 0, 20, 1);
    EXPECT_FALSE(queue.HasPending());
}

TEST(PixelCanvas, APolylineDrawsEachOfItsLinesAsThatLineAlone)
{
    // Repeated points make lines of no length, one pair of them at the very end. Others step by a
    // single pixel, turn back, or leave the canvas at the left and the bottom.
    const PixelPoint points[] = {{-3, 2}, {0, 3}, {1, 3}, {1, 3}, {2, 2}, {2, 1}, {40, 140}, {41, 141}, {41, 170},
                                 {69, 149}, {70, 148}, {68, 30}, {67, 29}, {67, 30}, {67, 30}};
    Pixels expected, drawn;
    // The reference adds the offset (-1, 2) to each point by hand, where the polyline call takes
    // it as arguments.
    for (std::size_t i = 1; i < std::size(points); ++i)
        DrawLineExcludingEnd(expected.canvas, points[i - 1].x - 1, points[i - 1].y + 2, points[i].x - 1,
                             points[i].y + 2, 0xFF00FF00u);
    DrawPolylineExcludingEnds(drawn.canvas, points, std::size(points), -1, 2, 0xFF00FF00u);
    EXPECT_EQ(drawn.data, expected.data);
}

// A mask wider than a glyph, with runs of empty bytes and covered ones of
// any non-zero value, paints exactly its covered pixels wherever it is cut.
struct MaskCase {
    const char* name;
    std::int64_t x, y;
    int width;
};

class MaskPainting : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskPainting, PaintsExactlyTheCoveredPixelsThatAreOnTheCanvas)
{
    const MaskCase& c = GetParam();
    constexpr int kRows = 6;
    std::vector<std::uint8_t> mask(std::size_t(c.width) * kRows);
    // Stretches of 19 zero bytes alternate with 19 bytes that cycle through 0 to 3: i = 19 gives 3
    // and i = 20 gives 0. The stretches run on across row ends, so they fall at different columns
    // from row to row.
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = (i / 19) % 2 == 0 ? 0 : std::uint8_t(i * 37 % 4);  // 0..3, with wholly empty stretches
    Pixels expected, drawn;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < c.width; ++col) {
            const std::int64_t x = c.x + col, y = c.y + row;
            // Any non-zero byte counts as covered, and pixels off the canvas are dropped one by
            // one, so the reference needs no clipping of whole rows.
            if (mask[std::size_t(row * c.width + col)] && x >= 0 && x < kWidth && y >= 0 && y < kHeight)
                expected.canvas.Row(y)[x] = 0xFFABCDEFu;
        }
    PaintMask(drawn.canvas, c.x, c.y, mask.data(), c.width, kRows, 0xFFABCDEFu);
    EXPECT_EQ(drawn.data, expected.data);
}

// The cut cases lose whole rows and columns: at (-7, -2) the first 7 columns and 2 rows are gone,
// and at (29, 147) only 41 of 53 columns and 3 of 6 rows remain.
INSTANTIATE_TEST_SUITE_P(Cases, MaskPainting,
                         testing::Values(MaskCase{"Inside", 3, 10, 61}, MaskCase{"NarrowerThanOneStep", 1, 1, 15},
                                         MaskCase{"CutOnTheLeftAndAbove", -7, -2, 50},
                                         MaskCase{"CutOnTheRightAndBelow", 29, 147, 53},
                                         MaskCase{"WiderThanTheCanvas", -5, 40, 83}),
                         [](const auto& info) { return std::string(info.param.name); });

// However long a run of LineTo calls, the queue says when it should be drawn
// before it takes more, and drawing it empties it.
TEST(DeferredCanvas, ALongChainOfLinesFillsTheQueue)
{
    DeferredCanvas queue;
    int lines = 0;
    // Each line starts where the last one ended, with rows alternating between 0 and 9: (0, 0),
    // (1, 9), (2, 0). The limit ends the loop if the queue never reports itself full.
    for (; !queue.IsFull() && lines < 1'000'000; ++lines)
        queue.Line(lines % kWidth, lines % 2 * 9, (lines + 1) % kWidth, (lines + 1) % 2 * 9, 0xFF00FF00u);
    EXPECT_TRUE(queue.IsFull());
    EXPECT_LT(lines, 1'000'000);
    Pixels pixels;
    queue.Flush(pixels.canvas);
    EXPECT_FALSE(queue.IsFull());
    // The first line starts at (0, 0), whose starting value is 0xFF000000, so green there shows
    // that the flush really drew the chain.
    EXPECT_EQ(pixels.canvas.Row(0)[0], 0xFF00FF00u);
}

}  // namespace

// A scaled view's rectangle: each of its pixels a whole block at its place,
// everything else of the target untouched, and blocks cut where the target ends.
struct ScaleCase {
    const char* name;
    int scale;
    // In pixels of the view, not of the target. The rectangle may reach beyond the view.
    std::int64_t x, y, w, h;
    int targetWidth, targetHeight;
};

class ScaledPixels : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaledPixels, ShowEachPixelOfTheRectangleAsAWholeBlockAndNothingElse)
{
    const ScaleCase& c = GetParam();
    const Pixels view(20, 12);
    Pixels target(c.targetWidth, c.targetHeight);
    const std::vector<std::uint32_t> before = target.data;
    ScalePixels(target.canvas, view.canvas, c.x, c.y, c.w, c.h, c.scale);
    int wrong = 0;
    for (int y = 0; y < c.targetHeight; ++y) {
        for (int x = 0; x < c.targetWidth; ++x) {
            // Works back from the target to the view pixel whose block it lies in: at scale 3,
            // target pixel (14, 17) belongs to view pixel (4, 5).
            const std::int64_t vx = x / c.scale, vy = y / c.scale;
            const bool inside = vx >= c.x && vx < c.x + c.w && vy >= c.y && vy < c.y + c.h && vx < 20 && vy < 12;
            const std::size_t at = std::size_t(y) * c.targetWidth + x;
            const std::uint32_t want = inside ? view.data[std::size_t(vy) * 20 + vx] : before[at];
            // The count goes up only for a wrong pixel, because && tests that first. The first
            // five are reported singly and the rest only counted.
            if (target.data[at] != want && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

// At scale 2 the view needs 40 x 24 pixels, so a target of 37 x 23 cuts blocks in half: view
// column 18 keeps one of its two columns and view row 11 one of its two rows.
INSTANTIATE_TEST_SUITE_P(Cases, ScaledPixels,
                         testing::Values(ScaleCase{"WholeViewAtOne", 1, 0, 0, 20, 12, 20, 12},
                                         ScaleCase{"WholeViewAtTwo", 2, 0, 0, 20, 12, 40, 24},
                                         ScaleCase{"PartAtThree", 3, 4, 5, 7, 3, 60, 36},
                                         ScaleCase{"CutAtTheTargetsEdge", 2, 15, 9, 5, 3, 37, 23},
                                         ScaleCase{"BeyondTheView", 2, -3, -2, 40, 30, 40, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

// What differs from the screen is found in whole tiles: every changed pixel
// lies in a part, and no part holds a tile in which nothing changed.
struct ChangeCase {
    const char* name;
    int scale;
    std::vector<std::pair<int, int>> changed;  // view pixels that differ from the screen
    int parts;  // side by side changed tiles make one part
};

class ChangedParts : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedParts, HoldEveryChangedPixelInTheTilesThatChanged)
{
    const ChangeCase& c = GetParam();
    constexpr int kViewWidth = 100, kViewHeight = 40;
    Pixels view(kViewWidth, kViewHeight);
    Pixels shown(kViewWidth * c.scale, kViewHeight * c.scale);
    // Shown is scaled from the view before any pixel is altered, so the pixels flipped below are
    // the only differences.
    ScalePixels(shown.canvas, view.canvas, 0, 0, kViewWidth, kViewHeight, c.scale);
    // Flips every colour bit and leaves the top byte, so the pixel differs from what is shown
    // whatever its value was.
    for (auto [x, y] : c.changed)
        view.data[std::size_t(y) * kViewWidth + x] ^= 0x00FFFFFFu;
    std::vector<PixelBox> parts;
    FindChangedParts(view.canvas, shown.canvas, c.scale, {0, 0, kViewWidth, kViewHeight}, parts);
    EXPECT_EQ(int(parts.size()), c.parts);
    // Parts are measured in view pixels at every scale, so the changed positions are compared with
    // them unscaled.
    const auto inPart = [&](int x, int y) {
        for (const PixelBox& p : parts)
            if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h)
                return true;
        return false;
    };
    for (auto [x, y] : c.changed)
        EXPECT_TRUE(inPart(x, y)) << "(" << x << ", " << y << ") changed and is in no part";
    for (const PixelBox& p : parts) {
        // Walks the part one tile at a time and compares only the tile row of p.y, as a part joins
        // tiles side by side and not one above another.
        for (int tx = p.x; tx < p.x + p.w; tx += kChangeTileWidth) {
            bool tileChanged = false;
            for (auto [x, y] : c.changed)
                tileChanged |= x / kChangeTileWidth == tx / kChangeTileWidth && y / kChangeTileRows == p.y / kChangeTileRows;
            EXPECT_TRUE(tileChanged) << "the tile at (" << tx << ", " << p.y << ") is put but did not change";
        }
    }
}

// At scale 2 the changes at columns 31 and 32 share a part and (99, 39) has its own, hence 2. At
// scale 3, (0, 0) and (70, 0) stay separate because unchanged tiles lie between them.
INSTANTIATE_TEST_SUITE_P(Cases, ChangedParts,
                         testing::Values(ChangeCase{"NothingAtOne", 1, {}, 0},
                                         ChangeCase{"NothingAtTwo", 2, {}, 0},
                                         ChangeCase{"OnePixelAtTheLastRowOfATile", 1, {{40, 15}}, 1},
                                         ChangeCase{"TilesSideBySideAtTwo", 2, {{31, 3}, {32, 9}, {99, 39}}, 2},
                                         ChangeCase{"TilesApartAtThree", 3, {{0, 0}, {70, 0}, {5, 20}}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });
