#pragma once

#include "GraphPicture.h"

#include <algorithm>
#include <optional>

// Conditions on the graph as a user reads them.
namespace graph_checks {

// The last column a flat trace reaches: a line leaves its end point unpainted.
inline constexpr int kLastFlatColumn = graph::kColumns - 2;
// The first of the newest columns: the last second of samples at 100 a second.
inline constexpr int kNewestColumns = 540;
// How long a trace may take to show after sampling starts, on a busy machine.
inline constexpr int kTraceTimeoutMs = 8000;

// The newest columns from firstColumn on draw the trace on one row only
// (where the horizontal crosshair lies on that row it covers the trace).
inline bool FlatTrace(const CGraphPicture& picture, int firstColumn, int row)
{
    for (int x = firstColumn; x <= kLastFlatColumn; ++x) {
        const std::vector<int> rows = picture.RowsOf(x, graph::kTrace);
        const Rgb onRow = picture.At(x, row);
        if (std::any_of(rows.begin(), rows.end(), [row](int y) { return y != row; }))
            return false;
        if (!(onRow == graph::kTrace || onRow == graph::kCrosshair))
            return false;
    }
    return true;
}

// The row of a flat trace in the newest columns, whatever its level.
inline std::optional<int> FlatTraceRow(const CGraphPicture& picture, int firstColumn)
{
    std::vector<int> rows = picture.RowsOf(kLastFlatColumn, graph::kTrace);
    if (rows.empty())  // the horizontal crosshair may lie on the line and cover it
        rows = picture.RowsOf(kLastFlatColumn, graph::kCrosshair);
    if (rows.size() != 1 || !FlatTrace(picture, firstColumn, rows.front()))
        return std::nullopt;
    return rows.front();
}

// The simulated board's channel 0, a sine of 128 +- 100, fills rows 28 to
// 228 in the columns from firstColumn on.
inline bool SineOfChannelZero(const CGraphPicture& picture, int firstColumn)
{
    int top = graph::kBottomRow, bottom = 0;
    for (int x = firstColumn; x < graph::kColumns; ++x) {
        for (int y : picture.RowsOf(x, graph::kTrace)) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return top >= 27 && bottom <= 229 && bottom - top >= 100;
}

// Connected, as the connection line no longer shows what it showed before,
// and the newest columns plot channel 0.
inline bool PlotsChannelZeroConnected(const CGraphPicture& picture, const std::vector<Rgb>& notConnected)
{
    return picture.Pixels(kConnectionLine) != notConnected && SineOfChannelZero(picture, kNewestColumns);
}

inline bool CrosshairOnlyAt(const CGraphPicture& picture, int column)
{
    return picture.FullHeightColumns(graph::kCrosshair) == std::vector<int>{column};
}

inline bool PlotDiffers(const CGraphPicture& a, const CGraphPicture& b)
{
    return a.Pixels(kPlotArea) != b.Pixels(kPlotArea);
}

inline bool ShowsText(const CGraphPicture& picture, const ViewRect& line)
{
    return picture.Count(line, graph::kText) > 0;
}

// The plot and the status lines below it.
inline constexpr ViewRect kGraphArea{0, 0, graph::kColumns, kChannelLine.bottom};

// Where a line lies under the steep joins of the first ramps, the join covers
// half of it; a picture of half the view's size shows half of a line at most.
inline constexpr int kGridShownShare = 40;  // per cent

// The grid's colour, or the crosshair's over a grid line.
inline int GridShown(const CGraphPicture& picture, const ViewRect& line)
{
    return picture.Count(line, graph::kGrid) + picture.Count(line, graph::kCrosshair);
}

// Every grid line of the view is there, across the whole view, in whole
// blocks on a scaled screen.
inline bool WholeGrid(const CGraphPicture& picture)
{
    using namespace graph;
    for (int y = kCell; y <= kBottomRow; y += kCell) {
        if (GridShown(picture, {0, y, kColumns, y + 1}) * 100 < kColumns * kGridShownShare)
            return false;
    }
    for (int x = kCell; x < kColumns; x += kCell) {
        if (GridShown(picture, {x, 0, x + 1, kBottomRow}) * 100 < kBottomRow * kGridShownShare)
            return false;
    }
    return true;
}

}  // namespace graph_checks
