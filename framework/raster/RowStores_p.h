#pragma once
// The stores that put a row of pixels, in a table chosen once for the
// processor: 32-byte stores where it has AVX2, 16-byte (SSE2) ones on any
// other. Every loop of the room that stores a row at a time goes through it.
#include <cstdint>

struct RowStores {
    // Pixels row[0..n-1] set to pixel.
    void (*fill)(std::uint32_t* row, std::int64_t n, std::uint32_t pixel);
    // in[0..n-1] copied to out[0..n-1]; the two do not overlap.
    void (*copy)(std::uint32_t* out, const std::uint32_t* in, std::int64_t n);
    // Pixel i of the row set to pattern[i % 8], where pattern holds 16 pixels,
    // each the one eight before it.
    void (*repeat)(std::uint32_t* row, std::int64_t n, const std::uint32_t* pattern);
};

namespace row_stores {
// Set once at start-up (and by the test seam); read through RowStoresInUse().
extern constinit const RowStores* g_pInUse;
}  // namespace row_stores

// The table the loops use: the processor's own, or the narrow one until
// start-up has looked at the processor.
inline const RowStores& RowStoresInUse()
{
    return *row_stores::g_pInUse;
}
