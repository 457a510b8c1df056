/*
 * Converts between an RgbImage, kept as top-down rows of red, green and blue bytes, and the bytes
 * of an uncompressed Windows bitmap file. Writing fills both headers through a little-endian
 * cursor and then copies the image rows in reverse order, swapping red and blue. Reading checks
 * the headers and the byte bounds first, then copies each stored row into its image row in the
 * same way. No state is shared between the two functions.
 */
#include "candidates/bitmap_file.h"

#include <QtEndian>

#include <cstdint>

namespace candidates {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kHeaderSize = kFileHeaderSize + kInfoHeaderSize;
constexpr std::uint32_t kUncompressed = 0; // BI_RGB
// Wider or higher than any picture this program writes or shows.
constexpr std::int64_t kMaxSide = 1 << 16;

// Bytes in one stored row, rounded up to whole 32-bit words. For example, width 5 at 24 bits gives
// (120 + 31) / 32 * 4 = 16, of which 15 hold pixels and 1 is padding.
std::int64_t paddedRowBytes(std::int64_t width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Writes header fields one after another, moving past each one; the buffer must have room for
// every field written.
class HeaderWriter
{
public:
    explicit HeaderWriter(uchar* out)
        : m_out(out)
    {
    }
    void u16(quint16 value)
    {
        qToLittleEndian(value, m_out);
        m_out += 2;
    }
    void u32(quint32 value)
    {
        qToLittleEndian(value, m_out);
        m_out += 4;
    }

private:
    uchar* m_out;
};

// Every offset read through this lies below the 54 bytes that readBitmapFile checks first.
template<typename T> T readLittle(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace

QByteArray writeBitmapFile(const RgbImage& image)
{
    const std::int64_t rowBytes = paddedRowBytes(image.width, 24);
    const std::int64_t pixelBytes = rowBytes * image.height;
    // The whole file starts zeroed, so unwritten header fields and the row padding stay 0.
    QByteArray file(kHeaderSize + pixelBytes, '\0');
    auto* out = reinterpret_cast<uchar*>(file.data());
    HeaderWriter header(out);
    header.u16(0x4D42); // "BM"
    header.u32(quint32(file.size()));
    header.u32(0); // reserved
    header.u32(kHeaderSize); // offset of the pixels
    header.u32(kInfoHeaderSize);
    header.u32(quint32(image.width));
    header.u32(quint32(image.height)); // positive: bottom row first
    header.u16(1); // planes
    header.u16(24); // bits per pixel
    header.u32(kUncompressed);
    header.u32(quint32(pixelBytes));
    // The resolution and palette fields stay 0.
    for (int y = 0; y < image.height; ++y) {
        // File row y holds image row height - 1 - y, so image row 0, the top row, is stored last.
        const uchar* source = image.row(image.height - 1 - y);
        uchar* target = out + kHeaderSize + y * rowBytes;
        for (int x = 0; x < image.width; ++x) {
            // The file stores blue first, so red and blue trade places.
            target[x * 3] = source[x * 3 + 2];
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3];
        }
    }
    return file;
}

std::optional<RgbImage> readBitmapFile(const QByteArray& bytes)
{
    // Input shorter than both headers, or not starting with "BM", is refused before any other
    // field is read.
    if (bytes.size() < kHeaderSize || readLittle<quint16>(bytes, 0) != 0x4D42)
        return std::nullopt;
    const std::int64_t pixelOffset = readLittle<quint32>(bytes, 10);
    const std::int64_t infoSize = readLittle<quint32>(bytes, 14);
    const std::int64_t width = readLittle<qint32>(bytes, 18);
    const std::int64_t signedHeight = readLittle<qint32>(bytes, 22);
    const int bitsPerPixel = readLittle<quint16>(bytes, 28);
    const std::uint32_t compression = readLittle<quint32>(bytes, 30);
    // A negative height marks a top-down file; its magnitude is the row count.
    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    // The side limit keeps rowBytes * height at most 2^18 * 2^16 bytes, well inside 64 bits and
    // inside int for the loop counters.
    if (infoSize < kInfoHeaderSize || compression != kUncompressed || (bitsPerPixel != 24 && bitsPerPixel != 32)
        || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    const std::int64_t rowBytes = paddedRowBytes(width, bitsPerPixel);
    // The pixels must start after both headers, whose information part may be longer than 40
    // bytes, and every padded row must lie inside the bytes, including the last row's padding.
    if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset + rowBytes * height > bytes.size())
        return std::nullopt;
    const bool bottomUp = signedHeight > 0;
    // 3 or 4 bytes per pixel; in 32-bit files the fourth byte of each pixel is skipped.
    const int pixelBytes = bitsPerPixel / 8;
    RgbImage image = RgbImage::blank(int(width), int(height));
    for (int y = 0; y < image.height; ++y) {
        const int storedRow = bottomUp ? image.height - 1 - y : y;
        const auto* source = reinterpret_cast<const uchar*>(bytes.constData()) + pixelOffset + storedRow * rowBytes;
        uchar* target = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            target[x * 3] = source[x * pixelBytes + 2];
            target[x * 3 + 1] = source[x * pixelBytes + 1];
            target[x * 3 + 2] = source[x * pixelBytes];
        }
    }
    return image;
}

} // namespace candidates
