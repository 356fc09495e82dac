/*
 * Draws a picture still queued before handing out the view's pixels, and queues the changed rows
 * of each picture it takes.
 */
#include "framework/windows/SharedPixelsSurface_p.h"

#include <algorithm>

bool IsSharedPixelsSize(int width, int height)
{
    // The product is taken in 64 bits: 65536 x 65536 would overflow an int.
    return width > 0 && height > 0 && std::int64_t(width) * height <= kMaxSharedPixels;
}

PixelBox Union(const PixelBox& a, const PixelBox& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return PixelBox{left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

SharedPixelsSurface::SharedPixelsSurface()
    : m_pictures([this] {
          AwaitWritable();
          return PicturePixels();
      })
{
}

PixelCanvas SharedPixelsSurface::Pixels()
{
    if (!HaveViewPixels())
        return {};
    // Drawn first, so that the queued picture lies under whatever the caller draws.
    m_pictures.Draw();
    m_pictures.ForgetDrawn();  // the caller may draw anything into the view
    AwaitWritable();
    return ViewPixels();
}

bool SharedPixelsSurface::TakeQueuedPicture(DeferredCanvas& drawing, int sourceWidth, int sourceHeight, CopyRect copy)
{
    if (!HaveViewPixels())
        return false;
    PixelBox rows;
    if (!m_pictures.Take(drawing, sourceWidth, sourceHeight, copy, ViewPixels(), rows))
        return false;
    // Empty rows mean the picture was taken but changes nothing in the view, which still counts as
    // success.
    if (!rows.IsEmpty())
        QueuePictureRows(rows);
    return true;
}
