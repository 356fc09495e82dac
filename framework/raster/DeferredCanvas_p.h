#pragma once
// Drawing on a memory bitmap, kept as a short list of operations until its
// pixels are needed and then done in bands of rows. A whole bitmap does not fit
// in the cache, one band does: every operation that touches a band is applied
// while the band's rows are still cached. A copy out of the bitmap draws each
// band straight into the copy's target, so a picture that is drawn, copied to
// the screen once and thrown away is written only where it is shown. Pixels come
// out exactly as if each operation had been done at once, in order.
#include "framework/raster/PixelCanvas_p.h"
#include "framework/raster/PixelScale_p.h"

#include <cstdint>
#include <memory>

// A mask that can be made anew at a scale (text, its glyphs rendered at the
// scale's resolution), in place of one enlarged from the view's pixels.
struct ScaledMask {
    std::int64_t dx = 0, dy = 0;  // from where the view's mask corner lands at the scale
    int width = 0, height = 0;
    const std::uint8_t* coverage = nullptr;  // width x height, non-zero = covered
};
class ScalableMask {
public:
    virtual ~ScalableMask() = default;
    // The mask at scale, valid while this object lives; false where there is none.
    virtual bool At(const PixelScale& scale, ScaledMask& mask) const = 0;
};

class DeferredCanvas {
public:
    // Rows a band holds (a power of two): the plot's rows, which measured
    // fastest on the graph (docs/benchmarks.md gives the figures).
    static constexpr int kBandRows = 256;

    DeferredCanvas();
    ~DeferredCanvas();
    DeferredCanvas(const DeferredCanvas&) = delete;
    DeferredCanvas& operator=(const DeferredCanvas&) = delete;

    bool HasPending() const { return m_pList != nullptr; }
    // So much is queued that it should be drawn before more is added.
    bool IsFull() const { return m_bFull; }
    // The queued drawing has been copied out once and not yet done in the bitmap.
    bool WasCopiedOut() const { return m_bCopiedOut; }

    // The same operations as the PixelCanvas functions, queued.
    void Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::uint32_t pixel);
    void Rectangle(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                   std::uint32_t brush, std::uint32_t pen);
    inline void Line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t pixel);
    // The mask's bytes are copied: the caller's may be gone by the time it is
    // painted. scalable, where given, draws it at a scale.
    void Mask(std::int64_t x, std::int64_t y, const std::uint8_t* mask, int maskWidth, int maskHeight,
              std::uint32_t pixel, const std::shared_ptr<const ScalableMask>& scalable = nullptr);

    // Does every queued operation on canvas, band by band, and empties the list.
    // bandRows is rounded down to a power of two.
    void Flush(const PixelCanvas& canvas, int bandRows = kBandRows);
    // Puts into dst what CopyPixels(dst, x, y, w, h, canvas, xSrc, ySrc) would
    // after a Flush, drawing each band of the copy in dst itself. canvas is left
    // as it was and the operations stay queued for its own Flush. dst must not
    // share canvas's pixels.
    void CopyOut(const PixelCanvas& canvas, const PixelCanvas& dst, const CopyRect& copy,
                 int bandRows = kBandRows);
    // Makes to's queued operations those that draw this canvas's at scale,
    // on a canvas of its resolution (see PixelScale_p.h); masks that cannot be
    // made anew are enlarged. This canvas is left as it was.
    void ScaleInto(DeferredCanvas& to, const PixelScale& scale) const;
    // Forgets the queued operations (the pixels are going away).
    void Discard();

    // Whether one queued fill or rectangle covers every pixel that the copy
    // takes from the canvas: CopyOut then reads nothing of the canvas's own
    // pixels, so the operations alone make the copy's picture.
    bool CoversSource(const CopyRect& copy) const;
    // Puts a copy of the queued operations into to, in place of what it had
    // queued, and counts them as copied out here: drawing more on this canvas
    // first does them in its bitmap.
    void HandOver(DeferredCanvas& to);
    // The rows top..bottom-1 outside which this canvas's queued operations
    // and those of before, each drawn over the same pixels, paint alike:
    // there the same operations touch each row, in the same order. Lists of
    // different lengths may differ on every row (top 0, bottom INT64_MAX);
    // top == bottom when none do.
    void RowsDifferingFrom(const DeferredCanvas& before, std::int64_t& top, std::int64_t& bottom) const;
    // Makes to's queued operations these, and leaves this canvas empty.
    void PassTo(DeferredCanvas& to);

    struct List;

private:
    List& Pending();
    void QueueLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t pixel);
    void Queued(const List& list);
    void Release();

    std::unique_ptr<List> m_pList;  // only while something is queued
    bool m_bCopiedOut = false;
    bool m_bFull = false;
};

// Line is inline, with the list it adds to.
#include "framework/raster/DeferredCanvasList_p.h"
