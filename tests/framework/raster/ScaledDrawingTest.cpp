// A picture's operations drawn anew at a scale that is no whole number: grid
// lines all one device width and evenly spaced, areas tiling without gaps, a
// trace that stays one piece, and masks that cannot be made anew enlarged.
#include "framework/raster/DeferredCanvas_p.h"
#include "framework/raster/PixelScale_p.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Queues drawing in view coordinates on a DeferredCanvas, has ScaleInto write it to a second
// canvas at a fractional scale, and flushes that into a plain pixel buffer. The tests then judge
// the buffer by its pixels: runs of one colour give line widths, spacing and tiling, and a flood
// fill shows whether the trace holds together. Scales are fractions over 120, so 180 means 1.5.
constexpr std::uint32_t kBlack = 0xFF000000u, kGrid = 0xFF404040u, kTrace = 0xFF00FF00u, kInk = 0xFFFFFF00u;
constexpr int kColumns = 160, kRows = 96, kStep = 8;

// The canvas points into data. Moving a Device keeps the vector's buffer and so the pointer, which
// is what lets DrawScaled return one; a copy's canvas would still point at the pixels of the
// original.
struct Device {
    // The starting colour is none of the four drawing colours, so a pixel that nothing painted
    // shows up in the checks.
    Device(int width, int height) : data(std::size_t(width) * std::size_t(height), 0xFF123456u)
    {
        canvas = PixelCanvas{data.data(), width, height, width};
    }
    std::uint32_t At(int x, int y) const { return data[std::size_t(y) * std::size_t(canvas.width) + std::size_t(x)]; }
    std::vector<std::uint32_t> data;
    PixelCanvas canvas;
};

// The view's drawing, as its device context queues it: a background, a grid
// of lines one pixel wide along rows and columns, and a trace of joined lines.
void QueueGraph(DeferredCanvas& d, const std::vector<int>& trace)
{
    // Order matters: the background goes first and the trace last, so the grid can't cut the trace
    // into pieces.
    d.Rectangle(0, 0, kColumns, kRows, kBlack, kBlack);
    for (int y = kStep; y < kRows; y += kStep)
        d.Line(0, y, kColumns, y, kGrid);
    for (int x = kStep; x < kColumns; x += kStep)
        d.Line(x, 0, x, kRows, kGrid);
    // Starts at 1 because each segment joins a point to the one before it. An empty trace, or one
    // of a single point, queues nothing.
    for (std::size_t i = 1; i < trace.size(); ++i)
        d.Line(std::int64_t(i) - 1, trace[i - 1], std::int64_t(i), trace[i], kTrace);
}

Device DrawScaled(const DeferredCanvas& d, const PixelScale& scale)
{
    // At 150/120 the view's 160 x 96 becomes 200 x 120 device pixels.
    Device device(int(scale.Edge(kColumns)), int(scale.Edge(kRows)));
    DeferredCanvas scaled;
    // Only fills the second queue; the pixels are written by Flush. The queue d is const and stays
    // as it was.
    d.ScaleInto(scaled, scale);
    scaled.Flush(device.canvas);
    return device;
}

// Runs of one colour along a device column (or row): their starts and lengths.
struct PixelRunAlong {
    int start, length;
};
std::vector<PixelRunAlong> RunsOf(const Device& d, std::uint32_t colour, int at, bool alongColumn)
{
    std::vector<PixelRunAlong> runs;
    const int n = alongColumn ? d.canvas.height : d.canvas.width;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = alongColumn ? d.At(at, i) : d.At(i, at);
        if (p != colour)
            continue;
        // The pixel extends the last run if that run ends right before it: matches at 3, 4 and 7
        // give {3, 2} and {7, 1}.
        if (!runs.empty() && runs.back().start + runs.back().length == i)
            ++runs.back().length;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

// Wholly grid-coloured device rows (or columns): the grid lines across.
std::vector<PixelRunAlong> GridLines(const Device& d, bool rows)
{
    std::vector<int> full;
    const int n = rows ? d.canvas.height : d.canvas.width, m = rows ? d.canvas.width : d.canvas.height;
    for (int i = 0; i < n; ++i) {
        int grid = 0;
        for (int j = 0; j < m; ++j)
            grid += (rows ? d.At(j, i) : d.At(i, j)) != kBlack;
        // A row between the lines still has grid pixels where the columns cross it, so only a row
        // without any background belongs to a line.
        if (grid == m)
            full.push_back(i);
    }
    // Neighbouring full rows are one thick line: 10, 11, 20, 21 become {10, 2} and {20, 2}, the
    // length being the line's width.
    std::vector<PixelRunAlong> lines;
    for (int i : full) {
        if (!lines.empty() && lines.back().start + lines.back().length == i)
            ++lines.back().length;
        else
            lines.push_back({i, 1});
    }
    return lines;
}

class ScaledGraph : public testing::TestWithParam<std::int64_t> {
protected:
    PixelScale Scale() const { return PixelScale{GetParam(), 120}; }
};

TEST_P(ScaledGraph, GridLinesAreOneWidthEvenlySpacedOverABlackBackground)
{
    DeferredCanvas d;
    // No trace, which would otherwise add a third colour to the final check.
    QueueGraph(d, {});
    const PixelScale scale = Scale();
    const Device device = DrawScaled(d, scale);
    // At 150 this is exactly 10 device pixels, but at 160 it is 10.67. Lines start on whole
    // pixels, so the gaps then have to vary, and the check below allows each to be off by up to
    // one.
    const double spacing = kStep * double(scale.numerator) / double(scale.denominator);
    for (bool rows : {true, false}) {
        const std::vector<PixelRunAlong> lines = GridLines(device, rows);
        // No line is drawn at 0 or at the far edge: 96 / 8 - 1 = 11 rows and 160 / 8 - 1 = 19
        // columns. Lines that vanish or run together change the count.
        ASSERT_EQ(lines.size(), std::size_t((rows ? kRows : kColumns) / kStep - 1)) << (rows ? "rows" : "columns");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].length, scale.LineWidth()) << "line " << i;
            if (i > 0) {
                EXPECT_LE(std::abs(lines[i].start - lines[i - 1].start - spacing), 1.0) << "after line " << i - 1;
            }
        }
    }
    // Between the lines nothing but the background: no pixel left unpainted.
    for (int y = 0; y < device.canvas.height; ++y)
        for (int x = 0; x < device.canvas.width; ++x)
            ASSERT_TRUE(device.At(x, y) == kBlack || device.At(x, y) == kGrid) << x << ", " << y;
}

TEST_P(ScaledGraph, TheTraceIsOnePieceFromItsFirstColumnToItsLast)
{
    // Flat stretches, a steep jump each way and a slope.
    std::vector<int> trace;
    // Column 40 alone is at 90, between 20 and 5, which gives jumps of 70 down and 85 up. The
    // slope climbs to 83 at column 119 and then drops back to 60. All values stay within the 96
    // rows.
    for (int x = 0; x < kColumns; ++x)
        trace.push_back(x < 40 ? 20 : x < 41 ? 90 : x < 80 ? 5 : x < 120 ? 5 + (x - 80) * 2 : 60);
    DeferredCanvas d;
    QueueGraph(d, trace);
    const Device device = DrawScaled(d, Scale());
    // 8-connected from the first column's trace pixel.
    std::vector<char> seen(device.data.size(), 0);
    std::vector<std::pair<int, int>> todo;
    int total = 0;
    for (int y = 0; y < device.canvas.height; ++y)
        for (int x = 0; x < device.canvas.width; ++x)
            if (device.At(x, y) == kTrace) {
                ++total;
                // The scan goes row by row from the top, so the seed is the leftmost trace pixel
                // of the highest row that has one. Any trace pixel would serve, since a single
                // piece is reached whole from wherever the fill starts.
                if (todo.empty()) {
                    todo.emplace_back(x, y);
                    seen[std::size_t(y) * std::size_t(device.canvas.width) + std::size_t(x)] = 1;
                }
            }
    ASSERT_FALSE(todo.empty()) << "no trace at all";
    int reached = 0, right = 0;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        ++reached;
        right = std::max(right, x);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= device.canvas.width || ny >= device.canvas.height)
                    continue;
                char& s = seen[std::size_t(ny) * std::size_t(device.canvas.width) + std::size_t(nx)];
                if (!s && device.At(nx, ny) == kTrace) {
                    // Marked when put on the list, not when taken off, so a pixel with several
                    // trace neighbours is listed once and reached can't exceed total.
                    s = 1;
                    todo.emplace_back(nx, ny);
                }
            }
    }
    EXPECT_EQ(reached, total) << "the trace falls apart";
    // The last segment joins columns 158 and 159. Asking only for the start of 158 leaves open
    // whether a line paints its end point.
    EXPECT_GE(right, Scale().LineStart(kColumns - 2)) << "the trace stops short";
}

// 1.25, 1.33, 1.5, 1.75 and 2.5 in 120ths, as Wayland gives them.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledGraph, testing::Values(150, 160, 180, 210, 300));

TEST(ScaledDrawing, AreasSideBySideTileWithoutGapsOrOverlaps)
{
    DeferredCanvas d;
    // Ten fills sharing edges, x odd and even by turns, so neighbours differ in colour and each
    // shows as a run of its own.
    for (int x = 0; x < 30; x += 3)
        d.Fill(x, 0, x + 3, 7, x % 2 ? kInk : kGrid);
    const PixelScale scale{180, 120};
    // 45 pixels wide. Edges 0, 3, 6, 9 fall on 0, 4.5, 9, 13.5 and round to 0, 5, 9, 14, hence
    // widths of 5 and 4 by turns.
    Device device(int(scale.Edge(30)), int(scale.Edge(7)));
    DeferredCanvas scaled;
    d.ScaleInto(scaled, scale);
    scaled.Flush(device.canvas);
    const std::vector<PixelRunAlong> ink = RunsOf(device, kInk, 3, false), grid = RunsOf(device, kGrid, 3, false);
    ASSERT_EQ(ink.size() + grid.size(), 10u);
    int covered = 0;
    for (const auto& runs : {ink, grid})
        for (const PixelRunAlong& r : runs) {
            covered += r.length;
            EXPECT_TRUE(r.length == 4 || r.length == 5) << "a fill 3 wide at 1.5";
        }
    // Together with the count of ten, this shows that no pixel of the row is left between two
    // fills.
    EXPECT_EQ(covered, device.canvas.width);
}

TEST(ScaledDrawing, AMaskThatCannotBeMadeAnewIsEnlargedOverItsArea)
{
    const std::uint8_t mask[] = {1, 0, 1, 0, 1, 0};  // 3 x 2
    DeferredCanvas d;
    d.Fill(0, 0, 8, 4, kBlack);
    // Only the coverage bytes are passed, with nothing to render the shape again from, so its
    // pixels have to be stretched.
    d.Mask(2, 1, mask, 3, 2, kInk);
    const PixelScale scale{180, 120};
    Device device(int(scale.Edge(8)), int(scale.Edge(4)));
    DeferredCanvas scaled;
    d.ScaleInto(scaled, scale);
    scaled.Flush(device.canvas);
    // View columns 2, 3, 4 land on device columns [3, 5), [5, 6), [6, 8); rows 1, 2 on [2, 3), [3, 5).
    for (int y = 0; y < device.canvas.height; ++y)
        for (int x = 0; x < device.canvas.width; ++x) {
            // Edges 2, 3, 4, 5 times 1.5 round to 3, 5, 6, 8, so equal mask pixels come out 2, 1
            // and 2 wide. Mask row 1 0 1 fills device row 2, and row 0 1 0 fills rows 3 and 4 at
            // column 5. Where the mask is 0 the black fill must show.
            const bool ink = (y == 2 && ((x >= 3 && x < 5) || (x >= 6 && x < 8))) || (y >= 3 && y < 5 && x == 5);
            EXPECT_EQ(device.At(x, y), ink ? kInk : kBlack) << x << ", " << y;
        }
}

}  // namespace
