#pragma once

#include <QByteArray>
#include <QSize>

namespace candidates {

// A picture held as 8-bit red, green and blue samples, rows from the top, without padding.
struct RgbImage
{
    int width = 0;
    int height = 0;
    QByteArray pixels; // width * height * 3 bytes

    static RgbImage blank(int width, int height)
    {
        RgbImage image{width, height, {}};
        image.pixels.resize(qsizetype(width) * height * 3);
        return image;
    }
    QSize size() const { return {width, height}; }
    qsizetype rowBytes() const { return qsizetype(width) * 3; }
    const uchar* row(int y) const { return reinterpret_cast<const uchar*>(pixels.constData()) + y * rowBytes(); }
    uchar* row(int y) { return reinterpret_cast<uchar*>(pixels.data()) + y * rowBytes(); }
    bool operator==(const RgbImage&) const = default;
};

} // namespace candidates
