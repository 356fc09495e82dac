#pragma once
// The compositor's answer to the requests just sent, waited for on the GUI
// thread for a short while. Qt's reader threads wake for every message the
// compositor sends, and the GUI thread after them; a message that comes in
// while the GUI thread itself waits for it, inside Qt's dispatch, is read
// there: Qt's main reader is not woken for it, nor the GUI thread after it
// (Qt's frame reader still is). Used where the answer is in at once: the
// compositor lets go of the buffer a commit replaces as it handles the commit.
#include <chrono>

struct wl_display;
struct wl_event_queue;

class CompositorAnswer {
public:
    explicit CompositorAnswer(wl_display* display);
    ~CompositorAnswer();
    CompositorAnswer(const CompositorAnswer&) = delete;
    CompositorAnswer& operator=(const CompositorAnswer&) = delete;

    // Sends what is queued and waits until the compositor has handled it, or
    // for at most bound; false when no answer came in time or the connection
    // failed. What else came meanwhile waits on its own queue for Qt.
    bool Await(std::chrono::nanoseconds bound);

private:
    bool ReadFor(std::chrono::nanoseconds left);

    wl_display* m_display;
    wl_event_queue* m_queue;
    wl_display* m_asking;  // the display, its answers on m_queue
};
