#include "GraphPicture.h"

namespace {

constexpr int kSearchLeft = 8;     // how far the view may sit left or right of the window's corner
constexpr int kSearchDown = 160;   // room for a menu bar of any font size
constexpr double kGridShare = 0.85;  // the trace and the crosshair cover some of the grid

// How many probes in the middle of the grid's cell edges show the grid colour
// if the view's corner lies at (ox, oy). A wrong corner loses whole lines of
// probes at the plot's edges (no line at x = 0 or y = 0, none past y = 256).
int GridScore(const CScreenshot& shot, int ox, int oy, int s, int& probes)
{
    using namespace graph;
    int hits = 0;
    probes = 0;
    for (int line = 1; line < kColumns / kCell; ++line) {
        for (int cell = 0; cell < kBottomRow / kCell; ++cell, ++probes)
            hits += shot.Pixel(ox + line * kCell * s, oy + (cell * kCell + kCell / 2) * s) == kGrid;
    }
    for (int line = 1; line <= kBottomRow / kCell; ++line) {
        for (int cell = 0; cell < kColumns / kCell - 1; ++cell, ++probes)
            hits += shot.Pixel(ox + (cell * kCell + kCell / 2) * s, oy + line * kCell * s) == kGrid;
    }
    // A corner half a cell right and up (or left and down) puts each probe
    // above on a line of the other direction and scores as well; there the
    // cells' middles are the lines' crossings, where the true corner has none.
    for (int row = 0; row < kBottomRow / kCell; ++row) {
        for (int column = 0; column < kColumns / kCell; ++column)
            hits -= shot.Pixel(ox + (column * kCell + kCell / 2) * s, oy + (row * kCell + kCell / 2) * s) == kGrid;
    }
    return hits;
}

}  // namespace

std::optional<ScreenPoint> FindPlotOrigin(const CScreenshot& shot, const WindowGeometry& window, int scale)
{
    int best = -1;
    int probes = 0;
    ScreenPoint bestPoint;
    for (int oy = window.y; oy <= window.y + kSearchDown * scale; ++oy) {
        for (int ox = window.x - kSearchLeft * scale; ox <= window.x + kSearchLeft * scale; ++ox) {
            const int score = GridScore(shot, ox, oy, scale, probes);
            if (score > best) {
                best = score;
                bestPoint = {ox, oy};
            }
        }
    }
    if (best < kGridShare * probes)
        return std::nullopt;
    return bestPoint;
}

Rgb CGraphPicture::At(int x, int y) const
{
    const int left = m_origin.x + x * m_scale;
    const int top = m_origin.y + y * m_scale;
    const Rgb colour = m_shot.Pixel(left, top);
    for (int dy = 0; dy < m_scale; ++dy)
        for (int dx = 0; dx < m_scale; ++dx)
            if (!(m_shot.Pixel(left + dx, top + dy) == colour))
                return kMixedBlock;
    return colour;
}

int CGraphPicture::Count(const ViewRect& area, Rgb colour) const
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += At(x, y) == colour;
    return count;
}

std::vector<int> CGraphPicture::RowsOf(int column, Rgb colour) const
{
    std::vector<int> rows;
    for (int y = 0; y < graph::kBottomRow + 1; ++y)
        if (At(column, y) == colour)
            rows.push_back(y);
    return rows;
}

std::vector<int> CGraphPicture::FullHeightColumns(Rgb colour) const
{
    std::vector<int> columns;
    for (int x = 0; x < graph::kColumns; ++x) {
        bool full = true;
        for (int y = 0; y < graph::kBottomRow && full; ++y)
            full = At(x, y) == colour;
        if (full)
            columns.push_back(x);
    }
    return columns;
}

std::vector<Rgb> CGraphPicture::Pixels(const ViewRect& area) const
{
    std::vector<Rgb> pixels;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            pixels.push_back(At(x, y));
    return pixels;
}
