/*
 * Changes one pixel of a window directly through XCB, without Qt's painting. Attach must succeed
 * once the application runs on X11; it collects the connection, window, depth and graphics context
 * that Present then uses.
 */
#include "OnePixelWindow.h"

#include <QGuiApplication>
#include <cstdlib>

COnePixelWindow::COnePixelWindow()
{
    // The window needs an X window of its own to draw into, and the attributes below keep Qt from
    // buffering it or filling its background.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool COnePixelWindow::Attach()
{
    // Other platforms, Wayland among them, have no X connection to draw through here.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_xcb = x11 ? x11->connection() : nullptr;
    if (!m_xcb)
        return false;
    m_window = static_cast<xcb_window_t>(winId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(m_xcb, xcb_get_geometry(m_xcb, m_window), nullptr);
    if (!geometry)
        return false;
    // The image sent later must have the window's own depth, or the X server rejects it.
    m_depth = geometry->depth;
    // XCB replies are allocated with malloc and belong to the caller.
    std::free(geometry);
    m_gc = xcb_generate_id(m_xcb);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(m_xcb, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return true;
}

void COnePixelWindow::Present()
{
    // Alternate black and white, so every present changes the pixel.
    m_pixel ^= 0x00ffffff;
    xcb_put_image(m_xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, 1, 1, 0, 0, 0, m_depth, sizeof m_pixel,
                  reinterpret_cast<const std::uint8_t*>(&m_pixel));
    // XCB queues requests; without the flush the pixel could wait in the client's buffer.
    xcb_flush(m_xcb);
}
