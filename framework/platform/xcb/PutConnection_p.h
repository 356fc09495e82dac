#pragma once
// The connection a view's pictures go to the X server on: one of the view's
// own to the server Qt's windows are on. Qt's event reader waits on Qt's
// connection, so every answer there wakes a thread of the program and costs
// the server a wake; nobody waits on this one, and the answer that tells a
// put was read stays in the socket until it is asked for. It is made aside
// from the GUI thread while the window is being shown. Where it cannot be
// had, or reaches another server, Qt's connection serves as before.
#include <xcb/xcb.h>

#include <future>

class PutConnection {
public:
    // Starts connecting to the display named by DISPLAY, as Qt did.
    explicit PutConnection(xcb_connection_t* application);
    ~PutConnection();
    PutConnection(const PutConnection&) = delete;
    PutConnection& operator=(const PutConnection&) = delete;

    // The connection to put on, decided the first time it is asked for:
    // the view's own when it shows window, else Qt's.
    xcb_connection_t* For(xcb_window_t window);
    // Whether requests may still go on it: Qt's goes away with Qt.
    bool IsOpen() const;
    // Throws away what the server said that nobody asked for (errors of
    // puts to a window that is gone), which would pile up unread; only what
    // has been read from the socket, by waiting for an answer.
    void DropUnasked();

private:
    bool ShowsOnOwn(xcb_connection_t* own, xcb_window_t window) const;

    xcb_connection_t* m_application;
    std::future<xcb_connection_t*> m_pending;
    xcb_connection_t* m_own = nullptr;
    xcb_connection_t* m_chosen = nullptr;
};
