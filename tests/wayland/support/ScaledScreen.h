#pragma once
// The program's window as a screen of any scale shows it, whole (1, 2) or not
// (1.5), read in the screen's own pixels: the graph's grid lines, its trace
// and text, the menu bar and the status bar. For the end-to-end tests of every
// compositor; the window's place comes from the compositor, in its logical
// pixels.
#include "Desktop.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace scaled_screen {

// [left, right) x [top, bottom) of the screen's pixels.
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// A window's logical place at the scale, in screen pixels.
ScreenBox OnScreen(const WindowGeometry& window, double scale);

// One grid line across the plot: its first screen row (or column) and width.
struct GridLine {
    int start = 0, width = 0;
};

// The grid of the plot inside the window: its lines along rows, top to
// bottom, and along columns, left to right; a crosshair lying off the grid
// is left out.
struct ScaledGrid {
    std::vector<GridLine> rows;
    std::vector<GridLine> columns;
    // The plot's rows 0 to 255 and columns 0 to 639, as far as its lines tell.
    ScreenBox plot;
};
std::optional<ScaledGrid> FindGrid(const CScreenshot& shot, const ScreenBox& window, double scale);

// Every grid line there (32 along rows, 79 along columns, but one at the
// ends that a crosshair hides or a wider view adds), each of one width,
// spaced within a screen pixel of 8 x scale. A crosshair next to a line
// widens it: look at a grid whose crosshair lies on a line or between them.
::testing::AssertionResult EvenGrid(const ScaledGrid& grid, double scale);

// The trace over the newest columns is one line: every screen column holds
// it (or the crosshair over it), and each column's piece touches the next.
::testing::AssertionResult ContinuousTrace(const CScreenshot& shot, const ScaledGrid& grid, double scale);

// The text's ink in box is not the view's enlarged by 1.5, which repeats one
// screen column (and row) of every three.
::testing::AssertionResult NotEnlargedByOneAndAHalf(const CScreenshot& shot, const ScreenBox& box);

// Every pixel of the box is one of the graph's colours, none a mix that a
// compositor's resampling makes.
::testing::AssertionResult InTheGraphsColours(const CScreenshot& shot, const ScreenBox& box);

// Rows of the plot area that differ between two pictures.
bool PlotDiffers(const CScreenshot& a, const CScreenshot& b, const ScaledGrid& grid);

// The heights, in screen rows, of the light bars along the window's top and
// bottom edges (the menu bar, the status bar): 0 where there is none.
struct BarHeights {
    int menu = 0, status = 0;
};
BarHeights MeasureBars(const CScreenshot& shot, const ScreenBox& window);

// Bars as high as those of scale one, measured, times scale (within a few
// rows: Qt sizes its fonts at the scale).
::testing::AssertionResult BarsScaledFrom(const BarHeights& atOne, const BarHeights& bars, double scale);

}  // namespace scaled_screen
