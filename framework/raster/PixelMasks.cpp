#include "framework/raster/PixelCanvas_p.h"

#include "framework/raster/PixelSpan_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Sixteen bytes at a time are skipped where a glyph leaves them empty;
// otherwise a select rather than a branch: glyph pixels come in no pattern a
// branch predictor could follow.
void PaintMaskRow(std::uint32_t* out, const std::uint8_t* coverage, std::int64_t n, std::uint32_t pixel)
{
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(std::int32_t(pixel));
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
        const __m128i empty = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
        if (_mm_movemask_epi8(empty) == 0xFFFF)
            continue;
        // Each byte's 0 or 0xFF widened to the pixel it stands for.
        const __m128i low = _mm_unpacklo_epi8(empty, empty);
        const __m128i high = _mm_unpackhi_epi8(empty, empty);
        const __m128i keep[4] = {_mm_unpacklo_epi16(low, low), _mm_unpackhi_epi16(low, low),
                                 _mm_unpacklo_epi16(high, high), _mm_unpackhi_epi16(high, high)};
        for (int q = 0; q < 4; ++q) {
            auto* at = reinterpret_cast<__m128i*>(out + i + 4 * q);
            const __m128i old = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep[q], old), _mm_andnot_si128(keep[q], colour)));
        }
    }
#endif
    for (; i < n; ++i)
        out[i] = coverage[i] ? pixel : out[i];
}

}  // namespace

void PaintMask(const PixelCanvas& c, std::int64_t x, std::int64_t y, const std::uint8_t* mask,
               int maskWidth, int maskHeight, std::uint32_t pixel)
{
    const PixelSpan cols = ClipSpan(x, x + maskWidth, c.width);
    const PixelSpan rows = ClipSpan(y, y + maskHeight, c.height);
    if (cols.IsEmpty() || rows.IsEmpty())
        return;
    for (std::int64_t row = rows.begin; row < rows.end; ++row)
        PaintMaskRow(c.Row(row) + cols.begin, mask + (row - y) * maskWidth + (cols.begin - x), cols.end - cols.begin,
                     pixel);
}
