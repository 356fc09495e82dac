#pragma once

#include <QWidget>
#include <cstdint>
#include <xcb/xcb.h>

// A native window that the X server shows and Qt never paints: each Present
// puts one pixel of the next colour on it, the least a program can send to
// change what the screen shows.
class COnePixelWindow : public QWidget {
public:
    COnePixelWindow();

    // false where there is no X connection to present through.
    bool Attach();
    void Present();

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    xcb_connection_t* m_xcb = nullptr;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
    std::uint8_t m_depth = 0;
    std::uint32_t m_pixel = 0;
};
