#pragma once

#include "candidates/rgb_image.h"

#include <QByteArray>

#include <optional>

namespace candidates {

// The Windows bitmap file of a picture: a 14-byte file header and a 40-byte information header,
// then 24-bit pixels in blue, green, red order, the bottom row first, each row padded to a
// multiple of 4 bytes; uncompressed.
QByteArray writeBitmapFile(const RgbImage& image);

// The picture of an uncompressed 24- or 32-bit Windows bitmap file, stored bottom-up or top-down;
// nothing for any other content, or when the pixels do not fit in the bytes given.
std::optional<RgbImage> readBitmapFile(const QByteArray& bytes);

} // namespace candidates
