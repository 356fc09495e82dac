/*
 * Waits a bounded time for the compositor to reply to a sync request, which shows that it has
 * handled the requests sent before it. The request goes out through a display wrapper tied to a
 * private queue, so waiting dispatches no events of other queues. Await alternates ReadFor and
 * dispatching until the reply, an error or the deadline.
 */
#include "framework/platform/wayland/CompositorAnswer_p.h"

#include <wayland-client.h>

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

void Answered(void* data, wl_callback* callback, std::uint32_t)
{
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}

}  // namespace

CompositorAnswer::CompositorAnswer(wl_display* display)
    : m_display(display),
      m_queue(wl_display_create_queue(display)),
      m_asking(static_cast<wl_display*>(wl_proxy_create_wrapper(display)))
{
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_asking), m_queue);
}

CompositorAnswer::~CompositorAnswer()
{
    wl_proxy_wrapper_destroy(m_asking);
    wl_event_queue_destroy(m_queue);
}

bool CompositorAnswer::Await(std::chrono::nanoseconds bound)
{
    static const wl_callback_listener listener{&Answered};
    // The callback holds this local's address, so it must be destroyed before returning: by
    // Answered on a reply, below otherwise.
    bool answered = false;
    wl_callback* sync = wl_display_sync(m_asking);
    wl_callback_add_listener(sync, &listener, &answered);
    const Clock::time_point deadline = Clock::now() + bound;
    bool reading = true;
    while (!answered && reading) {
        // Non-zero means events already wait in the queue; they must be dispatched before a read
        // can be prepared.
        if (wl_display_prepare_read_queue(m_display, m_queue) != 0) {
            reading = wl_display_dispatch_queue_pending(m_display, m_queue) >= 0;
            continue;
        }
        reading = ReadFor(deadline - Clock::now());
        if (reading)
            reading = wl_display_dispatch_queue_pending(m_display, m_queue) >= 0;
    }
    if (!answered)
        wl_callback_destroy(sync);  // a late answer finds no one
    return answered;
}

// Between prepare_read and here: reads what comes within left, else gives
// the read up. Other threads reading at the same time read for each other.
bool CompositorAnswer::ReadFor(std::chrono::nanoseconds left)
{
    while (wl_display_flush(m_display) < 0 && errno == EAGAIN) {
        pollfd out{wl_display_get_fd(m_display), POLLOUT, 0};
        if (poll(&out, 1, 1) <= 0)
            break;
    }
    int ready = 0;
    do {
        if (left.count() <= 0) {
            ready = 0;
            break;
        }
        pollfd in{wl_display_get_fd(m_display), POLLIN, 0};
        const timespec wait{std::time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        const Clock::time_point start = Clock::now();
        ready = ppoll(&in, 1, &wait, nullptr);
        // An interrupted wait resumes with what is left: 30 ms less 10 ms spent gives 20 ms, so
        // signals do not restart the wait.
        left -= Clock::now() - start;
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        // A prepared read must end in a read or a cancel, or other threads reading this display
        // would wait on it.
        wl_display_cancel_read(m_display);
        return false;
    }
    return wl_display_read_events(m_display) >= 0;
}
