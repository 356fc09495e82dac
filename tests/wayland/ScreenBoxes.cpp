#include "ScreenBoxes.h"

#include <algorithm>

namespace {

constexpr int kLight = 200;
// The view's rows between its edge and the plot's box: above, the plot's
// first cell; below, the status lines (logical pixels, at most scale 3).
constexpr int kViewAbovePlot = 3 * 12;
constexpr int kViewBelowPlot = 3 * 80;

bool Green(Rgb c)
{
    return c.g >= 48 && c.g >= 2 * c.r && c.g >= 2 * c.b;
}

// The run of light rows in column x that starts within gap rows of y, going
// by step (+1 down, -1 up): its first row beyond and its length.
int LightRun(const CScreenshot& shot, int x, int y, int step, int gap, int& first)
{
    int row = y;
    for (int skipped = 0; skipped < gap && shot.Contains(x, row) && !Light(shot.Pixel(x, row)); ++skipped)
        row += step;
    first = row;
    int length = 0;
    for (; shot.Contains(x, row) && Light(shot.Pixel(x, row)); row += step)
        ++length;
    return length;
}

}  // namespace

ScreenBox Changed(const CScreenshot& before, const CScreenshot& after, const ScreenBox& within)
{
    ScreenBox box{within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y) {
        for (int x = within.left; x < within.right; ++x) {
            if (before.Pixel(x, y) == after.Pixel(x, y))
                continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

ScreenBox Changed(const CScreenshot& before, const CScreenshot& after)
{
    return Changed(before, after, {0, 0, after.width(), after.height()});
}

bool Light(Rgb c)
{
    return c.r >= kLight && c.g >= kLight && c.b >= kLight;
}

int LightPixels(const CScreenshot& shot, const ScreenBox& box)
{
    int light = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            light += Light(shot.Pixel(x, y));
    return light;
}

ScreenBox PlotBox(const CScreenshot& shot)
{
    ScreenBox box{shot.width(), shot.height(), 0, 0};
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (Green(shot.Pixel(x, y)))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box;
}

// Down columns across the plot, up to the bars above and down to the status
// bar; in some column no title and no text lies. Across the window along
// the first light row, above any text.
std::optional<FrameOnScreen> FindFrame(const CScreenshot& shot)
{
    constexpr int kColumns = 16;
    FrameOnScreen frame;
    frame.plot = PlotBox(shot);
    if (frame.plot.Empty())
        return std::nullopt;
    int aboveFirst = 0, belowFirst = 0, middle = frame.plot.left;
    for (int column = 1; column < kColumns; ++column) {
        const int x = frame.plot.left + frame.plot.width() * column / kColumns;
        int first = 0;
        if (const int above = LightRun(shot, x, frame.plot.top - 1, -1, kViewAbovePlot, first);
            above > frame.barsAboveHeight) {
            frame.barsAboveHeight = above;
            aboveFirst = first;
            middle = x;
        }
        if (const int below = LightRun(shot, x, frame.plot.bottom, 1, kViewBelowPlot, first);
            below > frame.statusBarHeight) {
            frame.statusBarHeight = below;
            belowFirst = first;
        }
    }
    const int top = frame.barsAboveHeight > 0 ? aboveFirst - frame.barsAboveHeight + 1 : frame.plot.top;
    const int bottom = frame.statusBarHeight > 0 ? belowFirst + frame.statusBarHeight : frame.plot.bottom;
    int left = middle, right = middle;
    while (left > 0 && Light(shot.Pixel(left - 1, top)))
        --left;
    while (right < shot.width() && Light(shot.Pixel(right, top)))
        ++right;
    frame.window = {left, top, right, bottom};
    return frame;
}
