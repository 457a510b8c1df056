#pragma once

#include "candidates/rgb_image.h"

#include <QSize>

namespace candidates {

// a * b / c with a 64-bit product, rounded to the nearest whole number with halves away from
// zero; -1 when c is 0 or the result does not fit in 32 bits.
int mulDiv(int a, int b, int c);

// Bilinear resampling in 16.16 fixed point. Row and column positions advance by
// MulDiv(source - 1, 65536, target); each output sample weighs the two source rows by
// 65536 - f and f + 1 (so the lower row always counts a little) and splits each row's weight
// between the two columns with MulDiv. The row after the last and the column after the last are
// the last ones themselves. A target of the source's size is a copy; an empty source or target gives an empty picture.
RgbImage resampleBilinear(const RgbImage& source, QSize target);

} // namespace candidates
