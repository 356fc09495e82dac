#include "framework/raster/RowStores_p.h"

#include "framework/raster/TestSeams_p.h"

#include <cstddef>

namespace {

// Four pixels, and eight: one SSE2 register, one AVX2 register.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));

// The stores in vectors of one width. A row is stored a cache line, 16
// pixels, a step, once its stores are aligned to the vector; the pixels
// before and after one at a time. The same code makes plain SSE2 stores of
// 16-byte vectors on any x86-64 and, inlined into a function built for AVX2,
// 32-byte ones. The loops over a line's vectors are unrolled whole, so that
// the line is held in registers.
template <class Vector>
struct StoresIn {
    static constexpr int kLanes = int(sizeof(Vector) / sizeof(std::uint32_t));
    static constexpr int kPerLine = int(64 / sizeof(Vector));
    static constexpr int kPerEight = int(32 / sizeof(Vector));

    static bool Aligned(const std::uint32_t* p)
    {
        return (reinterpret_cast<std::uintptr_t>(p) & (sizeof(Vector) - 1)) == 0;
    }
    // Loads and stores where the pixels need not be aligned to the vector.
    [[gnu::always_inline]] static inline void Load(Vector& v, const std::uint32_t* p)
    {
        __builtin_memcpy(&v, p, sizeof v);
    }
    [[gnu::always_inline]] static inline void Store(std::uint32_t* p, const Vector& v)
    {
        __builtin_memcpy(p, &v, sizeof v);
    }

    [[gnu::always_inline]] static inline void Fill(std::uint32_t* row, std::int64_t n, std::uint32_t pixel)
    {
        std::int64_t i = 0;
        for (; i < n && !Aligned(row + i); ++i)
            row[i] = pixel;
        const Vector all = Vector{} + pixel;
        for (; i + 16 <= n; i += 16) {
            auto* out = reinterpret_cast<Vector*>(row + i);
#pragma GCC unroll 4
            for (int k = 0; k < kPerLine; ++k)
                out[k] = all;
        }
        for (; i < n; ++i)
            row[i] = pixel;
    }

    // The C library's memmove is slower at this size (a row of the graph is
    // 2560 bytes) on some processors, where it switches to string
    // instructions. Each line is all loaded before any of it is stored,
    // which measured faster than a store after each load.
    [[gnu::always_inline]] static inline void Copy(std::uint32_t* out, const std::uint32_t* in, std::int64_t n)
    {
        std::int64_t i = 0;
        for (; i < n && !Aligned(out + i); ++i)
            out[i] = in[i];
        for (; i + 16 <= n; i += 16) {
            Vector line[kPerLine];
#pragma GCC unroll 4
            for (int k = 0; k < kPerLine; ++k)
                Load(line[k], in + i + k * kLanes);
#pragma GCC unroll 4
            for (int k = 0; k < kPerLine; ++k)
                Store(out + i + k * kLanes, line[k]);
        }
        for (; i < n; ++i)
            out[i] = in[i];
    }

    // The eight, turned to where the row's aligned stores start, are read
    // from the pattern in one go.
    [[gnu::always_inline]] static inline void Repeat(std::uint32_t* row, std::int64_t n, const std::uint32_t* pattern)
    {
        std::int64_t i = 0;
        for (; i < n && !Aligned(row + i); ++i)
            row[i] = pattern[i & 7];
        const std::uint32_t* turned = pattern + (i & 7);
        Vector eight[kPerEight];
#pragma GCC unroll 2
        for (int k = 0; k < kPerEight; ++k)
            Load(eight[k], turned + k * kLanes);
        for (; i + 16 <= n; i += 16) {
            auto* out = reinterpret_cast<Vector*>(row + i);
#pragma GCC unroll 4
            for (int k = 0; k < kPerLine; ++k)
                out[k] = eight[k % kPerEight];
        }
        for (; i < n; ++i)
            row[i] = pattern[i & 7];
    }
};

using NarrowStores = StoresIn<Pixels4>;
constexpr RowStores kNarrow = {&NarrowStores::Fill, &NarrowStores::Copy, &NarrowStores::Repeat};

#if defined(__x86_64__)
// 32-byte stores write a row that the cache has to take in faster than
// 16-byte ones; the functions are built for AVX2 and used only where the
// processor has it.
using WideStores = StoresIn<Pixels8>;
[[gnu::target("avx2")]] void FillWide(std::uint32_t* row, std::int64_t n, std::uint32_t pixel)
{
    WideStores::Fill(row, n, pixel);
}
[[gnu::target("avx2")]] void CopyWide(std::uint32_t* out, const std::uint32_t* in, std::int64_t n)
{
    WideStores::Copy(out, in, n);
}
[[gnu::target("avx2")]] void RepeatWide(std::uint32_t* row, std::int64_t n, const std::uint32_t* pattern)
{
    WideStores::Repeat(row, n, pattern);
}
constexpr RowStores kWide = {&FillWide, &CopyWide, &RepeatWide};
#endif

// The stores this processor is given: the wide ones where it has AVX2.
const RowStores& ProcessorsStores()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return kWide;
#endif
    return kNarrow;
}

}  // namespace

namespace row_stores {
// Narrow until start-up looks at the processor, just below: a row stored
// from another file's start-up before then is stored narrow.
constinit const RowStores* g_pInUse = &kNarrow;
[[maybe_unused]] const bool kChosen = (g_pInUse = &ProcessorsStores(), true);
}  // namespace row_stores

const RowStores* RowStoresForTesting(RowStoreWidth width)
{
    if (width == RowStoreWidth::Narrow)
        return &kNarrow;
    const RowStores* given = &ProcessorsStores();
    return given != &kNarrow ? given : nullptr;
}

bool UseRowStoresForTesting(RowStoreWidth width)
{
    const RowStores* stores = RowStoresForTesting(width);
    if (!stores)
        return false;
    row_stores::g_pInUse = stores;
    return true;
}
