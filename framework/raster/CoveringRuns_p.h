#pragma once
// Fills that together cover a bitmap whole, as a band's background, grid and
// straight lines do, painted row by row: rows that the runs paint alike are
// painted once, aside, and copied, or filled where all one pixel.
#include "framework/raster/PixelCanvas_p.h"

#include <cstddef>
#include <memory>
#include <vector>

class CoveringRuns {
public:
    CoveringRuns();
    ~CoveringRuns();
    CoveringRuns(const CoveringRuns&) = delete;
    CoveringRuns& operator=(const CoveringRuns&) = delete;

    // Forgets the runs added; the room they and the painting took stays for next time.
    void Clear() { m_count = 0; }
    void Add(const PixelRun& run)
    {
        NextRun() = run;
        KeepNextRun();
    }
    // The room for the next run, to be written in place and then kept, or
    // left for the next: a run made aside and copied in is read back before
    // the stores of its fields are done, a stall that costs more than the
    // rest of adding it.
    PixelRun& NextRun()
    {
        if (m_count == m_runs.size())
            Grow();
        return m_runs[m_count];
    }
    void KeepNextRun() { ++m_count; }

    // Paints the runs added, in order, on a canvas that together they cover
    // whole (they are clipped to it in place).
    void Paint(const PixelCanvas& canvas);

private:
    struct Rows;
    void Grow();
    void ClipTo(const PixelCanvas& canvas);

    // The runs added are the first m_count; the rest is room.
    std::vector<PixelRun> m_runs;
    std::size_t m_count = 0;
    std::unique_ptr<Rows> m_pRows;  // what painting works out, kept for its room
};
