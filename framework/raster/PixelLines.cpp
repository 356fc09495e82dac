#include "framework/raster/PixelCanvas_p.h"

#include "framework/raster/PixelSpan_p.h"

#include <algorithm>

namespace {

// The steps k of a line, 0 <= k < n, whose coordinate start + dir * k lies in 0..size-1.
PixelSpan StepsInside(std::int64_t start, int dir, std::int64_t n, int size)
{
    PixelSpan s = dir > 0 ? PixelSpan{-start, size - start} : PixelSpan{start - size + 1, start + 1};
    return {std::max<std::int64_t>(s.begin, 0), std::min(s.end, n)};
}

// The same steps as DrawSlanted below, for any line wholly inside the canvas,
// as most are: a pointer is stepped and nothing needs checking.
void StepInside(const PixelCanvas& c, std::int64_t x0, std::int64_t y0, std::int64_t dx, std::int64_t dy,
                std::uint32_t pixel)
{
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const std::ptrdiff_t xStep = dx < 0 ? -1 : 1;
    const std::ptrdiff_t yStep = dy < 0 ? -c.stride : c.stride;
    const bool xMajor = adx >= ady;
    const std::int64_t n = xMajor ? adx : ady;
    const std::int64_t m = xMajor ? ady : adx;
    const std::ptrdiff_t majorStep = xMajor ? xStep : yStep;
    const std::ptrdiff_t minorStep = xMajor ? yStep : xStep;
    std::uint32_t* p = c.Row(y0) + x0;
    std::int64_t remainder = n;
    for (std::int64_t k = 0; k < n; ++k, p += majorStep) {
        *p = pixel;
        remainder += 2 * m;
        if (remainder >= 2 * n) {
            remainder -= 2 * n;
            p += minorStep;
        }
    }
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
    const PixelSpan steps = xMajor ? StepsInside(x0, sx, n, c.width) : StepsInside(y0, sy, n, c.height);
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

bool StraightLineRun(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                     std::uint32_t pixel, PixelRun& run)
{
    if (y0 == y1)
        run = x1 >= x0 ? PixelRun{x0, y0, x1, y0 + 1, pixel} : PixelRun{x1 + 1, y0, x0 + 1, y0 + 1, pixel};
    else if (x0 == x1)
        run = y1 > y0 ? PixelRun{x0, y0, x0 + 1, y1, pixel} : PixelRun{x0, y1 + 1, x0 + 1, y0 + 1, pixel};
    else
        return false;
    return true;
}

// A straight line is the fill it is, which paints a row a store at a time.
void DrawLineExcludingEnd(const PixelCanvas& c, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                          std::int64_t y1, std::uint32_t pixel)
{
    PixelRun run;
    if (StraightLineRun(x0, y0, x1, y1, pixel, run))
        FillPixels(c, run.left, run.top, run.right, run.bottom, pixel);
    else if (std::min(x0, x1) >= 0 && std::max(x0, x1) < c.width && std::min(y0, y1) >= 0 &&
             std::max(y0, y1) < c.height)
        StepInside(c, x0, y0, x1 - x0, y1 - y0, pixel);
    else
        DrawSlanted(c, x0, y0, x1 - x0, y1 - y0, pixel);
}

// A line none of whose rows are on the canvas is passed over at once.
void DrawPolylineExcludingEnds(const PixelCanvas& c, const PixelPoint* points, std::size_t count,
                               std::int64_t dx, std::int64_t dy, std::uint32_t pixel)
{
    for (std::size_t i = 1; i < count; ++i) {
        const std::int64_t y0 = points[i - 1].y + dy;
        const std::int64_t y1 = points[i].y + dy;
        if (std::max(y0, y1) < 0 || std::min(y0, y1) >= c.height)
            continue;
        const std::int64_t x0 = points[i - 1].x + dx;
        const std::int64_t x1 = points[i].x + dx;
        // A line of one step, as most of a trace is, paints its start alone.
        if (std::uint64_t(x1 - x0 + 1) <= 2 && std::uint64_t(y1 - y0 + 1) <= 2 && (x1 != x0 || y1 != y0)) {
            if (x0 >= 0 && x0 < c.width && y0 >= 0 && y0 < c.height)
                c.Row(y0)[x0] = pixel;
            continue;
        }
        DrawLineExcludingEnd(c, x0, y0, x1, y1, pixel);
    }
}
