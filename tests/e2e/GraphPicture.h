#pragma once

#include "Screenshot.h"
#include "Desktop.h"
#include "view/PlotLook.h"

#include <optional>
#include <vector>

// The colours the graph is drawn in.
namespace graph {
constexpr Rgb RgbOf(plot::Colour colour) { return Rgb{colour.red, colour.green, colour.blue}; }
inline constexpr Rgb kBlack = RgbOf(plot::kBackground);
inline constexpr Rgb kGrid = RgbOf(plot::kGrid);
inline constexpr Rgb kTrace = RgbOf(plot::kTrace);
inline constexpr Rgb kCrosshair = RgbOf(plot::kCrosshair);
inline constexpr Rgb kText = RgbOf(plot::kText);
inline constexpr int kColumns = plot::kColumns;
inline constexpr int kBottomRow = plot::kBottomRow;  // the row of a Sample of 0
inline constexpr int kCell = plot::kGridStep;
}  // namespace graph

struct ScreenPoint {
    int x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Where the view's client area starts on the screen: found from the grid
// itself, so neither the menu bar's height nor the font matters. On a screen
// of scale s each of the view's pixels is an s x s block.
std::optional<ScreenPoint> FindPlotOrigin(const CScreenshot& shot, const WindowGeometry& window, int scale = 1);

// A rectangle of the view, in view coordinates: columns [left, right), rows [top, bottom).
struct ViewRect {
    int left, top, right, bottom;
};

// What a view pixel shows whose block on a scaled screen is not of one colour:
// no colour of the graph.
inline constexpr Rgb kMixedBlock{1, 2, 3};

// One screenshot read in the view's coordinates.
class CGraphPicture {
public:
    CGraphPicture(CScreenshot shot, ScreenPoint origin, int scale = 1)
        : m_shot(std::move(shot)), m_origin(origin), m_scale(scale)
    {
    }

    // The colour of the view's pixel (x, y): of its whole block, or kMixedBlock.
    Rgb At(int x, int y) const;
    int Count(const ViewRect& area, Rgb colour) const;
    // The rows of one column that show the trace colour.
    std::vector<int> RowsOf(int column, Rgb colour) const;
    // The columns of the plot (rows 0 to 255) painted in the colour from top to bottom.
    std::vector<int> FullHeightColumns(Rgb colour) const;
    // The pixels of an area, row by row, to compare two pictures.
    std::vector<Rgb> Pixels(const ViewRect& area) const;
    const CScreenshot& screenshot() const { return m_shot; }

private:
    CScreenshot m_shot;
    ScreenPoint m_origin;
    int m_scale;
};

// The area of the plot that the trace can reach (rows 0 to 255, all columns).
inline constexpr ViewRect kPlotArea{0, 0, graph::kColumns, graph::kBottomRow};
// Where "Not Connected" / "Connected !" and "Channel - n" are drawn; the
// boxes are cut at the next line so that one never includes the other.
inline constexpr ViewRect kConnectionLine{8, plot::kConnectionLineTop, 208, plot::kChannelLineTop};
inline constexpr ViewRect kChannelLine{8, 280, 208, 294};
