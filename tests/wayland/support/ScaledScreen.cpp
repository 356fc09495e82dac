#include "ScaledScreen.h"

#include "GraphPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace scaled_screen {

namespace {

// A grid line covers most of the plot's width or height, crossed by the
// trace and the crosshair.
constexpr int kLineShare = 40;  // per cent
// The lines the view draws: rows 8 to 256 and columns 8 to 632.
constexpr int kRowLines = graph::kBottomRow / graph::kCell;
constexpr int kColumnLines = graph::kColumns / graph::kCell - 1;
// Lines the trace may hide whole, where it runs along or down one.
constexpr std::size_t kHiddenLinesAtMost = 3;
// A bar's row is mostly of the window's light colour.
constexpr int kLight = 200;
constexpr int kLightShare = 70;  // per cent
// Bars measured at a scale may differ from those at one times the scale by so
// many rows.
constexpr int kBarRowsTolerance = 3;
// The columns whose trace is looked at: right of the crosshair's text at the
// pointer's usual place, left of the line's unpainted end.
constexpr int kTraceFirstColumn = 160;
constexpr int kTraceLastColumn = graph::kColumns - 8;

bool Light(Rgb c)
{
    return c.r >= kLight && c.g >= kLight && c.b >= kLight;
}

struct Counted {
    int start, width;
    int grid, crosshair, trace;  // pixels of each along the run
    GridLine clean;  // the line where nothing lies over it: the most common across its length
};

// Across the run at each place along it, the grid's pixels that meet the
// run, where the background lies on both sides; the start and width seen
// most often, or the run with width 0 where the trace hides all of it.
GridLine CleanLine(const CScreenshot& shot, const Counted& run, bool alongRows, int crossFirst, int crossEnd)
{
    std::map<std::pair<int, int>, int> seen;
    for (int j = crossFirst; j < crossEnd; ++j) {
        const auto grid = [&](int i) { return (alongRows ? shot.Pixel(j, i) : shot.Pixel(i, j)) == graph::kGrid; };
        int first = -1;
        for (int i = run.start; i < run.start + run.width && first < 0; ++i)
            if (grid(i))
                first = i;
        if (first < 0)
            continue;
        int last = first;
        while (grid(first - 1))
            --first;
        while (grid(last + 1))
            ++last;
        const auto background = [&](int i) {
            return (alongRows ? shot.Pixel(j, i) : shot.Pixel(i, j)) == graph::kBlack;
        };
        if (background(first - 1) && background(last + 1))
            ++seen[{first, last - first + 1}];
    }
    GridLine best{run.start, 0};
    int most = 0;
    for (const auto& [line, count] : seen)
        if (count > most)
            most = count, best = {line.first, line.second};
    return best;
}

// Runs of rows (or columns) of the window where grid, crosshair and trace
// together cover at least kLineShare of length: the trace and the crosshair
// are drawn over the grid, and may hide a line's whole length.
std::vector<Counted> LineRuns(const CScreenshot& shot, const ScreenBox& w, bool alongRows, int length)
{
    std::vector<Counted> runs;
    const int first = alongRows ? w.top : w.left, end = alongRows ? w.bottom : w.right;
    const int crossFirst = alongRows ? w.left : w.top, crossEnd = alongRows ? w.right : w.bottom;
    for (int i = first; i < end; ++i) {
        int grid = 0, crosshair = 0, trace = 0;
        for (int j = crossFirst; j < crossEnd; ++j) {
            const Rgb p = alongRows ? shot.Pixel(j, i) : shot.Pixel(i, j);
            grid += p == graph::kGrid;
            crosshair += p == graph::kCrosshair;
            trace += p == graph::kTrace;
        }
        if ((grid + crosshair + trace) * 100 < length * kLineShare)
            continue;
        if (!runs.empty() && runs.back().start + runs.back().width == i) {
            ++runs.back().width;
            runs.back().grid += grid;
            runs.back().crosshair += crosshair;
            runs.back().trace += trace;
        } else {
            runs.push_back({i, 1, grid, crosshair, trace, {}});
        }
    }
    for (Counted& run : runs)
        run.clean = CleanLine(shot, run, alongRows, crossFirst, crossEnd);
    return runs;
}

// The grid's lines: a run with little of the grid's colour (the trace
// along a row or down a column) is no line; one mostly of the crosshair's
// colour stands for the line it covers where it lies on the spacing of the
// lines on both sides, else it is the crosshair alone (at an end it is taken
// for that).
std::vector<GridLine> GridLines(const std::vector<Counted>& runs, double spacing, int length)
{
    std::vector<GridLine> lines;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Counted& r = runs[i];
        if (r.trace > r.grid && r.grid * 100 < length * r.width * kLineShare / 4)
            continue;
        if (r.crosshair > r.grid) {
            const auto onSpacing = [&](std::size_t other) {
                return std::abs(std::abs(runs[other].start - r.start) - spacing) <= 1.5;
            };
            const bool onGrid = i > 0 && onSpacing(i - 1) && i + 1 < runs.size() && onSpacing(i + 1);
            if (!onGrid)
                continue;
        }
        lines.push_back(r.crosshair > r.grid ? GridLine{r.start, r.width} : r.clean);
    }
    return lines;
}

}  // namespace

ScreenBox OnScreen(const WindowGeometry& window, double scale)
{
    return {int(std::lround(window.x * scale)), int(std::lround(window.y * scale)),
            int(std::lround((window.x + window.width) * scale)), int(std::lround((window.y + window.height) * scale))};
}

std::optional<ScaledGrid> FindGrid(const CScreenshot& shot, const ScreenBox& window, double scale)
{
    const double spacing = graph::kCell * scale;
    ScaledGrid grid;
    const int rowLength = int(graph::kColumns * scale), columnLength = int(graph::kBottomRow * scale);
    grid.rows = GridLines(LineRuns(shot, window, true, rowLength), spacing, rowLength);
    grid.columns = GridLines(LineRuns(shot, window, false, columnLength), spacing, columnLength);
    if (grid.rows.size() < 2 || grid.columns.size() < 2)
        return std::nullopt;
    // The first lines lie one cell in.
    const int cell = int(std::lround(spacing));
    grid.plot = {grid.columns.front().start - cell, grid.rows.front().start - cell,
                 grid.columns.front().start - cell + int(std::lround(graph::kColumns * scale)),
                 grid.rows.back().start};
    return grid;
}

::testing::AssertionResult EvenGrid(const ScaledGrid& grid, double scale)
{
    const double spacing = graph::kCell * scale;
    for (const bool alongRows : {true, false}) {
        const std::vector<GridLine>& lines = alongRows ? grid.rows : grid.columns;
        const char* what = alongRows ? "rows" : "columns";
        // A crosshair over the last line hides it; a view wider than the
        // plot shows one line more along columns.
        const std::size_t expected = alongRows ? kRowLines : kColumnLines;
        if (lines.size() + 1 < expected || lines.size() > expected + 1)
            return ::testing::AssertionFailure() << lines.size() << " grid lines along " << what << ", not "
                                                 << expected;
        std::map<int, int> widths;
        std::size_t hidden = 0;
        for (const GridLine& line : lines) {
            widths[line.width] += line.width > 0;
            hidden += line.width == 0;
        }
        if (hidden > kHiddenLinesAtMost)
            return ::testing::AssertionFailure() << hidden << " grid lines along " << what
                                                 << " show no edge against the background anywhere";
        const int usual = std::max_element(widths.begin(), widths.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].width != usual && lines[i].width != 0)  // 0: the trace hides all of it
                return ::testing::AssertionFailure() << "grid line " << i << " along " << what << " at "
                                                     << lines[i].start << " is " << lines[i].width
                                                     << " pixels wide, most " << usual;
            if (i > 0 && std::abs(lines[i].start - lines[i - 1].start - spacing) > 1.0)
                return ::testing::AssertionFailure() << "grid lines along " << what << " at " << lines[i - 1].start
                                                     << " and " << lines[i].start << " are not " << spacing << " apart";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ContinuousTrace(const CScreenshot& shot, const ScaledGrid& grid, double scale)
{
    const int first = grid.plot.left + int(std::lround(kTraceFirstColumn * scale));
    const int last = grid.plot.left + int(std::lround(kTraceLastColumn * scale));
    int previousTop = -1, previousBottom = -1;
    bool previousCrossed = false;
    for (int x = first; x <= last; ++x) {
        int top = -1, bottom = -1;
        bool crossed = false;
        for (int y = grid.plot.top; y < grid.plot.bottom; ++y) {
            const Rgb p = shot.Pixel(x, y);
            crossed = crossed || p == graph::kCrosshair;
            if (p != graph::kTrace)
                continue;
            if (top < 0)
                top = y;
            bottom = y;
        }
        if (top < 0 && !crossed)
            return ::testing::AssertionFailure() << "no trace in screen column " << x;
        const bool touches = top < 0 || previousTop < 0 || (top <= previousBottom + 1 && bottom >= previousTop - 1);
        if (!touches && !crossed && !previousCrossed)
            return ::testing::AssertionFailure() << "the trace breaks between screen columns " << x - 1 << " ("
                                                 << previousTop << " to " << previousBottom << ") and " << x << " ("
                                                 << top << " to " << bottom << ")";
        previousTop = top, previousBottom = bottom, previousCrossed = crossed;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NotEnlargedByOneAndAHalf(const CScreenshot& shot, const ScreenBox& box)
{
    const auto ink = [&](int x, int y) { return shot.Pixel(x, y) == graph::kText; };
    int inked = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            inked += ink(x, y);
    if (inked == 0)
        return ::testing::AssertionFailure() << "no text in the box";
    // An enlargement fills two screen columns from each even view column: at
    // one of three phases every column equals the next.
    for (const bool alongRows : {false, true}) {
        for (int phase = 0; phase < 3; ++phase) {
            bool repeats = true;
            const int first = alongRows ? box.top : box.left, end = alongRows ? box.bottom : box.right;
            for (int i = first + phase; repeats && i + 1 < end; i += 3) {
                for (int j = alongRows ? box.left : box.top; repeats && j < (alongRows ? box.right : box.bottom); ++j)
                    repeats = alongRows ? ink(j, i) == ink(j, i + 1) : ink(i, j) == ink(i + 1, j);
            }
            if (repeats)
                return ::testing::AssertionFailure() << "the text repeats every third screen "
                                                     << (alongRows ? "row" : "column") << ": enlarged from scale 1";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult InTheGraphsColours(const CScreenshot& shot, const ScreenBox& box)
{
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const Rgb p = shot.Pixel(x, y);
            if (!(p == graph::kBlack || p == graph::kGrid || p == graph::kTrace || p == graph::kCrosshair ||
                  p == graph::kText))
                return ::testing::AssertionFailure()
                       << "screen pixel " << x << ", " << y << " is (" << int(p.r) << ", " << int(p.g) << ", "
                       << int(p.b) << "), no colour of the graph: the picture was resampled";
        }
    }
    return ::testing::AssertionSuccess();
}

bool PlotDiffers(const CScreenshot& a, const CScreenshot& b, const ScaledGrid& grid)
{
    for (int y = grid.plot.top; y < grid.plot.bottom; ++y)
        for (int x = grid.plot.left; x < grid.plot.right; ++x)
            if (!(a.Pixel(x, y) == b.Pixel(x, y)))
                return true;
    return false;
}

BarHeights MeasureBars(const CScreenshot& shot, const ScreenBox& window)
{
    const auto lightRow = [&](int y) {
        int light = 0;
        for (int x = window.left; x < window.right; ++x)
            light += Light(shot.Pixel(x, y));
        return light * 100 >= (window.right - window.left) * kLightShare;
    };
    BarHeights bars;
    while (window.top + bars.menu < window.bottom && lightRow(window.top + bars.menu))
        ++bars.menu;
    while (window.bottom - 1 - bars.status > window.top + bars.menu && lightRow(window.bottom - 1 - bars.status))
        ++bars.status;
    return bars;
}

::testing::AssertionResult BarsScaledFrom(const BarHeights& atOne, const BarHeights& bars, double scale)
{
    const auto near = [&](int one, int scaled) { return std::abs(scaled - one * scale) <= kBarRowsTolerance; };
    if (atOne.menu == 0 || atOne.status == 0)
        return ::testing::AssertionFailure() << "no bars at scale 1 (menu " << atOne.menu << ", status "
                                             << atOne.status << " rows)";
    if (!near(atOne.menu, bars.menu) || !near(atOne.status, bars.status))
        return ::testing::AssertionFailure() << "at scale " << scale << " the menu bar is " << bars.menu
                                             << " rows and the status bar " << bars.status << ", against "
                                             << atOne.menu << " and " << atOne.status << " at scale 1";
    return ::testing::AssertionSuccess();
}

}  // namespace scaled_screen
