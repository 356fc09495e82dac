/*
 * Asks Qt afresh on each call; the connection stays Qt's to close.
 */
#include "framework/platform/xcb/XcbConnection_p.h"

#include <QGuiApplication>

xcb_connection_t* ApplicationXcbConnection()
{
    // Before the application object exists, or once it is gone, the answer is nullptr.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
