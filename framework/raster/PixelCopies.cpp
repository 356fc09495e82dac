/*
 * Copies pixel blocks between bitmaps or within one, and enlarges them by a whole factor.
 * CopyPixels has TrimCopy cut the request to both bitmaps, then moves it row by row, minding the
 * row order when source and target are one bitmap. ScalePixels clips twice instead, first in
 * source pixels and then in target pixels, and widens each source row once before repeating it.
 */
#include "framework/raster/PixelCanvas_p.h"

#include "framework/raster/PixelSpan_p.h"
#include "framework/raster/RowStores_p.h"

#include <algorithm>
#include <cstring>

bool TrimCopy(CopyRect& r, const PixelCanvas& dst, const PixelCanvas& src)
{
    // Columns hanging over the left edge of either bitmap are dropped from both, which keeps
    // source and target aligned: x = -5, xSrc = 2, w = 20 becomes x = 0, xSrc = 7, w = 15. A skip
    // larger than w leaves w negative, and the final test then returns false.
    const std::int64_t skipX = std::max({std::int64_t(0), -r.x, -r.xSrc});
    const std::int64_t skipY = std::max({std::int64_t(0), -r.y, -r.ySrc});
    r.x += skipX, r.xSrc += skipX, r.w -= skipX;
    r.y += skipY, r.ySrc += skipY, r.h -= skipY;
    r.w = std::min({r.w, dst.width - r.x, src.width - r.xSrc});
    r.h = std::min({r.h, dst.height - r.y, src.height - r.ySrc});
    return r.w > 0 && r.h > 0;
}

void CopyPixels(const PixelCanvas& dst, std::int64_t x, std::int64_t y, std::int64_t w,
                std::int64_t h, const PixelCanvas& src, std::int64_t xSrc, std::int64_t ySrc)
{
    CopyRect r{x, y, w, h, xSrc, ySrc};
    if (!TrimCopy(r, dst, src))
        return;
    x = r.x, y = r.y, w = r.w, h = r.h, xSrc = r.xSrc, ySrc = r.ySrc;
    if (dst.bits != src.bits) {
        const RowStores& stores = RowStoresInUse();
        for (std::int64_t row = 0; row < h; ++row)
            stores.copy(dst.Row(y + row) + x, src.Row(ySrc + row) + xSrc, w);
        return;
    }
    // Within one bitmap, copy bottom-up when the target lies below the source.
    const std::size_t bytes = std::size_t(w) * sizeof(std::uint32_t);
    // Moving rows 0..2 to 1..3 top-down would overwrite row 1 before it is read. Overlap within a
    // row is left to memmove.
    const bool upwards = y > ySrc;
    for (std::int64_t i = 0; i < h; ++i) {
        const std::int64_t row = upwards ? h - 1 - i : i;
        std::memmove(dst.Row(y + row) + x, src.Row(ySrc + row) + xSrc, bytes);
    }
}

void ScalePixels(const PixelCanvas& dst, const PixelCanvas& src, std::int64_t x, std::int64_t y, std::int64_t w,
                 std::int64_t h, int scale)
{
    if (scale < 1)
        return;
    const PixelSpan cols = ClipSpan(x, x + w, src.width);
    const PixelSpan rows = ClipSpan(y, y + h, src.height);
    // Blocks are cut where dst ends.
    const PixelSpan outCols = ClipSpan(cols.begin * scale, cols.end * scale, dst.width);
    const PixelSpan outRows = ClipSpan(rows.begin * scale, rows.end * scale, dst.height);
    if (outCols.IsEmpty() || outRows.IsEmpty())
        return;
    const std::size_t bytes = std::size_t(outCols.end - outCols.begin) * sizeof(std::uint32_t);
    // Each row is widened once and its copies taken from the widened row.
    for (std::int64_t outRow = outRows.begin; outRow < outRows.end;) {
        const std::uint32_t* in = src.Row(outRow / scale);
        std::uint32_t* first = dst.Row(outRow) + outCols.begin;
        if (scale == 1) {
            std::memcpy(first, in + outCols.begin, bytes);
        } else {
            // Column by column without a division per pixel: the first block
            // may start inside a source pixel, the last may be cut.
            std::int64_t col = outCols.begin;
            const std::uint32_t* pixel = in + col / scale;
            // With scale 4 and col 6, pixel is source column 1 and left is 2: columns 6 and 7
            // finish that block.
            std::int64_t left = scale - col % scale;  // columns left of the current block
            for (std::uint32_t* out = first; col < outCols.end; ++col, ++out) {
                *out = *pixel;
                if (--left == 0) {
                    ++pixel;
                    left = scale;
                }
            }
        }
        // With scale 3 and outRow 4 this is at most 6, so row 5 repeats row 4 before the next
        // source row is read.
        const std::int64_t blockEnd = std::min((outRow / scale + 1) * scale, outRows.end);
        for (++outRow; outRow < blockEnd; ++outRow)
            std::memcpy(dst.Row(outRow) + outCols.begin, first, bytes);
    }
}
