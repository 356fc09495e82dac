#pragma once
// The parts of a window that only its peer, the rest of the framework and
// the framework reach: message delivery, the peer's life and the surface
// pictures are put on.
#include "framework/windows/Wnd.h"

#include <utility>

class WindowSurface;

class CWndPrivate {
public:
    // Runs the handler the window's table names for message, else the
    // default handler given, with the message's arguments.
    template <class R, class... Params, class... Args>
    static R Send(CWnd& wnd, UINT message, R (CWnd::*byDefault)(Params...), Args&&... args)
    {
        using Handler = R (CCmdTarget::*)(Params...);
        if (const auto* e = wnd.FindMessageEntry(message))
            if (const auto* pfn = std::get_if<Handler>(&e->pfn))
                return (wnd.*(*pfn))(std::forward<Args>(args)...);
        return (wnd.*byDefault)(std::forward<Args>(args)...);
    }

    // The peer goes: OnDestroy runs here and in the child windows, then the
    // window lets go of the peer.
    static void PeerDestroying(CWnd& wnd) { wnd.TearDown(); }
    // The peer is shown: the window manager's frame is known only from now
    // on, so an outer rectangle asked for earlier is set again.
    static void PeerShown(CWnd& wnd);
    // Told about every window whose peer has gone (the application ends with its main window).
    static void (*s_pfnWindowDestroyed)(CWnd* pWnd);

    // What the window's pictures are put on (CPaintDC): its peer's surface, or
    // one that paints through Qt for a widget the framework did not make;
    // nullptr without a peer.
    static WindowSurface* Surface(CWnd& wnd);
    // Framework-owned windows delete themselves once their peer is gone.
    static void SetAutoDelete(CWnd& wnd, bool bAutoDelete) { wnd.m_bAutoDelete = bAutoDelete; }
};
