/*
 * Fills pixel rectangles and builds bordered ones out of such fills. DrawRectangle hands the runs
 * of RectangleRuns, in their order, to FillPixels. Each run is clipped to the canvas on its own,
 * so a side lying beyond an edge is left out rather than drawn along that edge.
 */
#include "framework/raster/PixelCanvas_p.h"

#include "framework/raster/PixelSpan_p.h"
#include "framework/raster/RowStores_p.h"

void FillPixels(const PixelCanvas& c, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom, std::uint32_t pixel)
{
    const PixelSpan cols = ClipSpan(left, right, c.width);
    const PixelSpan rows = ClipSpan(top, bottom, c.height);
    if (cols.IsEmpty() || rows.IsEmpty())
        return;
    const std::int64_t n = cols.end - cols.begin;
    if (n == 1) {  // a vertical line: one store a row
        std::uint32_t* p = c.Row(rows.begin) + cols.begin;
        for (std::int64_t y = rows.begin; y < rows.end; ++y, p += c.stride)
            *p = pixel;
        return;
    }
    // Bottom-up, so that the top rows, where drawing usually goes on, are the
    // ones still in the cache afterwards.
    const RowStores& stores = RowStoresInUse();
    // y has to be signed: after row 0 it becomes -1, which ends the loop.
    for (std::int64_t y = rows.end - 1; y >= rows.begin; --y)
        stores.fill(c.Row(y) + cols.begin, n, pixel);
}

std::array<PixelRun, 5> RectangleRuns(std::int64_t left, std::int64_t top, std::int64_t right,
                                      std::int64_t bottom, std::uint32_t brush, std::uint32_t pen)
{
    // The sides overlap at the corners, where all of them store pen. For 0, 0, 4, 3 the inside is
    // columns 1..2 of row 1; at width 1 its right falls below its left, so only the sides paint.
    return {{{left + 1, top + 1, right - 1, bottom - 1, brush},
             {left, top, right, top + 1, pen},
             {left, bottom - 1, right, bottom, pen},
             {left, top, left + 1, bottom, pen},
             {right - 1, top, right, bottom, pen}}};
}

void DrawRectangle(const PixelCanvas& c, std::int64_t left, std::int64_t top, std::int64_t right,
                   std::int64_t bottom, std::uint32_t brush, std::uint32_t pen)
{
    for (const PixelRun& run : RectangleRuns(left, top, right, bottom, brush, pen))
        FillPixels(c, run.left, run.top, run.right, run.bottom, run.pixel);
}
