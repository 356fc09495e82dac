#include "framework/windows/QueuedPicture_p.h"

#include <algorithm>
#include <utility>

QueuedPicture::QueuedPicture(std::function<PixelCanvas()> viewPixels) : m_viewPixels(std::move(viewPixels)) {}

bool QueuedPicture::Picture::SameCopyAs(const Picture& other) const
{
    return copy.x == other.copy.x && copy.y == other.copy.y && copy.w == other.copy.w && copy.h == other.copy.h &&
           copy.xSrc == other.copy.xSrc && copy.ySrc == other.copy.ySrc && sourceWidth == other.sourceWidth &&
           sourceHeight == other.sourceHeight;
}

bool QueuedPicture::Take(DeferredCanvas& drawing, int sourceWidth, int sourceHeight, CopyRect copy,
                         const PixelCanvas& view, PixelBox& rows)
{
    rows = {};
    const PixelCanvas source{nullptr, sourceWidth, sourceHeight, sourceWidth};
    if (!TrimCopy(copy, view, source))
        return true;
    if (!drawing.CoversSource(copy))
        return false;
    if (m_picture.drawing.HasPending()) {
        // One this picture hides is never drawn; the view shows the rest of another.
        const CopyRect& old = m_picture.copy;
        // A waiting 20x20 copy at 10,10 is hidden by a new 100x100 one at 0,0. A new one at 15,10
        // leaves columns 10 to 14 showing, so the old one must be drawn first.
        if (copy.x <= old.x && copy.y <= old.y && copy.x + copy.w >= old.x + old.w && copy.y + copy.h >= old.y + old.h)
            m_picture.drawing.Discard();
        else
            Draw();
    }
    drawing.HandOver(m_picture.drawing);
    m_picture.copy = copy;
    m_picture.sourceWidth = sourceWidth;
    m_picture.sourceHeight = sourceHeight;
    // Only the rows where it differs from the picture the view holds are
    // drawn and shown.
    std::int64_t top = copy.ySrc, bottom = copy.ySrc + copy.h;
    // Rows can be compared only when both pictures take the same source area to the same place;
    // otherwise the whole copy counts as changed.
    if (m_drawn.drawing.HasPending() && m_picture.SameCopyAs(m_drawn)) {
        m_picture.drawing.RowsDifferingFrom(m_drawn.drawing, top, bottom);
        top = std::max(top, copy.ySrc);
        bottom = std::min(bottom, copy.ySrc + copy.h);
    }
    if (top >= bottom) {
        m_picture.drawing.Discard();  // the view shows it already
        return true;
    }
    // Source rows become view rows: with copy.ySrc 5 and copy.y 20, source rows 8 up to 12 are
    // view rows 23 up to 27.
    m_nPictureTop = top + (copy.y - copy.ySrc);
    m_nPictureBottom = bottom + (copy.y - copy.ySrc);
    rows = PixelBox{int(copy.x), int(m_nPictureTop), int(copy.w), int(m_nPictureBottom - m_nPictureTop)};
    return true;
}

// The picture's operations cover all it copies, so its source's pixels are
// never read: only its size matters.
void QueuedPicture::Draw()
{
    if (!m_picture.drawing.HasPending())
        return;
    const PixelCanvas view = m_viewPixels();
    const PixelCanvas source{nullptr, m_picture.sourceWidth, m_picture.sourceHeight, m_picture.sourceWidth};
    CopyRect rows = m_picture.copy;
    rows.ySrc += m_nPictureTop - rows.y;
    rows.y = m_nPictureTop;
    rows.h = m_nPictureBottom - m_nPictureTop;
    if (m_scale.IsOne())
        m_picture.drawing.CopyOut(source, view, rows);
    else
        DrawScaled(view, rows);
    m_picture.drawing.PassTo(m_drawn.drawing);
    m_drawn.copy = m_picture.copy;
    m_drawn.sourceWidth = m_picture.sourceWidth;
    m_drawn.sourceHeight = m_picture.sourceHeight;
}

// The rows drawn are those the changed rows reach at the scale, within the
// copy's own, which its operations cover whole.
void QueuedPicture::DrawScaled(const PixelCanvas& view, const CopyRect& rows)
{
    m_picture.drawing.ScaleInto(m_scaled, m_scale);
    const PixelCanvas source{nullptr, int(m_scale.Edge(m_picture.sourceWidth)),
                             int(m_scale.Edge(m_picture.sourceHeight)), m_scale.Edge(m_picture.sourceWidth)};
    const CopyRect whole = ScaledCopy(m_picture.copy, m_scale);
    const std::int64_t top = std::max(whole.y, m_scale.Edge(rows.y) - PixelScale::kReach);
    const std::int64_t bottom = std::min(whole.y + whole.h, m_scale.Edge(rows.y + rows.h) + PixelScale::kReach);
    if (top < bottom)
        m_scaled.CopyOut(source, view, {whole.x, top, whole.w, bottom - top, whole.xSrc, whole.ySrc + (top - whole.y)});
    m_scaled.Discard();
}

void QueuedPicture::SetScale(const PixelScale& scale)
{
    m_scale = scale;
    Discard();
}

void QueuedPicture::Discard()
{
    m_picture.drawing.Discard();
    m_drawn.drawing.Discard();
}
