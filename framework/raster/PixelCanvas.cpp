#include "framework/raster/PixelCanvas_p.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct Span {
    std::int64_t begin;
    std::int64_t end;  // one past the last
    bool IsEmpty() const { return begin >= end; }
};

using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
using UnalignedPixels4 = std::uint32_t __attribute__((vector_size(16), aligned(4)));
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));
using UnalignedPixels8 = std::uint32_t __attribute__((vector_size(32), aligned(4)));

// Four pixels a store once the row is 16-byte aligned; the compiler makes
// plain SSE2 stores of these on any x86-64.
void FillRowNarrow(std::uint32_t* row, std::int64_t n, std::uint32_t pixel)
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

// A row copy between two bitmaps. The C library's memmove is slower at this size
// (a row of the graph is 2560 bytes) on some processors, where it switches to
// string instructions. Each 64 bytes are all loaded before any is stored,
// which measured a third faster than a store after each load.
void CopyRowNarrow(std::uint32_t* out, const std::uint32_t* in, std::int64_t n)
{
    std::int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const auto* from = reinterpret_cast<const UnalignedPixels4*>(in + i);
        const UnalignedPixels4 a = from[0], b = from[1], c = from[2], d = from[3];
        auto* to = reinterpret_cast<UnalignedPixels4*>(out + i);
        to[0] = a;
        to[1] = b;
        to[2] = c;
        to[3] = d;
    }
    for (; i < n; ++i)
        out[i] = in[i];
}

// Pixel i of the row is pattern[i % 8], where pattern holds 16 pixels, each
// the one eight before it: the eight, turned to where the row's aligned
// stores start, are read from it in one go.
void RepeatRowNarrow(std::uint32_t* row, std::int64_t n, const std::uint32_t* pattern)
{
    std::int64_t i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(row + i) & 15) != 0; ++i)
        row[i] = pattern[i & 7];
    const auto* turned = reinterpret_cast<const UnalignedPixels4*>(pattern + (i & 7));
    const UnalignedPixels4 first = turned[0], second = turned[1];
    for (; i + 16 <= n; i += 16) {
        auto* out = reinterpret_cast<Pixels4*>(row + i);
        out[0] = first;
        out[1] = second;
        out[2] = first;
        out[3] = second;
    }
    for (; i < n; ++i)
        row[i] = pattern[i & 7];
}

#if defined(__x86_64__)
// The same in 32-byte stores, which write a row that the cache has to take in
// faster than 16-byte ones, on processors that have them.
__attribute__((target("avx2"))) void FillRowWide(std::uint32_t* row, std::int64_t n, std::uint32_t pixel)
{
    std::int64_t i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(row + i) & 31) != 0; ++i)
        row[i] = pixel;
    const Pixels8 eight = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
    for (; i + 16 <= n; i += 16) {
        auto* out = reinterpret_cast<Pixels8*>(row + i);
        out[0] = eight;
        out[1] = eight;
    }
    for (; i < n; ++i)
        row[i] = pixel;
}

__attribute__((target("avx2"))) void CopyRowWide(std::uint32_t* out, const std::uint32_t* in, std::int64_t n)
{
    std::int64_t i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 31) != 0; ++i)
        out[i] = in[i];
    for (; i + 16 <= n; i += 16) {
        const auto* from = reinterpret_cast<const UnalignedPixels8*>(in + i);
        const UnalignedPixels8 a = from[0], b = from[1];
        auto* to = reinterpret_cast<UnalignedPixels8*>(out + i);
        to[0] = a;
        to[1] = b;
    }
    for (; i < n; ++i)
        out[i] = in[i];
}

__attribute__((target("avx2"))) void RepeatRowWide(std::uint32_t* row, std::int64_t n, const std::uint32_t* pattern)
{
    std::int64_t i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(row + i) & 31) != 0; ++i)
        row[i] = pattern[i & 7];
    const UnalignedPixels8 eight = *reinterpret_cast<const UnalignedPixels8*>(pattern + (i & 7));
    for (; i + 16 <= n; i += 16) {
        auto* out = reinterpret_cast<Pixels8*>(row + i);
        out[0] = eight;
        out[1] = eight;
    }
    for (; i < n; ++i)
        row[i] = pattern[i & 7];
}

// Read once at start-up; a copy made before that is a narrow one.
const bool kWideStores = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

void FillRow(std::uint32_t* row, std::int64_t n, std::uint32_t pixel)
{
#if defined(__x86_64__)
    if (kWideStores) {
        FillRowWide(row, n, pixel);
        return;
    }
#endif
    FillRowNarrow(row, n, pixel);
}

void CopyRow(std::uint32_t* out, const std::uint32_t* in, std::int64_t n)
{
#if defined(__x86_64__)
    if (kWideStores) {
        CopyRowWide(out, in, n);
        return;
    }
#endif
    CopyRowNarrow(out, in, n);
}

void RepeatRow(std::uint32_t* row, std::int64_t n, const std::uint32_t* pattern)
{
#if defined(__x86_64__)
    if (kWideStores) {
        RepeatRowWide(row, n, pattern);
        return;
    }
#endif
    RepeatRowNarrow(row, n, pattern);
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

std::array<PixelRun, 5> RectangleRuns(std::int64_t left, std::int64_t top, std::int64_t right,
                                      std::int64_t bottom, std::uint32_t brush, std::uint32_t pen)
{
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

namespace {

void PaintRunsOnRow(std::uint32_t* row, std::int64_t y, const PixelRun* runs, std::size_t count)
{
    for (const PixelRun& run : std::span(runs, count)) {
        if (run.top > y || run.bottom <= y)
            continue;
        if (run.right - run.left == 1)
            row[run.left] = run.pixel;
        else
            FillRow(row + run.left, run.right - run.left, run.pixel);
    }
}

// Whether the eight pixels at a are those at b, without a call to memcmp.
bool SameEight(const std::uint32_t* a, const std::uint32_t* b)
{
#if defined(__SSE2__)
    const auto load = [](const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(load(a), load(b)), _mm_cmpeq_epi32(load(a + 4), load(b + 4)));
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    return std::equal(a, a + 8, b);
#endif
}

// Where the row starts to repeat every eight pixels (each pixel from there
// eight on is the one eight before it), looked for from the end eight at a
// time; the width where too little of it repeats to be worth storing apart
// from a copy.
RunScratch::RowPlan PlanRow(const std::uint32_t* row, std::int64_t width)
{
    std::int64_t last = width - 1;  // the last pixel not yet seen to repeat
    while (last >= 15 && SameEight(row + last - 7, row + last - 15))
        last -= 8;
    while (last >= 8 && row[last] == row[last - 8])
        --last;
    const std::int64_t from = std::max<std::int64_t>(last - 7, 0);
    return {.planned = true, .repeatsFrom = width - from >= 16 ? from : width};
}

// A row not looked at is copied whole.
void PutRow(std::uint32_t* out, const std::uint32_t* row, std::int64_t width, const RunScratch::RowPlan& plan)
{
    const std::int64_t from = plan.planned ? plan.repeatsFrom : width;
    CopyRow(out, row, from);
    if (from < width)
        RepeatRow(out + from, width - from, row + from);
}

// Only the runs that start or end inside the canvas tell rows apart. Two of
// them paint a row alike when they have the same pixel and columns and follow
// the same runs of those that span every row: they have the same look.
void FindLooks(std::int64_t height, RunScratch& scratch)
{
    scratch.partial.clear();
    scratch.partialLook.clear();
    scratch.looks.clear();
    std::int64_t spanningBefore = 0;
    for (std::uint32_t i = 0; i < scratch.count; ++i) {
        const PixelRun& run = scratch.runs[i];
        if (run.top == 0 && run.bottom == height) {
            ++spanningBefore;
            continue;
        }
        const RunScratch::Look look{run.left, run.right, spanningBefore, run.pixel};
        const auto id = std::uint32_t(std::find(scratch.looks.begin(), scratch.looks.end(), look) - scratch.looks.begin());
        if (id == scratch.looks.size())
            scratch.looks.push_back(look);
        scratch.partial.push_back(i);
        scratch.partialLook.push_back(id);
    }
}

// The lists are a few long: a call to memcmp, which vector's == makes,
// costs more than comparing them here.
bool SameLooks(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace

void PaintCoveringRuns(const PixelCanvas& c, RunScratch& scratch)
{
    // Clipped once here, so that a row only has to ask which runs are on it.
    std::vector<PixelRun>& runs = scratch.runs;
    std::size_t kept = 0;
    for (const PixelRun& run : std::span(runs.data(), scratch.count)) {
        const Span cols = ClipSpan(run.left, run.right, c.width);
        const Span rows = ClipSpan(run.top, run.bottom, c.height);
        if (!cols.IsEmpty() && !rows.IsEmpty())
            runs[kept++] = {cols.begin, rows.begin, cols.end, rows.end, run.pixel};
    }
    scratch.count = kept;
    FindLooks(c.height, scratch);

    // Rows are painted aside, in memory that stays in the first-level cache,
    // and put from there; a row whose partial runs have the same looks, in
    // the same order, as one painted before is that row again.
    constexpr std::size_t kSlots = std::tuple_size_v<decltype(scratch.slotLooks)>;
    scratch.rows.resize(kSlots * std::size_t(c.width));
    std::size_t painted = 0;
    // The rows where partial runs start or end, in order: at each, the runs
    // there are turned on or off.
    std::vector<RunScratch::Toggle>& toggles = scratch.toggles;
    toggles.clear();
    for (std::uint32_t i = 0; i < scratch.partial.size(); ++i) {
        toggles.push_back({runs[scratch.partial[i]].top, i});
        toggles.push_back({runs[scratch.partial[i]].bottom, i});
    }
    std::sort(toggles.begin(), toggles.end(),
              [](const RunScratch::Toggle& a, const RunScratch::Toggle& b) { return a.row < b.row; });
    std::vector<std::uint64_t>& on = scratch.partialOn;
    on.assign((scratch.partial.size() + 63) / 64, 0);
    std::size_t t = 0;
    for (std::int64_t y = 0; y < c.height;) {
        for (; t < toggles.size() && toggles[t].row == y; ++t)
            on[toggles[t].partial / 64] ^= std::uint64_t(1) << (toggles[t].partial % 64);
        const std::int64_t next = t < toggles.size() ? toggles[t].row : c.height;
        // The looks on rows y..next-1, in the order of their runs.
        std::vector<std::uint32_t>& looksOn = scratch.looksOn;
        looksOn.clear();
        for (std::size_t word = 0; word < on.size(); ++word)
            for (std::uint64_t bits = on[word]; bits != 0; bits &= bits - 1)
                looksOn.push_back(scratch.partialLook[word * 64 + std::size_t(std::countr_zero(bits))]);
        std::size_t slot = kSlots;
        for (std::size_t i = 0; i < std::min(painted, kSlots) && slot == kSlots; ++i)
            if (SameLooks(scratch.slotLooks[i], looksOn))
                slot = i;
        if (slot == kSlots) {
            slot = painted++ % kSlots;
            scratch.slotLooks[slot] = looksOn;
            PaintRunsOnRow(scratch.rows.data() + slot * std::size_t(c.width), y, runs.data(), kept);
            scratch.slotPlans[slot] = {};
        }
        const std::uint32_t* row = scratch.rows.data() + slot * std::size_t(c.width);
        // A row put only once is copied; looking at it would cost more than
        // it saves.
        RunScratch::RowPlan& plan = scratch.slotPlans[slot];
        if (!plan.planned && (next - y > 1 || plan.putBefore))
            plan = PlanRow(row, c.width);
        plan.putBefore = true;
        for (; y < next; ++y)
            PutRow(c.Row(y), row, c.width, plan);
    }
}

bool TrimCopy(CopyRect& r, const PixelCanvas& dst, const PixelCanvas& src)
{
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
        for (std::int64_t row = 0; row < h; ++row)
            CopyRow(dst.Row(y + row) + x, src.Row(ySrc + row) + xSrc, w);
        return;
    }
    // Within one bitmap, copy bottom-up when the target lies below the source.
    const std::size_t bytes = std::size_t(w) * sizeof(std::uint32_t);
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
    const Span cols = ClipSpan(x, x + w, src.width);
    const Span rows = ClipSpan(y, y + h, src.height);
    // Blocks are cut where dst ends.
    const Span outCols = ClipSpan(cols.begin * scale, cols.end * scale, dst.width);
    const Span outRows = ClipSpan(rows.begin * scale, rows.end * scale, dst.height);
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
            std::int64_t left = scale - col % scale;  // columns left of the current block
            for (std::uint32_t* out = first; col < outCols.end; ++col, ++out) {
                *out = *pixel;
                if (--left == 0) {
                    ++pixel;
                    left = scale;
                }
            }
        }
        const std::int64_t blockEnd = std::min((outRow / scale + 1) * scale, outRows.end);
        for (++outRow; outRow < blockEnd; ++outRow)
            std::memcpy(dst.Row(outRow) + outCols.begin, first, bytes);
    }
}

namespace {

// Whether the view's pixels of one row of a tile differ from the blocks shown.
bool RowDiffers(const std::uint32_t* view, const std::uint32_t* shown, int scale, int count)
{
    if (scale == 1)
        return std::memcmp(view, shown, std::size_t(count) * sizeof(std::uint32_t)) != 0;
    for (int i = 0; i < count; ++i)
        if (view[i] != shown[std::ptrdiff_t(i) * scale])
            return true;
    return false;
}

}  // namespace

void FindChangedParts(const PixelCanvas& view, const PixelCanvas& shown, int scale, PixelBox box,
                      std::vector<PixelBox>& parts)
{
    parts.clear();
    if (scale < 1)
        return;
    // Only pixels that both hold.
    const int right = std::min({box.x + box.w, view.width, shown.width / scale});
    const int bottom = std::min({box.y + box.h, view.height, shown.height / scale});
    box.x = std::max(box.x, 0);
    box.y = std::max(box.y, 0);
    for (int top = box.y; top < bottom; top += kChangeTileRows) {
        const int rows = std::min(kChangeTileRows, bottom - top);
        PixelBox run;  // the changed tiles of this row of tiles so far, side by side
        for (int left = box.x; left < right; left += kChangeTileWidth) {
            const int width = std::min(kChangeTileWidth, right - left);
            bool changed = false;
            for (int row = top; row < top + rows && !changed; ++row)
                changed = RowDiffers(view.Row(row) + left,
                                     shown.Row(std::int64_t(row) * scale) + std::int64_t(left) * scale, scale, width);
            if (changed && !run.IsEmpty()) {
                run.w += width;
            } else if (changed) {
                run = PixelBox{left, top, width, rows};
            } else if (!run.IsEmpty()) {
                parts.push_back(run);
                run = {};
            }
        }
        if (!run.IsEmpty())
            parts.push_back(run);
    }
}

namespace {

// Sixteen bytes at a time are skipped where a glyph leaves them empty;
// otherwise a select rather than a branch: glyph pixels come in no pattern a
// branch predictor could follow.
void PaintMaskRow(std::uint32_t* out, const std::uint8_t* coverage, std::int64_t n, std::uint32_t pixel)
{
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(std::int32_t(pixel));
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
        const __m128i empty = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
        if (_mm_movemask_epi8(empty) == 0xFFFF)
            continue;
        // Each byte's 0 or 0xFF widened to the pixel it stands for.
        const __m128i low = _mm_unpacklo_epi8(empty, empty);
        const __m128i high = _mm_unpackhi_epi8(empty, empty);
        const __m128i keep[4] = {_mm_unpacklo_epi16(low, low), _mm_unpackhi_epi16(low, low),
                                 _mm_unpacklo_epi16(high, high), _mm_unpackhi_epi16(high, high)};
        for (int q = 0; q < 4; ++q) {
            auto* at = reinterpret_cast<__m128i*>(out + i + 4 * q);
            const __m128i old = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep[q], old), _mm_andnot_si128(keep[q], colour)));
        }
    }
#endif
    for (; i < n; ++i)
        out[i] = coverage[i] ? pixel : out[i];
}

}  // namespace

void PaintMask(const PixelCanvas& c, std::int64_t x, std::int64_t y, const std::uint8_t* mask,
               int maskWidth, int maskHeight, std::uint32_t pixel)
{
    const Span cols = ClipSpan(x, x + maskWidth, c.width);
    const Span rows = ClipSpan(y, y + maskHeight, c.height);
    if (cols.IsEmpty() || rows.IsEmpty())
        return;
    for (std::int64_t row = rows.begin; row < rows.end; ++row)
        PaintMaskRow(c.Row(row) + cols.begin, mask + (row - y) * maskWidth + (cols.begin - x), cols.end - cols.begin,
                     pixel);
}
