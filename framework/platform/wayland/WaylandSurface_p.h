#pragma once
// A view's pixels in buffers it shares with the Wayland compositor (wl_shm),
// on a surface of its own: a desynchronised subsurface of the frame's surface,
// placed over the view and taking no input, so the pointer and the keys still
// reach the view through Qt. A buffer is written only after the compositor
// has released it (two, more while it holds on to them); only the rows that
// changed are written and damaged, and a picture is committed when the
// compositor asks this surface for a frame: at most one per frame callback,
// the newest, none while the window is hidden. The frame's own surface may be
// covered (by this one and Qt's), and a compositor gives a surface nobody sees
// no frames, so nothing of its exposure holds a picture back once it has been
// shown; where this surface's frames do not come within a few refreshes (a
// compositor that throttles it), a timer at the output's refresh stands in for
// them until they come again. On an output of whole scale r each of the
// view's pixels is an r x r block of the buffer's, which says its scale; at a
// scale that is no whole number (where Qt has it from the compositor) the
// pictures are drawn at the output's resolution into a buffer of its pixels,
// which the viewporter shows at the surface's size, the surface a little
// larger than the view where the view's edges fall inside device pixels. A
// commit that replaces a buffer waits briefly for the compositor's answer,
// which lets go of that buffer, so that hearing it costs fewer wakes of Qt's
// reader threads.
#include "framework/platform/wayland/WaylandBuffers_p.h"
#include "framework/raster/PixelScale_p.h"
#include "framework/windows/RefreshClock_p.h"
#include "framework/windows/SharedPixelsSurface_p.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ReleaseWait;
class QPoint;
class QWidget;
class QWindow;
struct wl_display;
struct wl_surface;
struct WaylandGlobals;

class WaylandSurface : public SharedPixelsSurface, public FrameClock {
public:
    // A surface for view, or nullptr where there is none to be had (another
    // platform, a compositor without shared memory or subsurfaces); the view
    // then paints through Qt.
    static std::unique_ptr<WaylandSurface> Create(QWidget& view);
    ~WaylandSurface() override;

    // Committed at once when no frame is awaited, else at the next frame
    // callback together with whatever was presented meanwhile.
    void Present(int x, int y, int w, int h) override;

    // Qt made the frame's surface anew (hidden and shown), the buffers could
    // not be had or were never given back, or the scale is no whole number
    // and the compositor has no viewporter to show such a buffer.
    bool IsLost() const override { return m_bLost; }

    // The view's frames are this surface's: the compositor's frame
    // callbacks, or the timer standing in for them. With nothing committed
    // and awaited, a frame is asked for alone; without a surface to ask on
    // (none made yet, hidden, lost) the frame is given at once.
    FrameClock& Frames() override { return *this; }
    void RequestFrame(Frame frame) override;

private:
    WaylandSurface(QWidget& view, std::unique_ptr<WaylandGlobals> globals);
    class ExposureWatch;
    // The view's pixels at its present size and scale.
    bool HaveViewPixels() override;
    PixelCanvas ViewPixels() override;
    PixelCanvas PicturePixels() override;
    void QueuePictureRows(const PixelBox& rows) override;
    bool HaveScale(int& whole, PixelScale& fraction);
    bool Fractional() const { return !m_fraction.IsOne(); }
    // What buffers are written from: the view's pixels, or at a fractional
    // scale the device pixels pictures are drawn into.
    PixelCanvas SourcePixels();
    void ApplyScale();
    QPoint ViewPlace() const;
    // Where the view's device pixels lie in the buffer's, at a fractional scale.
    PixelBox ViewDeviceBox() const;
    bool FrameIsShown();
    void OnHidden();
    void OnRescaled();
    bool HaveSubsurface();
    void Detach();
    void Lose();
    void AskForFrame();
    void WatchForLateFrame();
    void OnFrameLate();
    void GiveFrame();
    WaylandBuffer* FreeBuffer();
    void WatchBuffersHeld();
    void QueueRows(int x, int y, int w, int h);
    void CommitWhenDue();
    void Commit();
    static void FrameDone(void* data, struct wl_callback* callback, std::uint32_t time);

    QWidget& m_view;
    std::unique_ptr<WaylandGlobals> m_globals;
    std::unique_ptr<ReleaseWait> m_releaseWait;
    wl_surface* m_parent = nullptr;  // the frame's surface, Qt's
    struct wl_surface* m_surface = nullptr;
    struct wl_subsurface* m_subsurface = nullptr;
    struct wl_callback* m_frame = nullptr;  // awaited
    struct wp_viewport* m_viewport = nullptr;
    int m_nPlacedX = -1, m_nPlacedY = -1;
    int m_nAppliedScale = 0;  // the buffer scale the surface was told
    int m_nAppliedWidth = -1, m_nAppliedHeight = -1;  // the viewport's destination it was told
    WaylandBufferChain m_buffers;
    std::vector<std::uint32_t> m_pixels;  // the view's, at its own size
    int m_nWidth = 0, m_nHeight = 0, m_nScale = 1;  // m_nScale 1 while the scale is fractional
    PixelScale m_fraction;                          // the scale when it is no whole number, else one
    std::vector<std::uint32_t> m_device;            // at a fractional scale, the view at the output's resolution
    int m_nDeviceWidth = 0, m_nDeviceHeight = 0;  // the buffer's
    int m_nInsetX = 0, m_nInsetY = 0;  // the view's place in the surface, where it is larger than the view
    int m_nFrameWidth = 0, m_nFrameHeight = 0;  // the surface's logical size
    PixelBox m_queued;  // presented and not yet committed, in SourcePixels' pixels
    std::unique_ptr<ExposureWatch> m_exposures;
    std::unique_ptr<RefreshClock> m_clock;  // the output's refresh, for frames that come late
    bool m_bShown = false;      // the frame was exposed since it was last hidden
    bool m_bThrottled = false;  // the last frame came from the timer
    RefreshClock::Time m_heldSince{-1};  // since when every buffer is held, while shown
    std::vector<Frame> m_frameRequests;  // answered in the next frame
    bool m_bLost = false;
};
