#include "support/test_jpeg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace testing_support {

namespace {

int componentsOf(JpegColours colours)
{
    switch (colours) {
    case JpegColours::Rgb:
        return 3;
    case JpegColours::Gray:
        return 1;
    case JpegColours::AdobeCmyk:
    case JpegColours::PlainCmyk:
        return 4;
    }
    return 3;
}

void setColours(jpeg_compress_struct& info, JpegColours colours)
{
    switch (colours) {
    case JpegColours::Rgb:
        info.in_color_space = JCS_RGB;
        break;
    case JpegColours::Gray:
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegColours::AdobeCmyk:
    case JpegColours::PlainCmyk:
        info.in_color_space = JCS_CMYK;
        break;
    }
    info.input_components = componentsOf(colours);
}

} // namespace

QByteArray encodeJpeg(int width, int height, const QByteArray& samples, const JpegOptions& options)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    setColours(info, options.colours);
    jpeg_set_defaults(&info);
    if (options.colours == JpegColours::PlainCmyk)
        info.write_Adobe_marker = FALSE; // jpeg_set_defaults chose CMYK with the marker
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const int rowBytes = width * info.input_components;
    while (info.next_scanline < info.image_height) {
        auto* row = reinterpret_cast<JSAMPLE*>(const_cast<char*>(samples.constData())) + info.next_scanline * rowBytes;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray result(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}

QByteArray encodeJpeg(const candidates::RgbImage& image, const JpegOptions& options)
{
    return encodeJpeg(image.width, image.height, image.pixels, options);
}

candidates::RgbImage patternImage(int width, int height)
{
    candidates::RgbImage image = candidates::RgbImage::blank(width, height);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.row(y);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = uchar(x * 255 / std::max(1, width - 1));
            row[x * 3 + 1] = uchar(y * 255 / std::max(1, height - 1));
            row[x * 3 + 2] = uchar((x * 7 + y * 13) & 0xFF);
        }
    }
    return image;
}

} // namespace testing_support
