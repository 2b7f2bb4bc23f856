#include "printing/dot_packing.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamrik {

namespace {

unsigned darkDot(const uchar *p)
{
    return unsigned(p[3] > 128) & unsigned(299 * p[0] + 587 * p[1] + 114 * p[2] < 140000);
}

#if defined(__SSE2__)
// Four dots at once, no branch: bit k of the result is dot k.
unsigned darkFour(const uchar *p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    // R and B, then G and A, as 16-bit pairs: each multiply-add gives one 32-bit sum per dot.
    const __m128i redBlue = _mm_madd_epi16(_mm_and_si128(v, lowBytes), _mm_set1_epi32((114 << 16) | 299));
    const __m128i green = _mm_madd_epi16(_mm_and_si128(_mm_srli_epi32(v, 8), lowBytes), _mm_set1_epi32(587));
    const __m128i dark = _mm_cmplt_epi32(_mm_add_epi32(redBlue, green), _mm_set1_epi32(140000));
    const __m128i opaque = _mm_cmpgt_epi32(_mm_srli_epi32(v, 24), _mm_set1_epi32(128));
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(dark, opaque))));
}

// Bit k to bit 7 - k of a byte.
constexpr unsigned char kMirrored[16] = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                         0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};
#endif

} // namespace

void packDotRow(const uchar *rgba, int W, char *out)
{
    int b = 0;
#if defined(__SSE2__)
    for (; b < W / 8; ++b) {
        const unsigned left = darkFour(rgba + 32 * b);
        const unsigned right = darkFour(rgba + 32 * b + 16);
        out[b] = char((kMirrored[left] << 4) | kMirrored[right]);
    }
#endif
    // The dots short of a whole byte at the row's end (all of them without SSE2), one at a time.
    for (; b * 8 < W; ++b) {
        unsigned byte = 0;
        for (int x = b * 8; x < W && x < b * 8 + 8; ++x)
            byte |= darkDot(rgba + 4 * x) << (7 - (x - b * 8));
        out[b] = char(byte);
    }
}

} // namespace tamrik
