#pragma once
// Turns one row of RGBA dots into the bits of a raster line, for the receipt raster's blocks.
#include <QtGlobal>

namespace tamrik {

// A dot prints when its alpha is above 128 and its luminance below 140 (integer weights 299, 587, 114 over
// 1000: summed float coefficients put 0xFF8C8C8C just under the threshold). Writes (W + 7) / 8 bytes,
// the leftmost dot in the high bit, pad bits 0.
void packDotRow(const uchar *rgba, int W, char *out);

} // namespace tamrik
