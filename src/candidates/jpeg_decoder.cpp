#include "candidates/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE without including it

#include <jerror.h>
#include <jpeglib.h>

namespace candidates {

namespace {

// The error manager of one decoding: every failure jumps back to `jump` instead of ending the
// process, and notes why.
struct ErrorTrap
{
    jpeg_error_mgr manager; // first, so that libjpeg's pointer to it is a pointer to the trap
    std::jmp_buf jump;
    PhotoRefusal refusal = PhotoRefusal::None;
};

ErrorTrap& trapOf(j_common_ptr info)
{
    return *reinterpret_cast<ErrorTrap*>(info->err);
}

bool isSizeError(int code)
{
    return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE || code == JERR_IMAGE_TOO_BIG
        || code == JERR_WIDTH_OVERFLOW;
}

[[noreturn]] void failDecoding(j_common_ptr info)
{
    ErrorTrap& trap = trapOf(info);
    trap.refusal = isSizeError(trap.manager.msg_code) ? PhotoRefusal::TooLarge : PhotoRefusal::Damaged;
    std::longjmp(trap.jump, 1);
}

// Warnings (level -1) are how libjpeg reports truncated or corrupt data, which it then replaces
// with made-up data; such a picture is refused. Trace messages are ignored.
void checkMessage(j_common_ptr info, int level)
{
    if (level < 0) {
        trapOf(info).refusal = PhotoRefusal::Damaged;
        std::longjmp(trapOf(info).jump, 1);
    }
}

void discardMessage(j_common_ptr)
{
}

// Picks the largest scale of 8/8, 7/8 … 1/8 at which the output fits in maxPixels.
bool chooseScale(jpeg_decompress_struct& info, qint64 maxPixels)
{
    for (unsigned eighths = 8; eighths >= 1; --eighths) {
        info.scale_num = eighths;
        info.scale_denom = 8;
        jpeg_calc_output_dimensions(&info);
        if (qint64(info.output_width) * info.output_height <= maxPixels)
            return true;
    }
    return false;
}

int product255(int a, int b)
{
    return (a * b + 127) / 255;
}

// Adobe applications store CMYK inverted (0 is full ink); others store it as it is.
void cmykToRgb(const JSAMPLE* cmyk, uchar* rgb, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = uchar(product255(inverted ? cmyk[c] : 255 - cmyk[c], k));
    }
}

void readRows(jpeg_decompress_struct& info, RgbImage& image, bool cmyk)
{
    JSAMPARRAY cmykRow = cmyk
        ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
        : nullptr;
    while (info.output_scanline < info.output_height) {
        uchar* target = image.row(int(info.output_scanline));
        JSAMPROW row = cmyk ? cmykRow[0] : target;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk)
            cmykToRgb(cmykRow[0], target, image.width, info.saw_Adobe_marker);
    }
}

// Runs the whole decoding. A failure inside libjpeg jumps back here, so nothing between the
// setjmp and the end may need a destructor.
bool decodeInto(jpeg_decompress_struct& info, ErrorTrap& trap, const QByteArray& bytes, const JpegLimits& limits,
                DecodedJpeg& result)
{
    if (setjmp(trap.jump))
        return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = limits.maxMemory;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    jpeg_read_header(&info, TRUE);
    result.fullSize = QSize(int(info.image_width), int(info.image_height));
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (!chooseScale(info, limits.maxPixels)) {
        trap.refusal = PhotoRefusal::TooLarge;
        return false;
    }
    jpeg_start_decompress(&info);
    result.image = RgbImage::blank(int(info.output_width), int(info.output_height));
    readRows(info, result.image, cmyk);
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool JpegDecoder::looksLikeJpeg(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF");
}

DecodedJpeg JpegDecoder::decode(const QByteArray& bytes) const
{
    DecodedJpeg result;
    if (!looksLikeJpeg(bytes)) {
        result.refusal = PhotoRefusal::NotJpeg;
        return result;
    }
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = failDecoding;
    trap.manager.emit_message = checkMessage;
    trap.manager.output_message = discardMessage;
    const bool decoded = decodeInto(info, trap, bytes, m_limits, result);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return {{}, result.fullSize, trap.refusal};
    return result;
}

} // namespace candidates
