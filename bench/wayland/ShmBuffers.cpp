/*
 * Builds two pixel buffers in one shared-memory file and keeps a flag for each that says whether
 * it is taken. Free sets the flag and hands the buffer out, Touch changes a pixel in it, and the
 * compositor's release event comes back through OnRelease to clear the flag.
 */
#include "ShmBuffers.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

void OnRelease(void* data, wl_buffer* buffer)
{
    static_cast<CShmBuffers*>(data)->Release(buffer);
}
const wl_buffer_listener kBuffer{OnRelease};

}  // namespace

CShmBuffers::CShmBuffers(wl_shm* shm, int width, int height) : m_width(width), m_height(height)
{
    const int stride = width * 4;
    // At 640x300 a row is 2560 bytes and one buffer 768000, so the pool holds 1536000 and the
    // second buffer starts at byte 768000.
    const std::size_t one = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = ::memfd_create("floor", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(one * kCount)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    void* memory = ::mmap(nullptr, one * kCount, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        ::close(fd);
        return;
    }
    std::memset(memory, 0, one * kCount);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(one * kCount));
    for (int i = 0; i < kCount; ++i) {
        m_buffers[i] = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one * i), width, height, stride,
                                                 WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(m_buffers[i], &kBuffer, this);
    }
    // The buffers keep the pool's memory alive, and the mapping outlasts the descriptor, so both
    // handles can go now.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    // Set last, so Ready() stays false after any early return above.
    m_pixels = static_cast<std::uint32_t*>(memory);
}

CShmBuffers::~CShmBuffers()
{
    for (wl_buffer* buffer : m_buffers)
        if (buffer)
            wl_buffer_destroy(buffer);
    if (m_pixels)
        ::munmap(m_pixels, static_cast<std::size_t>(m_width) * 4 * static_cast<std::size_t>(m_height) * kCount);
}

wl_buffer* CShmBuffers::Free()
{
    for (int i = 0; i < kCount; ++i) {
        if (!m_busy[i]) {
            m_busy[i] = true;
            return m_buffers[i];
        }
    }
    return nullptr;
}

void CShmBuffers::Release(wl_buffer* buffer)
{
    for (int i = 0; i < kCount; ++i)
        if (m_buffers[i] == buffer)
            m_busy[i] = false;
}

void CShmBuffers::Touch(wl_buffer* buffer, int column)
{
    for (int i = 0; i < kCount; ++i) {
        if (m_buffers[i] != buffer)
            continue;
        // Counted in pixels, not bytes: at 640x300, column 5 of the second buffer is index 192005.
        // The flip goes by this buffer's own last state, whatever the other one shows.
        std::uint32_t& pixel = m_pixels[static_cast<std::size_t>(m_width) * m_height * i + column];
        pixel = pixel ? 0 : 0xffffffu;
    }
}
