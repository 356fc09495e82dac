#pragma once

#include <cstdint>

struct wl_buffer;
struct wl_shm;

// Two black XRGB buffers in one shared-memory pool, each written only while
// the compositor does not hold it.
class CShmBuffers {
public:
    CShmBuffers(wl_shm* shm, int width, int height);
    ~CShmBuffers();
    CShmBuffers(const CShmBuffers&) = delete;
    CShmBuffers& operator=(const CShmBuffers&) = delete;

    bool Ready() const { return m_pixels != nullptr; }
    // A buffer the compositor has released (and is now taken), or nullptr.
    wl_buffer* Free();
    // The pixel of the top row at column flipped between black and white.
    void Touch(wl_buffer* buffer, int column);

    void Release(wl_buffer* buffer);

private:
    static constexpr int kCount = 2;
    int m_width;
    int m_height;
    std::uint32_t* m_pixels = nullptr;
    wl_buffer* m_buffers[kCount] = {};
    bool m_busy[kCount] = {};
};
