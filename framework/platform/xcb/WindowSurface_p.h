#pragma once
// A window's pixels in memory that it shares with the X server. A view draws
// its picture straight into them and one request puts them on the screen: no
// copy through Qt's backing store and no round trip to the server per frame,
// which at a hundred frames a second is most of what a repaint costs.
#include "framework/raster/PixelCanvas_p.h"

#include <memory>

class QWidget;

class WindowSurface {
public:
    // A surface for a native window of the application, or nullptr where there
    // is none to be had (another platform than X, no shared memory, a remote
    // server, a pixel layout other than 32-bit xRGB); the window then paints
    // through Qt.
    static std::unique_ptr<WindowSurface> Create();
    ~WindowSurface();
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // The pixels for a window of this size, safe to write: the server has read
    // all it was asked to show before. Their contents are what was last shown
    // where the size is unchanged. Empty (bits nullptr) when they cannot be had.
    PixelCanvas Pixels(int width, int height);
    // Puts columns x..x+w-1 of rows y..y+h-1 of the pixels on widget's window:
    // one request, sent at once.
    void Present(const QWidget& widget, int x, int y, int w, int h);

    struct Segment;

private:
    struct Connection;
    explicit WindowSurface(std::unique_ptr<Connection> connection);
    void AwaitLastPresent();

    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Segment> m_segment;
    unsigned m_lastPresentCheck = 0;  // sequence of the request that follows the last put; 0: none
};
