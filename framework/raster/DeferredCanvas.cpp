#include "framework/raster/DeferredCanvas_p.h"

#include <algorithm>
#include <climits>
#include <vector>
#include <utility>

namespace {

// A few lists' storage is kept per thread for the next bitmaps: the view draws
// into a new bitmap every time, and this way its list stops allocating after
// the first draw. Last in, first out, because a draw takes its lists in the
// order it took them the time before (a device context's own 1 x 1 bitmap
// first, then the picture's) and gives them back in reverse. The flag,
// trivially destroyed, tells a bitmap that outlives the thread's spares (a
// static one) not to touch them.
constexpr std::size_t kMaxSpareLists = 4;

thread_local bool t_sparesGone = false;

struct SpareLists {
    std::vector<std::unique_ptr<DeferredCanvas::List>> lists;
    ~SpareLists() { t_sparesGone = true; }
};

thread_local SpareLists t_spares;

}  // namespace

DeferredCanvas::DeferredCanvas() = default;

DeferredCanvas::~DeferredCanvas()
{
    Discard();
}

DeferredCanvas::List& DeferredCanvas::Pending()
{
    if (!m_pList) {
        if (!t_sparesGone && !t_spares.lists.empty()) {
            m_pList = std::move(t_spares.lists.back());
            t_spares.lists.pop_back();
        } else {
            m_pList = std::make_unique<List>();
        }
    }
    return *m_pList;
}

void DeferredCanvas::Release()
{
    m_pList->ops.clear();
    m_pList->masks.clear();
    m_pList->points.clear();
    m_pList->scalables.clear();
    if (!t_sparesGone && t_spares.lists.size() < kMaxSpareLists)
        t_spares.lists.push_back(std::move(m_pList));
    else
        m_pList.reset();
}

void DeferredCanvas::Queued(const List& list)
{
    m_bFull = list.ops.size() >= List::kMaxOps || list.masks.size() >= List::kMaxMaskBytes ||
              list.points.size() >= List::kMaxPoints;
}

void DeferredCanvas::Discard()
{
    if (m_pList)
        Release();
    m_bCopiedOut = false;
    m_bFull = false;
}

bool DeferredCanvas::CoversSource(const CopyRect& copy) const
{
    if (!m_pList)
        return false;
    return std::any_of(m_pList->ops.begin(), m_pList->ops.end(), [&](const List::Op& op) {
        const List::Box* box = op.Opaque();
        return box && box->left <= copy.xSrc && box->top <= copy.ySrc && box->right >= copy.xSrc + copy.w &&
               box->bottom >= copy.ySrc + copy.h;
    });
}

void DeferredCanvas::HandOver(DeferredCanvas& to)
{
    if (!m_pList) {
        to.Discard();
        return;
    }
    List& target = to.Pending();
    target.ops = m_pList->ops;
    target.masks = m_pList->masks;
    target.points = m_pList->points;
    target.scalables = m_pList->scalables;
    to.Queued(target);
    to.m_bCopiedOut = false;
    m_bCopiedOut = true;
}

namespace {

std::pair<std::int64_t, std::int64_t> SegmentRows(const PixelPoint& a, const PixelPoint& b)
{
    return {std::min(a.y, b.y), std::max(a.y, b.y) + 1};
}

bool SamePoint(const PixelPoint& a, const PixelPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

}  // namespace

// Whether two ops paint alike; where a chain's lines differ only some of them,
// the rows of those go into changed, and the chains count as alike.
bool DeferredCanvas::List::SameOp(const Op& op, const List& other, const Op& o, RowSpan& changed) const
{
    if (op.kind != o.kind || op.pixel != o.pixel)
        return false;
    const auto same = [](const Box& a, const Box& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    switch (op.kind) {
    case Kind::Fill:
        return same(op.fill, o.fill);
    case Kind::Rectangle:
        return same(op.rectangle.box, o.rectangle.box) && op.rectangle.brush == o.rectangle.brush;
    case Kind::Line:
        return op.line.x0 == o.line.x0 && op.line.y0 == o.line.y0 && op.line.x1 == o.line.x1 &&
               op.line.y1 == o.line.y1;
    case Kind::Mask:
        return op.mask.x == o.mask.x && op.mask.y == o.mask.y && op.mask.width == o.mask.width &&
               op.mask.height == o.mask.height &&
               std::equal(masks.begin() + op.mask.start,
                          masks.begin() + op.mask.start + std::size_t(op.mask.width) * std::size_t(op.mask.height),
                          other.masks.begin() + o.mask.start);
    case Kind::Chain: {
        if (op.chain.count != o.chain.count)
            return false;
        const PixelPoint* a = points.data() + op.chain.start;
        const PixelPoint* b = other.points.data() + o.chain.start;
        for (std::uint32_t i = 0; i + 1 < op.chain.count; ++i) {
            if (!SamePoint(a[i], b[i]) || !SamePoint(a[i + 1], b[i + 1])) {
                changed.Add(SegmentRows(a[i], a[i + 1]));
                changed.Add(SegmentRows(b[i], b[i + 1]));
            }
        }
        return true;
    }
    }
    return false;
}

void DeferredCanvas::RowsDifferingFrom(const DeferredCanvas& before, std::int64_t& top, std::int64_t& bottom) const
{
    static const List kNone;
    const List& now = m_pList ? *m_pList : kNone;
    const List& then = before.m_pList ? *before.m_pList : kNone;
    if (now.ops.size() != then.ops.size()) {
        top = 0, bottom = INT64_MAX;
        return;
    }
    List::RowSpan changed;
    for (std::size_t i = 0; i < now.ops.size(); ++i) {
        if (!now.SameOp(now.ops[i], then, then.ops[i], changed)) {
            changed.Add(now.ops[i].Rows());
            changed.Add(then.ops[i].Rows());
        }
    }
    top = changed.top, bottom = changed.bottom;
}

void DeferredCanvas::PassTo(DeferredCanvas& to)
{
    to.Discard();
    to.m_pList = std::move(m_pList);
    to.m_bFull = std::exchange(m_bFull, false);
    to.m_bCopiedOut = std::exchange(m_bCopiedOut, false);
}

void DeferredCanvas::Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                          std::uint32_t pixel)
{
    if (right <= left || bottom <= top)
        return;
    List& list = Pending();
    list.Add(List::Kind::Fill, pixel).fill = {left, top, right, bottom};
    Queued(list);
}

void DeferredCanvas::Rectangle(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                               std::uint32_t brush, std::uint32_t pen)
{
    if (right <= left || bottom <= top)
        return;
    List& list = Pending();
    list.Add(List::Kind::Rectangle, pen).rectangle = {{left, top, right, bottom}, brush};
    Queued(list);
}

// A line that does not go on from the last chain.
void DeferredCanvas::QueueLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                               std::uint32_t pixel)
{
    List& list = Pending();
    if (list.ops.empty() || list.ops.back().pixel != pixel || !list.Extend(list.ops.back(), x0, y0, x1, y1))
        list.Add(List::Kind::Line, pixel).line = {x0, y0, x1, y1};
    Queued(list);
}

// Adds the line from (x0, y0) to (x1, y1) to op when op is a line or chain
// that ends at (x0, y0).
bool DeferredCanvas::List::Extend(Op& op, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    if (op.kind == Kind::Line && op.line.x1 == x0 && op.line.y1 == y0) {
        const auto start = std::uint32_t(points.size());  // the list is drawn long before 4 G points
        const LineOp line = op.line;
        points.push_back({line.x0, line.y0});
        points.push_back({x0, y0});
        op.kind = Kind::Chain;
        op.chain = {start, 2, std::min(line.y0, y0), std::max(line.y0, y0)};
    } else if (op.kind != Kind::Chain || points.back().x != x0 || points.back().y != y0) {
        return false;
    }
    AddToChain(op, x1, y1);
    return true;
}

void DeferredCanvas::Mask(std::int64_t x, std::int64_t y, const std::uint8_t* mask, int maskWidth, int maskHeight,
                          std::uint32_t pixel, const std::shared_ptr<const ScalableMask>& scalable)
{
    if (!mask || maskWidth <= 0 || maskHeight <= 0)
        return;
    List& list = Pending();
    const auto offset = std::uint32_t(list.masks.size());  // the list is drawn long before 4 GB
    list.masks.insert(list.masks.end(), mask, mask + std::size_t(maskWidth) * std::size_t(maskHeight));
    std::uint32_t scalableIndex = 0;
    if (scalable) {
        list.scalables.push_back(scalable);
        scalableIndex = std::uint32_t(list.scalables.size());
    }
    list.Add(List::Kind::Mask, pixel).mask = {x, y, maskWidth, maskHeight, offset, scalableIndex};
    Queued(list);
}


// A counting sort by band, so that each band visits only its own ops; an op
// that spans several bands is listed in each.
void DeferredCanvas::List::SortIntoBands(std::int64_t height, int shift)
{
    const std::int64_t roundUp = (std::int64_t(1) << shift) - 1;
    bandStart.assign(std::size_t((height + roundUp) >> shift) + 1, 0);
    opBands.resize(ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const auto [firstRow, endRow] = ops[i].Rows();
        const auto first = std::uint32_t(std::clamp<std::int64_t>(firstRow, 0, height) >> shift);
        const auto end = std::uint32_t((std::clamp<std::int64_t>(endRow, 0, height) + roundUp) >> shift);
        opBands[i] = {first, end};
        for (std::uint32_t band = first; band < end; ++band)
            ++bandStart[band + 1];
    }
    for (std::size_t i = 1; i < bandStart.size(); ++i)
        bandStart[i] += bandStart[i - 1];
    bandOps.resize(bandStart.back());
    // Each band's start serves as its next free place, which moves it onto the
    // next band's start; all are moved back afterwards.
    for (std::uint32_t i = 0; i < ops.size(); ++i)
        for (std::uint32_t band = opBands[i].first; band < opBands[i].second; ++band)
            bandOps[bandStart[band]++] = i;
    for (std::size_t i = bandStart.size() - 1; i > 0; --i)
        bandStart[i] = bandStart[i - 1];
    bandStart[0] = 0;
}

// A fill or rectangle over the whole area hides every op before it: those are skipped.
DeferredCanvas::List::Start DeferredCanvas::List::FirstShownOp(std::int64_t band, std::int64_t left,
                                                               std::int64_t top, std::int64_t right,
                                                               std::int64_t bottom) const
{
    const std::uint32_t first = bandStart[std::size_t(band)];
    for (std::uint32_t i = bandStart[std::size_t(band) + 1]; i > first; --i) {
        const Box* box = ops[bandOps[i - 1]].Opaque();
        if (box && box->left <= left && box->top <= top && box->right >= right && box->bottom >= bottom)
            return {i - 1, true};
    }
    return {first, false};
}

// Draws ops bandOps[from..to-1] into area, whose pixel (0, 0) stands for
// (left, top): each op is moved by that much, and the pixel loops clip it to
// the area as they clip to any bitmap's edges.
void DeferredCanvas::List::DrawOps(const PixelCanvas& area, std::int64_t left, std::int64_t top,
                                   std::uint32_t from, std::uint32_t to) const
{
    for (std::uint32_t i = from; i < to; ++i) {
        const Op& op = ops[bandOps[i]];
        switch (op.kind) {
        case Kind::Fill: {
            const Box& b = op.fill;
            FillPixels(area, b.left - left, b.top - top, b.right - left, b.bottom - top, op.pixel);
            break;
        }
        case Kind::Rectangle: {
            const Box& b = op.rectangle.box;
            DrawRectangle(area, b.left - left, b.top - top, b.right - left, b.bottom - top, op.rectangle.brush,
                          op.pixel);
            break;
        }
        case Kind::Line: {
            const LineOp& l = op.line;
            DrawLineExcludingEnd(area, l.x0 - left, l.y0 - top, l.x1 - left, l.y1 - top, op.pixel);
            break;
        }
        case Kind::Mask: {
            const MaskOp& m = op.mask;
            PaintMask(area, m.x - left, m.y - top, masks.data() + m.start, m.width, m.height, op.pixel);
            break;
        }
        case Kind::Chain:
            DrawPolylineExcludingEnds(area, points.data() + op.chain.start, op.chain.count, -left, -top, op.pixel);
            break;
        }
    }
}

// Ops from start up to to-1. From an op that covers the area, the fills,
// rectangles and straight lines that follow it are painted row by row.
void DeferredCanvas::List::DrawBand(const PixelCanvas& area, std::int64_t left, std::int64_t top,
                                    std::int64_t band, Start start)
{
    const std::uint32_t to = bandStart[std::size_t(band) + 1];
    std::uint32_t from = start.index;
    if (start.covered) {
        covering.Clear();
        for (; from < to; ++from) {
            const Op& op = ops[bandOps[from]];
            if (op.kind == Kind::Fill) {
                const Box& b = op.fill;
                covering.Add({b.left - left, b.top - top, b.right - left, b.bottom - top, op.pixel});
            } else if (op.kind == Kind::Rectangle) {
                const Box& b = op.rectangle.box;
                for (const PixelRun& side : RectangleRuns(b.left - left, b.top - top, b.right - left, b.bottom - top,
                                                          op.rectangle.brush, op.pixel))
                    covering.Add(side);
            } else if (op.kind == Kind::Line && StraightLineRun(op.line.x0 - left, op.line.y0 - top, op.line.x1 - left,
                                                                op.line.y1 - top, op.pixel, covering.NextRun())) {
                covering.KeepNextRun();
            } else {
                break;
            }
        }
        covering.Paint(area);
    }
    DrawOps(area, left, top, from, to);
}

namespace {

int BandShift(int bandRows)
{
    int shift = 0;
    while (shift < 30 && (2 << shift) <= bandRows)
        ++shift;
    return shift;
}

}  // namespace

void DeferredCanvas::Flush(const PixelCanvas& canvas, int bandRows)
{
    if (!m_pList)
        return;
    if (canvas.bits) {
        const int shift = BandShift(bandRows);
        const std::int64_t rows = std::int64_t(1) << shift;
        List& list = *m_pList;
        list.SortIntoBands(canvas.height, shift);
        for (std::int64_t band = 0, top = 0; top < canvas.height; ++band, top += rows) {
            const std::int64_t bottom = std::min<std::int64_t>(top + rows, canvas.height);
            const PixelCanvas area{canvas.Row(top), canvas.width, int(bottom - top), canvas.stride};
            list.DrawBand(area, 0, top, band, list.FirstShownOp(band, 0, top, canvas.width, bottom));
        }
    }
    Discard();
}

void DeferredCanvas::CopyOut(const PixelCanvas& canvas, const PixelCanvas& dst, const CopyRect& copy,
                             int bandRows)
{
    CopyRect r = copy;
    if (!TrimCopy(r, dst, canvas))
        return;
    if (!m_pList) {
        CopyPixels(dst, r.x, r.y, r.w, r.h, canvas, r.xSrc, r.ySrc);
        return;
    }
    const int shift = BandShift(bandRows);
    List& list = *m_pList;
    list.SortIntoBands(canvas.height, shift);
    const std::int64_t end = r.ySrc + r.h;
    for (std::int64_t band = r.ySrc >> shift; (band << shift) < end; ++band) {
        // The copy's rows in this band, as rows of canvas, and the place in dst they go to.
        const std::int64_t top = std::max(band << shift, r.ySrc);
        const std::int64_t bottom = std::min((band + 1) << shift, end);
        const PixelCanvas area{dst.Row(r.y + (top - r.ySrc)) + r.x, int(r.w), int(bottom - top), dst.stride};
        const List::Start start = list.FirstShownOp(band, r.xSrc, top, r.xSrc + r.w, bottom);
        if (!start.covered)
            CopyPixels(area, 0, 0, r.w, bottom - top, canvas, r.xSrc, top);
        list.DrawBand(area, r.xSrc, top, band, start);
    }
    m_bCopiedOut = true;
}
