#pragma once
// The operations a DeferredCanvas keeps queued, seen here so that a line
// going on from the last chain is added where the caller draws it.
#include "framework/raster/CoveringRuns_p.h"
#include "framework/raster/DeferredCanvas_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct DeferredCanvas::List {
    // A list this long is drawn before it takes more, which bounds its memory.
    static constexpr std::size_t kMaxOps = std::size_t(1) << 16;
    static constexpr std::size_t kMaxMaskBytes = std::size_t(1) << 20;
    static constexpr std::size_t kMaxPoints = std::size_t(1) << 16;

    // A Chain is lines of one colour, each starting where the one before it
    // ended, as a run of LineTo calls draws them: queued, sorted and looked
    // at as one op, drawn as the lines it holds.
    enum class Kind : std::uint8_t { Fill, Rectangle, Line, Mask, Chain };

    // Columns left..right-1 of rows top..bottom-1: a fill's, a rectangle's.
    struct Box {
        std::int64_t left, top, right, bottom;
    };
    struct RectangleOp {
        Box box;
        std::uint32_t brush;  // the inside's pixel; the op's own pixel is the pen's
    };
    struct LineOp {
        std::int64_t x0, y0, x1, y1;
    };
    struct MaskOp {
        std::int64_t x, y;
        std::int32_t width, height;
        std::uint32_t start;  // where its bytes start in masks
        std::uint32_t scalable;  // 1 + its place in scalables, 0 for none
    };
    struct ChainOp {
        std::uint32_t start;  // where its points start in points
        std::uint32_t count;
        std::int64_t top, bottom;  // the least and the greatest y of its points
    };

    // One queued operation, kept small: a draw queues hundreds. The fields
    // are those of its kind.
    struct Op {
        Kind kind;
        std::uint32_t pixel;
        union {
            Box fill;
            RectangleOp rectangle;
            LineOp line;
            MaskOp mask;
            ChainOp chain;
        };

        // The rows it may touch: first..end-1.
        std::pair<std::int64_t, std::int64_t> Rows() const
        {
            switch (kind) {
            case Kind::Fill:
                return {fill.top, fill.bottom};
            case Kind::Rectangle:
                return {rectangle.box.top, rectangle.box.bottom};
            case Kind::Line:
                return {std::min(line.y0, line.y1), std::max(line.y0, line.y1) + 1};
            case Kind::Mask:
                return {mask.y, mask.y + mask.height};
            case Kind::Chain:
                return {chain.top, chain.bottom + 1};
            }
            return {0, 0};
        }
        // The box it paints whole, when it is a fill or a rectangle; else nullptr.
        const Box* Opaque() const
        {
            return kind == Kind::Fill ? &fill : kind == Kind::Rectangle ? &rectangle.box : nullptr;
        }
    };

    // Where drawing a band into an area may start, and whether the op there
    // hides everything the area held before.
    struct Start {
        std::uint32_t index;
        bool covered;
    };

    // A new op at the end, made in its place: one made aside and copied in
    // is read back before the stores of its last fields are done, a stall
    // that cost more than the rest of queuing it.
    Op& Add(Kind kind, std::uint32_t pixel)
    {
        Op& op = ops.emplace_back();
        op.kind = kind;
        op.pixel = pixel;
        return op;
    }
    bool Extend(Op& op, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    // Adds the line to the last op when that is a chain of its colour that
    // ends where the line starts, as nearly every LineTo of a trace does.
    bool ContinueChain(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t pixel)
    {
        if (ops.empty())
            return false;
        Op& op = ops.back();
        if (op.kind != Kind::Chain || op.pixel != pixel || points.back().x != x0 || points.back().y != y0)
            return false;
        AddToChain(op, x1, y1);
        return true;
    }
    // (x, y) as the next point of the chain op; inline on a LineTo's way.
    __attribute__((always_inline)) void AddToChain(Op& op, std::int64_t x, std::int64_t y)
    {
        points.push_back({x, y});
        ++op.chain.count;
        op.chain.top = std::min(op.chain.top, y);
        op.chain.bottom = std::max(op.chain.bottom, y);
    }
    // A running union of row ranges.
    struct RowSpan {
        std::int64_t top = 0, bottom = 0;
        void Add(std::pair<std::int64_t, std::int64_t> rows)
        {
            if (rows.first >= rows.second)
                return;
            if (top == bottom) {
                top = rows.first, bottom = rows.second;
            } else {
                top = std::min(top, rows.first);
                bottom = std::max(bottom, rows.second);
            }
        }
    };
    bool SameOp(const Op& op, const List& other, const Op& o, RowSpan& changed) const;
    void SortIntoBands(std::int64_t height, int shift);
    Start FirstShownOp(std::int64_t band, std::int64_t left, std::int64_t top, std::int64_t right,
                       std::int64_t bottom) const;
    void DrawOps(const PixelCanvas& area, std::int64_t left, std::int64_t top, std::uint32_t from,
                 std::uint32_t to) const;
    void DrawBand(const PixelCanvas& area, std::int64_t left, std::int64_t top, std::int64_t band, Start start);

    std::vector<Op> ops;
    std::vector<std::uint8_t> masks;
    std::vector<PixelPoint> points;  // the chains'
    std::vector<std::shared_ptr<const ScalableMask>> scalables;  // the masks' that have one
    // After SortIntoBands: the ops of band i are bandOps[bandStart[i]..bandStart[i + 1]-1],
    // in the order they were queued.
    std::vector<std::uint32_t> bandStart;
    std::vector<std::uint32_t> bandOps;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> opBands;  // each op's first band and one past its last
    CoveringRuns covering;  // DrawBand's, kept for the next band
};

inline void DeferredCanvas::Line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                                 std::uint32_t pixel)
{
    if (x0 == x1 && y0 == y1)
        return;
    if (m_pList && m_pList->ContinueChain(x0, y0, x1, y1, pixel)) {
        m_bFull = m_bFull || m_pList->points.size() >= List::kMaxPoints;
        return;
    }
    QueueLine(x0, y0, x1, y1, pixel);
}
