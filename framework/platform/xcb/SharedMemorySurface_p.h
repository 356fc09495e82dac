#pragma once
// A window's pixels in memory that it shares with the X server. A view draws
// its picture straight into them and one request puts them on the screen: no
// copy through Qt's backing store and no round trip to the server per frame,
// which at a hundred frames a second is most of what a repaint costs.
// Pictures go to the screen at most once per refresh of its screen, which
// gives the view its frames too, and only the parts that differ from what the
// window shows. On a scaled screen the view draws into pixels of its own, at
// its own size, and each is shown as a block of the screen's (the screen's
// scale, a whole number).
#include "framework/windows/RefreshFrames_p.h"
#include "framework/windows/SharedPixelsSurface_p.h"

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

class SharedMemorySurface : public SharedPixelsSurface {
public:
    // A surface for window, a native window of the application, or nullptr
    // where there is none to be had (another platform than X, no shared
    // memory, a remote server, a pixel layout other than 32-bit xRGB); the
    // window then paints through Qt.
    static std::unique_ptr<SharedMemorySurface> Create(QWidget& window);
    ~SharedMemorySurface() override;

    // Shown at once when painted in a frame of Frames(), or when the screen
    // has refreshed since the last frame; else at the end of the refresh,
    // together with any picture presented meanwhile.
    void Present(int x, int y, int w, int h) override;
    // The screen's refresh.
    FrameClock& Frames() override { return m_frames; }

    // The server refused memory at the window's size, or the screen's scale
    // is no whole number: from now on the window paints through Qt.
    bool IsLost() const override { return m_bLost; }

    struct Segment;

private:
    struct Connection;
    SharedMemorySurface(QWidget& window, std::unique_ptr<Connection> connection);
    class ExposureWatch;
    void HaveConnection();
    void AwaitLastPresent();
    // Memory at the window's present size, attached.
    bool HaveViewPixels() override;
    // At scale 1 the view draws straight into the shared pixels, once the
    // server has read what it was last given of them.
    PixelCanvas ViewPixels() override;
    void AwaitWritable() override;
    void QueuePictureRows(const PixelBox& rows) override;
    PixelCanvas SegmentPixels() const;
    void QueueRows(int x, int y, int w, int h, bool bPictureRows);
    bool PutChanges();
    void ShowAgain();

    QWidget& m_window;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Segment> m_segment;
    RefreshFrames m_frames;
    std::vector<std::uint32_t> m_view;  // the view's pixels above scale 1; the segment holds what is shown
    PixelBox m_queued;                  // presented and not yet shown
    bool m_bQueuedPictureRows = false;  // all of it by pictures taken, where their drawing changed
    std::vector<PixelBox> m_parts;      // kept for the next frame's changes
    std::unique_ptr<ExposureWatch> m_exposures;
    bool m_bShownLost = true;           // the window shows nothing of the segment
    int m_nScale = 1;
    unsigned m_lastPresentCheck = 0;  // sequence of the request that follows the last put; 0: none
    bool m_bLost = false;
};
