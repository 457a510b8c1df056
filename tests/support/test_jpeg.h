#pragma once

#include "candidates/rgb_image.h"

#include <QByteArray>

namespace testing_support {

enum class JpegColours {
    Rgb, // 3 samples a pixel, stored as YCbCr
    Gray, // 1 sample a pixel
    AdobeCmyk, // 4 samples a pixel with the Adobe marker, as Adobe applications write it (inverted)
    PlainCmyk, // 4 samples a pixel without the Adobe marker
};

struct JpegOptions
{
    JpegColours colours = JpegColours::Rgb;
    int quality = 95;
    bool progressive = false;
};

// Encodes samples (rows from the top, `components` samples a pixel as the colours say) with libjpeg.
QByteArray encodeJpeg(int width, int height, const QByteArray& samples, const JpegOptions& options = {});
QByteArray encodeJpeg(const candidates::RgbImage& image, const JpegOptions& options = {});

// A picture with smooth gradients and fine detail, like a photograph as far as a decoder can tell.
candidates::RgbImage patternImage(int width, int height);

} // namespace testing_support
