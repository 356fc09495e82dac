#pragma once
// A surface's picture that is still drawing operations: the one taken and
// not yet drawn into the view's pixels, and the one they hold, while they
// hold nothing else. A picture another hides is never drawn; of one drawn
// over the same copy as the one before only the rows where the two differ are
// drawn and shown. The surface says where pictures are drawn and which rows it
// shows; what it puts on the screen, and how, stays its own.
#include "framework/raster/DeferredCanvas_p.h"
#include "framework/raster/PixelCanvas_p.h"
#include "framework/raster/PixelScale_p.h"

#include <cstdint>
#include <functional>

class QueuedPicture {
public:
    // viewPixels gives the view's pixels to draw a picture into (at the
    // scale's resolution, see SetScale); it is asked only when one is drawn,
    // so it may first wait until they can be written.
    explicit QueuedPicture(std::function<PixelCanvas()> viewPixels);

    // Pictures are drawn at scale from now on, into pixels of its
    // resolution; rows taken are still the view's own, and reach as far as
    // ScaledBox says at the scale. Both pictures are forgotten.
    void SetScale(const PixelScale& scale);

    // Takes drawing's picture of sourceWidth x sourceHeight copied to a view
    // of view's size. False when its operations alone do not make what the
    // copy takes: the caller draws it itself. Else rows are the view's to
    // show, empty when none of the copy lands on the view or the view holds
    // that picture already.
    bool Take(DeferredCanvas& drawing, int sourceWidth, int sourceHeight, CopyRect copy, const PixelCanvas& view,
              PixelBox& rows);
    // Draws the picture taken, if one waits, into the view's pixels.
    void Draw();
    // The view's pixels are drawn otherwise from now on: the next picture is
    // drawn whole.
    void ForgetDrawn() { m_drawn.drawing.Discard(); }
    // Both were drawn for a view of another size.
    void Discard();

private:
    // A picture as drawing operations: where it goes, trimmed to the view
    // and its source, and its source's size.
    struct Picture {
        DeferredCanvas drawing;
        CopyRect copy{};
        int sourceWidth = 0;
        int sourceHeight = 0;
        bool SameCopyAs(const Picture& other) const;
    };

    void DrawScaled(const PixelCanvas& view, const CopyRect& rows);

    std::function<PixelCanvas()> m_viewPixels;
    PixelScale m_scale;
    DeferredCanvas m_scaled;  // the picture's operations at the scale, while one is drawn
    Picture m_picture;  // taken and not yet drawn
    std::int64_t m_nPictureTop = 0, m_nPictureBottom = 0;  // the view's rows where it differs from m_drawn
    Picture m_drawn;    // the picture the view holds, while it holds nothing else
};
