#pragma once
// A view's buffers shared with the compositor (wl_shm), a chain of them as
// the compositor holds and releases them: a buffer is written only once it is
// released, and then with the rows that changed while it was held besides the
// new ones. Two as a rule, more only while the compositor holds on to them.
#include "framework/raster/PixelCanvas_p.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_shm;

class WaylandBufferChain;

// Memory shared with the compositor, one view's worth at its scale.
struct WaylandBuffer {
    WaylandBufferChain* chain = nullptr;
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    std::size_t bytes = 0;
    int width = 0, height = 0;
    bool busy = false;  // the compositor has not released it
    PixelBox stale;     // the view's pixels (in its own) that changed since it was written

    ~WaylandBuffer();
    PixelCanvas Canvas() const;
};

class WaylandBufferChain {
public:
    // released is called whenever the compositor lets go of a buffer: a
    // commit may have waited for one.
    WaylandBufferChain(wl_shm* shm, std::function<void()> released);
    ~WaylandBufferChain();
    WaylandBufferChain(const WaylandBufferChain&) = delete;
    WaylandBufferChain& operator=(const WaylandBufferChain&) = delete;

    // A buffer the compositor has released, for a view of viewWidth x
    // viewHeight at scale, its pixels' top byte their opacity where alpha
    // says so; one is made where none is and fewer than the most are kept, to
    // be written whole the first time. nullptr while the compositor holds all
    // (the next release calls released), or with noMemory set when no memory
    // was to be had. The chain holds buffers of one form at a time.
    WaylandBuffer* Free(int viewWidth, int viewHeight, int scale, bool alpha, bool& noMemory);
    // Another buffer than this one is held: committing this one replaces it.
    bool OthersHeld(const WaylandBuffer& buffer) const;
    // buffer was written with changed (and its own stale rows) and goes to the
    // compositor: every other one now lacks changed.
    void Written(WaylandBuffer& buffer, const PixelBox& changed);
    std::size_t Count() const { return m_buffers.size(); }
    void Clear() { m_buffers.clear(); }
    // The compositor's connection is gone with the buffers on it: nothing of
    // them is touched again.
    void Abandon();

    static void Released(void* data, wl_buffer* buffer);

private:
    wl_shm* m_shm;
    std::function<void()> m_released;
    std::vector<std::unique_ptr<WaylandBuffer>> m_buffers;
};
