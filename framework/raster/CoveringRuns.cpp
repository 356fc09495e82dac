#include "framework/raster/CoveringRuns_p.h"

#include "framework/raster/PixelSpan_p.h"
#include "framework/raster/RowStores_p.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rows painted aside at a time, in memory that stays in the first-level cache.
constexpr std::size_t kSlots = 4;

// What a run that does not span every row paints on its rows: its columns
// and pixel, after so many of the runs that do.
struct Look {
    std::int64_t left, right, spanningBefore;
    std::uint32_t pixel;
    bool operator==(const Look&) const = default;
};

struct Toggle {
    std::int64_t row;
    std::uint32_t partial;  // which of the partial runs starts or ends there
};

// How a row painted aside is put where it goes more than once: from the
// pixel where it starts to repeat every eight pixels (as a fill does, or the
// grid), the eight are stored over and over, which stores faster than a copy.
struct RowPlan {
    bool planned = false;
    bool putBefore = false;
    std::int64_t repeatsFrom = 0;
};

void PaintRunsOnRow(std::uint32_t* row, std::int64_t y, std::span<const PixelRun> runs)
{
    const RowStores& stores = RowStoresInUse();
    for (const PixelRun& run : runs) {
        if (run.top > y || run.bottom <= y)
            continue;
        if (run.right - run.left == 1)
            row[run.left] = run.pixel;
        else
            stores.fill(row + run.left, run.right - run.left, run.pixel);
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
RowPlan PlanRow(const std::uint32_t* row, std::int64_t width)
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
void PutRow(std::uint32_t* out, const std::uint32_t* row, std::int64_t width, const RowPlan& plan)
{
    const RowStores& stores = RowStoresInUse();
    const std::int64_t from = plan.planned ? plan.repeatsFrom : width;
    stores.copy(out, row, from);
    if (from < width)
        stores.repeat(out + from, width - from, row + from);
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

// A row whose partial runs have the same looks, in the same order, as one
// painted before is that row again. The members are kept from one painting
// to the next only for the room they have taken.
struct CoveringRuns::Rows {
    std::vector<std::uint32_t> partial;      // the runs that do not span every row
    std::vector<std::uint32_t> partialLook;  // which of looks each of those has
    std::vector<Look> looks;
    std::vector<Toggle> toggles;           // the rows where partial runs start or end, in order
    std::vector<std::uint64_t> partialOn;  // a bit for each of partial
    std::vector<std::uint32_t> looksOn;    // the looks on the rows being painted
    std::vector<std::uint32_t> aside;      // the rows painted aside, one a slot
    std::array<std::vector<std::uint32_t>, kSlots> slotLooks;  // the looks on each slot's row
    std::array<RowPlan, kSlots> slotPlans;
    std::size_t painted = 0;  // rows painted aside so far

    // The steps of painting, in order, each called from Paint alone and
    // inlined there: a call for each stretch of alike rows cost more than
    // some of the steps themselves.
    inline void FindLooks(std::span<const PixelRun> runs, std::int64_t height);
    inline void ListToggles(std::span<const PixelRun> runs);
    inline std::int64_t TurnToggles(std::int64_t y, std::size_t& t, std::int64_t height);
    inline void ListLooksOn();
    inline std::size_t SlotFor(std::span<const PixelRun> runs, std::int64_t y, std::int64_t width);
    inline void PutSlot(const PixelCanvas& canvas, std::size_t slot, std::int64_t top, std::int64_t bottom);
};

// Only the runs that start or end inside the canvas tell rows apart. Two of
// them paint a row alike when they have the same look.
void CoveringRuns::Rows::FindLooks(std::span<const PixelRun> runs, std::int64_t height)
{
    partial.clear();
    partialLook.clear();
    looks.clear();
    std::int64_t spanningBefore = 0;
    for (std::uint32_t i = 0; i < runs.size(); ++i) {
        const PixelRun& run = runs[i];
        if (run.top == 0 && run.bottom == height) {
            ++spanningBefore;
            continue;
        }
        const Look look{run.left, run.right, spanningBefore, run.pixel};
        const auto id = std::uint32_t(std::find(looks.begin(), looks.end(), look) - looks.begin());
        if (id == looks.size())
            looks.push_back(look);
        partial.push_back(i);
        partialLook.push_back(id);
    }
}

// At each of these rows the partial runs there are turned on or off.
void CoveringRuns::Rows::ListToggles(std::span<const PixelRun> runs)
{
    toggles.clear();
    for (std::uint32_t i = 0; i < partial.size(); ++i) {
        toggles.push_back({runs[partial[i]].top, i});
        toggles.push_back({runs[partial[i]].bottom, i});
    }
    std::sort(toggles.begin(), toggles.end(), [](const Toggle& a, const Toggle& b) { return a.row < b.row; });
    partialOn.assign((partial.size() + 63) / 64, 0);
}

// Turns the runs that start or end on row y, from toggle t on; the row
// where the next of them does, up to which the rows from y are alike.
std::int64_t CoveringRuns::Rows::TurnToggles(std::int64_t y, std::size_t& t, std::int64_t height)
{
    for (; t < toggles.size() && toggles[t].row == y; ++t)
        partialOn[toggles[t].partial / 64] ^= std::uint64_t(1) << (toggles[t].partial % 64);
    return t < toggles.size() ? toggles[t].row : height;
}

// The looks of the runs turned on, in the order of their runs.
void CoveringRuns::Rows::ListLooksOn()
{
    looksOn.clear();
    for (std::size_t word = 0; word < partialOn.size(); ++word)
        for (std::uint64_t bits = partialOn[word]; bits != 0; bits &= bits - 1)
            looksOn.push_back(partialLook[word * 64 + std::size_t(std::countr_zero(bits))]);
}

// The slot whose row has the looks on: one painted before, or the oldest
// painted anew as row y.
std::size_t CoveringRuns::Rows::SlotFor(std::span<const PixelRun> runs, std::int64_t y, std::int64_t width)
{
    for (std::size_t i = 0; i < std::min(painted, kSlots); ++i)
        if (SameLooks(slotLooks[i], looksOn))
            return i;
    const std::size_t slot = painted++ % kSlots;
    slotLooks[slot] = looksOn;
    PaintRunsOnRow(aside.data() + slot * std::size_t(width), y, runs);
    slotPlans[slot] = {};
    return slot;
}

// A row put only once is copied; looking at it would cost more than it saves.
void CoveringRuns::Rows::PutSlot(const PixelCanvas& c, std::size_t slot, std::int64_t top, std::int64_t bottom)
{
    const std::uint32_t* row = aside.data() + slot * std::size_t(c.width);
    RowPlan& plan = slotPlans[slot];
    if (!plan.planned && (bottom - top > 1 || plan.putBefore))
        plan = PlanRow(row, c.width);
    plan.putBefore = true;
    for (std::int64_t y = top; y < bottom; ++y)
        PutRow(c.Row(y), row, c.width, plan);
}

CoveringRuns::CoveringRuns() : m_pRows(std::make_unique<Rows>()) {}

CoveringRuns::~CoveringRuns() = default;

void CoveringRuns::Grow()
{
    m_runs.resize(std::max<std::size_t>(64, m_runs.size() * 2));
}

// Clipped once here, so that a row only has to ask which runs are on it.
void CoveringRuns::ClipTo(const PixelCanvas& c)
{
    std::size_t kept = 0;
    for (const PixelRun& run : std::span(m_runs.data(), m_count)) {
        const PixelSpan cols = ClipSpan(run.left, run.right, c.width);
        const PixelSpan rows = ClipSpan(run.top, run.bottom, c.height);
        if (!cols.IsEmpty() && !rows.IsEmpty())
            m_runs[kept++] = {cols.begin, rows.begin, cols.end, rows.end, run.pixel};
    }
    m_count = kept;
}

void CoveringRuns::Paint(const PixelCanvas& c)
{
    ClipTo(c);
    const std::span<const PixelRun> runs(m_runs.data(), m_count);
    Rows& rows = *m_pRows;
    rows.FindLooks(runs, c.height);
    rows.ListToggles(runs);
    rows.aside.resize(kSlots * std::size_t(c.width));
    rows.painted = 0;
    // The rows from one toggle to the next are alike: their row is one
    // painted aside before, or painted now, and put on each of them.
    std::size_t t = 0;
    for (std::int64_t y = 0; y < c.height;) {
        const std::int64_t next = rows.TurnToggles(y, t, c.height);
        rows.ListLooksOn();
        rows.PutSlot(c, rows.SlotFor(runs, y, c.width), y, next);
        y = next;
    }
}
