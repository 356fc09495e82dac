#pragma once
// What a view's surface in pixels shared with the display server is on every
// platform: the view's own pixels, into which a picture still queued as
// drawing operations is drawn before anything else may write them, and the
// rows a picture taken changes, queued as presented rows are. How the pixels
// are had and put on the screen stays the platform's room's.
#include "framework/windows/NativeSurface_p.h"
#include "framework/windows/QueuedPicture_p.h"

#include <cstdint>

// The most pixels shared for one view, at the screen's scale: a screen of
// 8192 x 8192.
constexpr std::int64_t kMaxSharedPixels = std::int64_t(8192) * 8192;

// width x height is a size that pixels are shared at: neither side empty, and
// no more than kMaxSharedPixels.
bool IsSharedPixelsSize(int width, int height);

// The smallest box that holds both; an empty box adds nothing, wherever it lies.
PixelBox Union(const PixelBox& a, const PixelBox& b);

class SharedPixelsSurface : public NativeSurface {
public:
    // The view's own pixels, which hold the picture last presented.
    PixelCanvas Pixels() final;
    bool TakeQueuedPicture(DeferredCanvas& drawing, int sourceWidth, int sourceHeight, CopyRect copy) final;

protected:
    SharedPixelsSurface();

    // The view's pixels are had at its present size and scale; false when
    // it has none.
    virtual bool HaveViewPixels() = 0;
    // The view's pixels as HaveViewPixels left them, not necessarily safe to write.
    virtual PixelCanvas ViewPixels() = 0;
    // Where pictures taken are drawn: the view's pixels, or where the surface
    // draws them at a scale (Pictures().SetScale), pixels of its resolution.
    virtual PixelCanvas PicturePixels() { return ViewPixels(); }
    // Returns once the view's pixels may be written (the server has read what
    // it was last given of them).
    virtual void AwaitWritable() {}
    // rows of the view's pixels hold a picture taken: shown as Present shows.
    virtual void QueuePictureRows(const PixelBox& rows) = 0;

    QueuedPicture& Pictures() { return m_pictures; }

private:
    QueuedPicture m_pictures;  // taken, drawn into the view's pixels when shown
};
