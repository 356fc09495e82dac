#include "framework/PixelCanvas.h"

#include <algorithm>
#include <cstring>

namespace {

struct Span {
    std::int64_t begin;
    std::int64_t end;  // one past the last
    bool IsEmpty() const { return begin >= end; }
};

// Four pixels a store once the row is 16-byte aligned; the compiler makes
// plain SSE2 stores of these on any x86-64.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

void FillRow(std::uint32_t* row, std::int64_t n, std::uint32_t pixel)
{
    std::int64_t i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(row + i) & 15) != 0; ++i)
        row[i] = pixel;
    const Pixels4 four = {pixel, pixel, pixel, pixel};
    for (; i + 16 <= n; i += 16) {
        auto* out = reinterpret_cast<Pixels4*>(row + i);
        out[0] = four;
        out[1] = four;
        out[2] = four;
        out[3] = four;
    }
    for (; i < n; ++i)
        row[i] = pixel;
}

Span ClipSpan(std::int64_t begin, std::int64_t end, int size)
{
    return {std::max<std::int64_t>(begin, 0), std::min<std::int64_t>(end, size)};
}

// The steps k of a line, 0 <= k < n, whose coordinate start + dir * k lies in 0..size-1.
Span StepsInside(std::int64_t start, int dir, std::int64_t n, int size)
{
    Span s = dir > 0 ? Span{-start, size - start} : Span{start - size + 1, start + 1};
    return {std::max<std::int64_t>(s.begin, 0), std::min(s.end, n)};
}

void DrawHorizontal(const PixelCanvas& c, std::int64_t y, std::int64_t x0, std::int64_t x1,
                    std::uint32_t pixel)
{
    if (x1 > x0)
        FillPixels(c, x0, y, x1, y + 1, pixel);
    else
        FillPixels(c, x1 + 1, y, x0 + 1, y + 1, pixel);
}

void DrawVertical(const PixelCanvas& c, std::int64_t x, std::int64_t y0, std::int64_t y1,
                  std::uint32_t pixel)
{
    if (y1 > y0)
        FillPixels(c, x, y0, x + 1, y1, pixel);
    else
        FillPixels(c, x, y1 + 1, x + 1, y0 + 1, pixel);
}

// Step k of a line with n steps along its major axis and m along its minor one moves
// round(k * m / n) along the minor axis, halves away from the start: Bresenham's
// choice, computed directly so that a clipped line can start anywhere.
void DrawSlanted(const PixelCanvas& c, std::int64_t x0, std::int64_t y0, std::int64_t dx,
                 std::int64_t dy, std::uint32_t pixel)
{
    const int sx = dx > 0 ? 1 : -1;
    const int sy = dy > 0 ? 1 : -1;
    const std::int64_t adx = dx * sx;
    const std::int64_t ady = dy * sy;
    const bool xMajor = adx >= ady;
    const std::int64_t n = xMajor ? adx : ady;
    const std::int64_t m = xMajor ? ady : adx;
    const Span steps = xMajor ? StepsInside(x0, sx, n, c.width) : StepsInside(y0, sy, n, c.height);
    if (steps.IsEmpty())
        return;
    std::int64_t minor = 0;
    std::int64_t remainder = n;
    if (steps.begin > 0) {  // clipped at the start: its products can pass 64 bits
        const unsigned __int128 numerator = (unsigned __int128)(2 * steps.begin) * (unsigned __int128)m + n;
        minor = std::int64_t(numerator / (2 * n));
        remainder = std::int64_t(numerator % (2 * n));
    }
    for (std::int64_t k = steps.begin; k < steps.end; ++k) {
        const std::int64_t x = xMajor ? x0 + sx * k : x0 + sx * minor;
        const std::int64_t y = xMajor ? y0 + sy * minor : y0 + sy * k;
        if (x >= 0 && x < c.width && y >= 0 && y < c.height)
            c.Row(y)[x] = pixel;
        remainder += 2 * m;
        if (remainder >= 2 * n) {
            remainder -= 2 * n;
            ++minor;
        }
    }
}

}  // namespace

void FillPixels(const PixelCanvas& c, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom, std::uint32_t pixel)
{
    const Span cols = ClipSpan(left, right, c.width);
    const Span rows = ClipSpan(top, bottom, c.height);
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
    for (std::int64_t y = rows.end - 1; y >= rows.begin; --y)
        FillRow(c.Row(y) + cols.begin, n, pixel);
}

void DrawLineExcludingEnd(const PixelCanvas& c, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                          std::int64_t y1, std::uint32_t pixel)
{
    if (x0 == x1 && y0 == y1)
        return;
    if (y0 == y1)
        DrawHorizontal(c, y0, x0, x1, pixel);
    else if (x0 == x1)
        DrawVertical(c, x0, y0, y1, pixel);
    else
        DrawSlanted(c, x0, y0, x1 - x0, y1 - y0, pixel);
}

void CopyPixels(const PixelCanvas& dst, std::int64_t x, std::int64_t y, std::int64_t w,
                std::int64_t h, const PixelCanvas& src, std::int64_t xSrc, std::int64_t ySrc)
{
    // Trim the rectangle until it lies inside both bitmaps.
    const std::int64_t skipX = std::max({std::int64_t(0), -x, -xSrc});
    const std::int64_t skipY = std::max({std::int64_t(0), -y, -ySrc});
    x += skipX, xSrc += skipX, w -= skipX;
    y += skipY, ySrc += skipY, h -= skipY;
    w = std::min({w, dst.width - x, src.width - xSrc});
    h = std::min({h, dst.height - y, src.height - ySrc});
    if (w <= 0 || h <= 0)
        return;
    const std::size_t bytes = std::size_t(w) * sizeof(std::uint32_t);
    // Within one bitmap, copy bottom-up when the target lies below the source.
    const bool upwards = dst.bits == src.bits && y > ySrc;
    for (std::int64_t i = 0; i < h; ++i) {
        const std::int64_t row = upwards ? h - 1 - i : i;
        std::memmove(dst.Row(y + row) + x, src.Row(ySrc + row) + xSrc, bytes);
    }
}

void PaintMask(const PixelCanvas& c, std::int64_t x, std::int64_t y, const std::uint8_t* mask,
               int maskWidth, int maskHeight, std::uint32_t pixel)
{
    const Span cols = ClipSpan(x, x + maskWidth, c.width);
    const Span rows = ClipSpan(y, y + maskHeight, c.height);
    if (cols.IsEmpty() || rows.IsEmpty())
        return;
    for (std::int64_t row = rows.begin; row < rows.end; ++row) {
        const std::uint8_t* coverage = mask + (row - y) * maskWidth + (cols.begin - x);
        std::uint32_t* out = c.Row(row) + cols.begin;
        for (std::int64_t i = 0, n = cols.end - cols.begin; i < n; ++i)
            if (coverage[i])
                out[i] = pixel;
    }
}
