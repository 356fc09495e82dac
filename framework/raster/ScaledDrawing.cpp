// A picture's operations drawn anew at a scale that is no whole number: every
// operation is made again in device pixels (PixelScale_p.h), so the band
// loops draw them as they draw any others.
#include "framework/raster/DeferredCanvas_p.h"
#include "framework/raster/PixelScale_p.h"

#include <vector>

namespace {

// A mask enlarged: each device row and column takes the view pixel whose
// area holds it.
std::vector<std::uint8_t> EnlargedMask(const std::uint8_t* mask, int width, int height, const PixelScale& scale,
                                       std::int64_t x, std::int64_t y, int& outWidth, int& outHeight)
{
    // The size is the difference of two rounded edges, so it depends on where the mask stands as
    // well as on how large it is: at 1.5 a mask 3 wide is 5 device pixels wide at x 0 (edges 0 and
    // 5) but 4 at x 1 (edges 2 and 6).
    const std::int64_t left = scale.Edge(x), top = scale.Edge(y);
    outWidth = int(scale.Edge(x + width) - left);
    outHeight = int(scale.Edge(y + height) - top);
    std::vector<std::uint8_t> out(std::size_t(outWidth) * std::size_t(outHeight));
    std::vector<int> column(static_cast<std::size_t>(outWidth));
    // v moves on once the next view pixel's left edge is at or before c, and stops at the last
    // mask column. Three columns from x 0 at 1.5 have edges 0, 2, 3, 5, so the table reads 0, 0,
    // 1, 2, 2.
    for (int c = 0, v = 0; c < outWidth; ++c) {
        while (v + 1 < width && scale.Edge(x + v + 1) - left <= c)
            ++v;
        column[std::size_t(c)] = v;
    }
    for (int r = 0, v = 0; r < outHeight; ++r) {
        while (v + 1 < height && scale.Edge(y + v + 1) - top <= r)
            ++v;
        const std::uint8_t* in = mask + std::size_t(v) * std::size_t(width);
        for (int c = 0; c < outWidth; ++c)
            out[std::size_t(r) * std::size_t(outWidth) + std::size_t(c)] = in[column[std::size_t(c)]];
    }
    return out;
}

}  // namespace

void DeferredCanvas::ScaleInto(DeferredCanvas& to, const PixelScale& scale) const
{
    to.Discard();
    if (!m_pList)
        return;
    const List& from = *m_pList;
    const std::int64_t line = scale.LineWidth();
    // Points go to where their one-pixel lines start, not to their area's edge: at 1.5 view pixel
    // 1 covers device pixel 2 alone, but its line, 2 wide, starts at 1.
    const auto at = [&](const PixelPoint& p) { return PixelPoint{scale.LineStart(p.x), scale.LineStart(p.y)}; };
    for (const List::Op& op : from.ops) {
        switch (op.kind) {
        case List::Kind::Fill: {
            const List::Box& b = op.fill;
            to.Fill(scale.Edge(b.left), scale.Edge(b.top), scale.Edge(b.right), scale.Edge(b.bottom), op.pixel);
            break;
        }
        case List::Kind::Rectangle: {
            // The outermost line of pen, the rest of brush.
            const List::Box& b = op.rectangle.box;
            const std::int64_t left = scale.Edge(b.left), top = scale.Edge(b.top);
            const std::int64_t right = scale.Edge(b.right), bottom = scale.Edge(b.bottom);
            // The pen fills the whole box first and the brush then covers the inside, so the order
            // matters. Insetting by line, not by the next view pixel's edge, keeps all four sides
            // equally thick.
            to.Fill(left, top, right, bottom, op.pixel);
            to.Fill(left + line, top + line, right - line, bottom - line, op.rectangle.brush);
            break;
        }
        case List::Kind::Line: {
            const List::LineOp& l = op.line;
            PixelRun run;
            // The run's right and bottom are one past its last pixel, hence the - 1: the far end
            // is where the last pixel's own line ends. At 1.5 a run over pixels 0 to 3 of row 1
            // fills columns 0 to 5 and rows 1 and 2.
            if (StraightLineRun(l.x0, l.y0, l.x1, l.y1, op.pixel, run)) {
                to.Fill(scale.LineStart(run.left), scale.LineStart(run.top), scale.LineStart(run.right - 1) + line,
                        scale.LineStart(run.bottom - 1) + line, op.pixel);
                break;
            }
            // A slanted line as a line-wide pen draws it: the thin line moved
            // to every pixel of the pen's square.
            const PixelPoint a = at({l.x0, l.y0}), b = at({l.x1, l.y1});
            for (std::int64_t dy = 0; dy < line; ++dy)
                for (std::int64_t dx = 0; dx < line; ++dx)
                    to.QueueLine(a.x + dx, a.y + dy, b.x + dx, b.y + dy, op.pixel);
            break;
        }
        case List::Kind::Chain: {
            List& list = to.Pending();
            // This pointer stays good only while from's points do not grow. The loops below append
            // to the list of to, which must therefore be a different list.
            const PixelPoint* points = from.points.data() + op.chain.start;
            for (std::int64_t dy = 0; dy < line; ++dy) {
                for (std::int64_t dx = 0; dx < line; ++dx) {
                    // Each copy of the chain owns a fresh stretch of points, named by index
                    // because push_back may move the array. The index has to be taken before the
                    // first point is added.
                    const auto start = std::uint32_t(list.points.size());
                    for (std::uint32_t i = 0; i < op.chain.count; ++i) {
                        const PixelPoint p = at(points[i]);
                        list.points.push_back({p.x + dx, p.y + dy});
                    }
                    list.Add(List::Kind::Chain, op.pixel).chain = {start, op.chain.count,
                                                                   scale.LineStart(op.chain.top) + dy,
                                                                   scale.LineStart(op.chain.bottom) + dy};
                }
            }
            to.Queued(list);
            break;
        }
        case List::Kind::Mask: {
            const List::MaskOp& m = op.mask;
            ScaledMask made;
            // scalable counts from 1, and 0 means the mask has none. If there is none, or it gives
            // no coverage at this scale, the stored mask is enlarged below instead.
            if (m.scalable && from.scalables[m.scalable - 1]->At(scale, made) && made.coverage) {
                // Cut to the rows the view's mask reaches at the scale, so
                // that a change stays within the rows it says.
                const std::int64_t x = scale.Edge(m.x) + made.dx, y = scale.Edge(m.y) + made.dy;
                // Only rows are cut. At 1.5 a mask at y 2, 4 high, has edges 3 and 9 and may use
                // rows 2 to 9; coverage made for rows 1 to 10 loses its first and last, and the
                // pointer skips one row of made.width bytes. If nothing remains, nothing is drawn.
                const std::int64_t top = std::max(y, scale.Edge(m.y) - PixelScale::kReach);
                const std::int64_t bottom = std::min(y + made.height, scale.Edge(m.y + m.height) + PixelScale::kReach);
                if (top < bottom)
                    to.Mask(x, top, made.coverage + std::size_t(top - y) * std::size_t(made.width), made.width,
                            int(bottom - top), op.pixel);
                break;
            }
            int width = 0, height = 0;
            const std::vector<std::uint8_t> enlarged =
                EnlargedMask(from.masks.data() + m.start, m.width, m.height, scale, m.x, m.y, width, height);
            to.Mask(scale.Edge(m.x), scale.Edge(m.y), enlarged.data(), width, height, op.pixel);
            break;
        }
        }
    }
}

CopyRect ScaledCopy(const CopyRect& copy, const PixelScale& scale)
{
    // One size serves both source and destination, and it comes from the destination's edges; the
    // source gives only its scaled corner.
    const std::int64_t x = scale.Edge(copy.x), y = scale.Edge(copy.y);
    return CopyRect{x,
                    y,
                    scale.Edge(copy.x + copy.w) - x,
                    scale.Edge(copy.y + copy.h) - y,
                    scale.Edge(copy.xSrc),
                    scale.Edge(copy.ySrc)};
}

PixelBox ScaledBox(const PixelBox& box, const PixelScale& scale, int deviceWidth, int deviceHeight)
{
    // Tested before the rows are widened, since kReach on both sides would turn a box of no height
    // into one two rows high.
    if (box.IsEmpty())
        return {};
    const std::int64_t left = std::max<std::int64_t>(0, scale.Edge(box.x));
    const std::int64_t right = std::min<std::int64_t>(deviceWidth, scale.Edge(std::int64_t(box.x) + box.w));
    // Rows 2 and 3 at 1.5 have device edges 3 and 6, which widen to 2 and 7. Sums are made in 64
    // bits, and the cut to the canvas comes before the narrowing to int.
    const std::int64_t top = std::max<std::int64_t>(0, scale.Edge(box.y) - PixelScale::kReach);
    const std::int64_t bottom =
        std::min<std::int64_t>(deviceHeight, scale.Edge(std::int64_t(box.y) + box.h) + PixelScale::kReach);
    if (right <= left || bottom <= top)
        return {};
    return PixelBox{int(left), int(top), int(right - left), int(bottom - top)};
}

void ScalePixelsTo(const PixelCanvas& dst, const PixelCanvas& src, const PixelBox& box, const PixelScale& scale)
{
    // The box is cut to src here because in[x] is read unchecked; the device ranges below are cut
    // to dst separately. At 1.5 view pixel (0, 0) fills a 2 x 2 block and (1, 1) a single pixel.
    const std::int64_t x0 = std::max(0, box.x), x1 = std::min<std::int64_t>(src.width, std::int64_t(box.x) + box.w);
    const std::int64_t y0 = std::max(0, box.y), y1 = std::min<std::int64_t>(src.height, std::int64_t(box.y) + box.h);
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint32_t* in = src.Row(y);
        const std::int64_t top = std::max<std::int64_t>(0, scale.Edge(y));
        const std::int64_t bottom = std::min<std::int64_t>(dst.height, scale.Edge(y + 1));
        for (std::int64_t row = top; row < bottom; ++row) {
            std::uint32_t* out = dst.Row(row);
            for (std::int64_t x = x0; x < x1; ++x) {
                const std::int64_t right = std::min<std::int64_t>(dst.width, scale.Edge(x + 1));
                for (std::int64_t c = std::max<std::int64_t>(0, scale.Edge(x)); c < right; ++c)
                    out[c] = in[x];
            }
        }
    }
}
