#pragma once
// A range of columns or rows, and its part inside a bitmap: how every loop of
// the room clips what it paints to the bitmap's edges.
#include <algorithm>
#include <cstdint>

struct PixelSpan {
    std::int64_t begin;
    std::int64_t end;  // one past the last
    bool IsEmpty() const { return begin >= end; }
};

inline PixelSpan ClipSpan(std::int64_t begin, std::int64_t end, int size)
{
    return {std::max<std::int64_t>(begin, 0), std::min<std::int64_t>(end, size)};
}
