#pragma once
// Fills that together cover a bitmap whole, as a band's background, grid and
// straight lines do, painted row by row: rows that the runs paint alike are
// painted once, aside, and copied, or filled where all one pixel.
#include "framework/raster/PixelCanvas_p.h"

#include <memory>
#include <vector>

class CoveringRuns {
public:
    CoveringRuns();
    ~CoveringRuns();
    CoveringRuns(const CoveringRuns&) = delete;
    CoveringRuns& operator=(const CoveringRuns&) = delete;

    // Forgets the runs added; the room they and the painting took stays for next time.
    void Clear() { m_runs.clear(); }
    void Add(const PixelRun& run) { m_runs.push_back(run); }

    // Paints the runs added, in order, on a canvas that together they cover
    // whole (they are clipped to it in place).
    void Paint(const PixelCanvas& canvas);

private:
    struct Rows;
    void ClipTo(const PixelCanvas& canvas);

    std::vector<PixelRun> m_runs;
    std::unique_ptr<Rows> m_pRows;  // what painting works out, kept for its room
};
