/*
 * Keeps a view's pixels in memory that both this process and the compositor can read, and tracks
 * which side may use each buffer. Free hands out an idle buffer or makes one; the caller draws the
 * new rows and the stale ones, and Written marks the buffer busy and its change as missing from
 * the others. The compositor's release event arrives in Released, which makes the buffer idle
 * again and calls the owner's callback.
 */
#include "framework/platform/wayland/WaylandBuffers_p.h"

#include "framework/windows/SharedPixelsSurface_p.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace {

// The most buffers one view keeps: two as a rule, more only while the
// compositor holds on to them.
constexpr std::size_t kMaxBuffers = 4;

int SharedFile(std::size_t bytes)
{
    const int fd = memfd_create("ostrel2-view", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    int result;
    // A signal can interrupt the sizing; only then is it tried again, and other errors end it.
    do
        result = ftruncate(fd, off_t(bytes));
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::unique_ptr<WaylandBuffer> MakeBuffer(wl_shm* shm, int width, int height, bool alpha)
{
    if (!IsSharedPixelsSize(width, height))
        return nullptr;
    auto b = std::make_unique<WaylandBuffer>();
    b->width = width;
    b->height = height;
    // Four bytes a pixel and no padding between rows: 800 x 600 takes 1,920,000 bytes, with a
    // stride of 3,200.
    b->bytes = std::size_t(width) * std::size_t(height) * sizeof(std::uint32_t);
    const int fd = SharedFile(b->bytes);
    if (fd < 0)
        return nullptr;
    void* memory = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    b->memory = memory;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(b->bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, alpha ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and the mapping outlasts its descriptor, so
    // neither is needed from here on.
    wl_shm_pool_destroy(pool);
    close(fd);
    return b;
}

}  // namespace

WaylandBuffer::~WaylandBuffer()
{
    if (buffer)
        wl_buffer_destroy(buffer);
    if (memory)
        munmap(memory, bytes);
}

PixelCanvas WaylandBuffer::Canvas() const
{
    return PixelCanvas{static_cast<std::uint32_t*>(memory), width, height, width};
}

WaylandBufferChain::WaylandBufferChain(wl_shm* shm, std::function<void()> released)
    : m_shm(shm), m_released(std::move(released))
{
}

WaylandBufferChain::~WaylandBufferChain() = default;

void WaylandBufferChain::Released(void* data, wl_buffer*)
{
    auto* b = static_cast<WaylandBuffer*>(data);
    b->busy = false;
    b->chain->m_released();
}

WaylandBuffer* WaylandBufferChain::Free(int viewWidth, int viewHeight, int scale, bool alpha, bool& noMemory)
{
    noMemory = false;
    for (auto& buffer : m_buffers) {
        if (!buffer->busy)
            return buffer.get();
    }
    if (m_buffers.size() >= kMaxBuffers)
        return nullptr;
    // The buffer is sized in scaled pixels but its stale box in the view's own: a 400 x 300 view
    // at scale 2 gets an 800 x 600 buffer and a stale box of 400 x 300.
    std::unique_ptr<WaylandBuffer> buffer = MakeBuffer(m_shm, viewWidth * scale, viewHeight * scale, alpha);
    if (!buffer) {
        noMemory = true;
        return nullptr;
    }
    static const wl_buffer_listener listener{&WaylandBufferChain::Released};
    buffer->chain = this;
    buffer->stale = PixelBox{0, 0, viewWidth, viewHeight};  // written whole the first time
    // The listener keeps the buffer's heap address, which stays the same as the owning pointer
    // moves into the vector and the vector grows.
    wl_buffer_add_listener(buffer->buffer, &listener, buffer.get());
    m_buffers.push_back(std::move(buffer));
    return m_buffers.back().get();
}

bool WaylandBufferChain::OthersHeld(const WaylandBuffer& buffer) const
{
    for (const auto& other : m_buffers) {
        if (other.get() != &buffer && other->busy)
            return true;
    }
    return false;
}

void WaylandBufferChain::Written(WaylandBuffer& buffer, const PixelBox& changed)
{
    for (auto& other : m_buffers) {
        if (other.get() != &buffer)
            other->stale = Union(other->stale, changed);
    }
    buffer.stale = {};
    buffer.busy = true;
}

void WaylandBufferChain::Abandon()
{
    // Releasing the pointers first keeps the destructors from running, which would call
    // wl_buffer_destroy on a connection that is gone; clear then drops empty pointers.
    for (auto& buffer : m_buffers)
        buffer.release();
    m_buffers.clear();
}
