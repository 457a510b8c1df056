/*
 * Implements the rounding mulDiv and a 16.16 fixed-point bilinear resampler. Positions for rows
 * and columns advance by a per-axis step. Each output pixel mixes two source rows, and each row's
 * weight is split between two neighbouring columns.
 */
#include "candidates/photo_resampling.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace candidates {

namespace {

constexpr int kOne = 65536; // 1.0 in 16.16 fixed point

// The two weights of a source row split between column sx and column sx + 1.
struct ColumnWeights
{
    std::int64_t left;
    std::int64_t right;
};

// fx is the column fraction out of 65536. Example: fx = 32768 and rowWeight = 65536 give left =
// right = 32768.
ColumnWeights splitWeight(int rowWeight, int fx)
{
    const int right = mulDiv(fx, rowWeight, kOne);
    return {rowWeight - right, right};
}

void resampleRow(const uchar* upper, const uchar* lower, int upperWeight, int lowerWeight, int sourceWidth, int xstep,
                 uchar* out, int width)
{
    std::int64_t xp = 0;
    for (int x = 0; x < width; ++x, xp += xstep) {
        // Clamping keeps sx inside the row even where the accumulated position overshoots.
        const int sx = std::min(int(xp >> 16), sourceWidth - 1);
        const int fx = int(xp & 0xFFFF);
        const int nx = std::min(sx + 1, sourceWidth - 1);
        const ColumnWeights u = splitWeight(upperWeight, fx);
        const ColumnWeights l = splitWeight(lowerWeight, fx);
        for (int c = 0; c < 3; ++c) {
            const std::int64_t sum = upper[sx * 3 + c] * u.left + upper[nx * 3 + c] * u.right
                + lower[sx * 3 + c] * l.left + lower[nx * 3 + c] * l.right;
            // The four weights add up to 65537 (65536 - fy plus fy + 1), so 255 at every tap gives
            // 16711935 >> 16 = 255 and the result stays within a byte.
            out[x * 3 + c] = uchar(sum >> 16);
        }
    }
}

} // namespace

int mulDiv(int a, int b, int c)
{
    // -1 also stands for an overflow, so a caller cannot tell these two cases from a true result
    // of -1.
    if (c == 0)
        return -1;
    std::int64_t product = std::int64_t(a) * b;
    std::int64_t divisor = c;
    // Moving the divisor's sign onto the product lets the rounding below depend only on the
    // product's sign.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t half = divisor / 2;
    // Halves round away from zero: mulDiv(5, 1, 2) = 3 and mulDiv(-5, 1, 2) = -3.
    const std::int64_t result = (product >= 0 ? product + half : product - half) / divisor;
    // Comparing against -max also maps INT_MIN to -1.
    if (result > std::numeric_limits<int>::max() || result < -std::numeric_limits<int>::max())
        return -1;
    return int(result);
}

RgbImage resampleBilinear(const RgbImage& source, QSize target)
{
    // An equal size returns a copy without any arithmetic.
    if (source.size() == target)
        return source;
    if (source.size().isEmpty() || target.isEmpty())
        return {};
    RgbImage result = RgbImage::blank(target.width(), target.height());
    // Example: 640 wide to 320 gives xstep = mulDiv(639, 65536, 320) = 130867, and the last column
    // x = 319 lands at 41746573 >> 16 = 637.
    const int xstep = mulDiv(source.width - 1, kOne, target.width());
    const int ystep = mulDiv(source.height - 1, kOne, target.height());
    std::int64_t yp = 0;
    for (int y = 0; y < target.height(); ++y, yp += ystep) {
        const int sy = std::min(int(yp >> 16), source.height - 1);
        const int fy = int(yp & 0xFFFF);
        const int ny = std::min(sy + 1, source.height - 1);
        // Weights of 65536 - fy and fy + 1 mean that even with fy = 0 the lower row contributes
        // 1/65537.
        resampleRow(source.row(sy), source.row(ny), kOne - fy, fy + 1, source.width, xstep, result.row(y),
                    target.width());
    }
    return result;
}

} // namespace candidates
