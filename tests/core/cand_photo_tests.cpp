/*
 * Tests the photo path: JPEG decoding under pixel and memory limits, bilinear resampling with
 * fixed-point weights, and writing and reading 24-bit BMP files. CandidatePhoto turns JPEG bytes
 * or a file into an outcome that holds either a bitmap file or a PhotoRefusal. The stored helper
 * reads that bitmap back into an RgbImage so pixels and sizes can be compared. RgbImage keeps
 * packed RGB bytes, three per pixel, which is how the helpers below index it. The PrintTo
 * overloads let gtest print sizes, refusals and picture hashes in failure messages.
 */
#include "candidates/bitmap_file.h"
#include "candidates/candidate_photo.h"
#include "candidates/jpeg_decoder.h"
#include "candidates/photo_resampling.h"
#include "support/test_jpeg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <climits>
#include <ostream>

// Readable failure messages (a picture would otherwise be printed byte by byte).
static void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}

namespace candidates {
// Prints the refusal as its integer value.
static void PrintTo(PhotoRefusal refusal, std::ostream* out)
{
    *out << "PhotoRefusal " << int(refusal);
}
// A picture prints as its size and a hash of its pixels rather than every byte.
static void PrintTo(const RgbImage& image, std::ostream* out)
{
    *out << "picture " << image.width << "x" << image.height << " hash " << qHash(image.pixels);
}
} // namespace candidates

namespace {

using candidates::CandidatePhoto;
using candidates::JpegDecoder;
using candidates::JpegLimits;
using candidates::PhotoRefusal;
using candidates::RgbImage;
using testing_support::encodeJpeg;
using testing_support::JpegColours;
using testing_support::JpegOptions;
using testing_support::patternImage;

// Steps three bytes at a time over the whole pixel array, writing red, green and blue in that
// order.
RgbImage flatImage(int width, int height, uchar r, uchar g, uchar b)
{
    RgbImage image = RgbImage::blank(width, height);
    for (qsizetype i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = char(r);
        image.pixels[i + 1] = char(g);
        image.pixels[i + 2] = char(b);
    }
    return image;
}

// Sets the red byte of the first reds.size() pixels in row-major order; green and blue stay flat.
RgbImage redChannel(int width, int height, const QList<int>& reds, uchar g, uchar b)
{
    RgbImage image = flatImage(width, height, 0, g, b);
    for (int i = 0; i < reds.size(); ++i)
        image.pixels[i * 3] = char(reds[i]);
    return image;
}

// Collects every third byte starting at 0, which is the red sample of each pixel in row order.
QList<int> redsOf(const RgbImage& image)
{
    QList<int> reds;
    for (qsizetype i = 0; i < image.pixels.size(); i += 3)
        reds.append(uchar(image.pixels[i]));
    return reds;
}

// Records a failure when the photo was refused, and returns an empty image if the bitmap cannot be
// read, so a later size check fails instead of crashing.
RgbImage stored(const candidates::PhotoOutcome& outcome)
{
    EXPECT_FALSE(outcome.refused()) << int(outcome.refusal);
    return candidates::readBitmapFile(outcome.bitmap).value_or(RgbImage{});
}

qsizetype markerOffset(const QByteArray& jpeg, uchar marker)
{
    // Finds the first 0xFF byte followed by the marker byte.
    return jpeg.indexOf(QByteArray("\xFF") + char(marker));
}

// The picture's size as its frame header (SOF0) states it.
QByteArray withStatedSize(QByteArray jpeg, int width, int height)
{
    // The SOF0 segment holds the marker (2 bytes), the length (2) and the precision (1), so the
    // big-endian height sits at +5 and the width at +7.
    const qsizetype sof = markerOffset(jpeg, 0xC0);
    qToBigEndian(quint16(height), jpeg.data() + sof + 5);
    qToBigEndian(quint16(width), jpeg.data() + sof + 7);
    return jpeg;
}

TEST(PhotoResampling, MulDivRoundsHalvesAwayFromZero)
{
    struct Case
    {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {3, 1, 2, 2},        {-3, 1, 2, -2},
        {5, 1, 4, 1},        {7, 1, 4, 2},
        {1, 1, 3, 0},        {320, 1500, 1000, 480},
        {320, 1, 640, 1},    {320, 1, 641, 0},
        {3, -1, -2, 2},      {1 << 20, 1 << 20, 1 << 10, 1 << 30}, // the product needs 64 bits
        {INT_MAX, 2, 1, -1}, // the result does not fit
        {1, 1, 0, -1},
    };
    // Halves round away from zero (3/2 gives 2 and -3/2 gives -2), 2^20·2^20/2^10 needs a 64-bit
    // product, and both an overflowing result and a zero divisor return -1.
    for (const Case& c : cases)
        EXPECT_EQ(candidates::mulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

// 5 × 2 to 3 × 2, red samples only (green and blue are flat):
//   source row 0:  255   1   2 253 254       row 1:  255 191   2 255 191
//   xstep = MulDiv(4, 65536, 3) = 87381: columns xp = 0, 87381, 174762 → sx 0, 1, 2 and
//     fx 0, 21845, 43690; ystep = MulDiv(1, 65536, 2) = 32768.
//   Target row 0 (yp 0): upper weight 65536, lower weight 0 + 1 = 1.
//     x0: fx 0, so w2 = w4 = 0: (255·65536 + 255·1) >> 16 = 255
//     x1: w2 = MulDiv(21845, 65536, 65536) = 21845, w1 = 43691; w4 = MulDiv(21845, 1, 65536) = 0,
//         w3 = 1: (1·43691 + 2·21845 + 191·1 + 2·0) >> 16 = 87572 >> 16 = 1
//     x2: w2 = 43690, w1 = 21846; w4 = MulDiv(43690, 1, 65536) = 1, w3 = 0:
//         (2·21846 + 253·43690 + 2·0 + 255·1) >> 16 = 11097517 >> 16 = 169
//   Target row 1 (yp 32768): upper weight 32768, lower weight 32769; both rows are source rows 0, 1.
//     x0: (255·32768 + 255·32769) >> 16 = 255 (the weights add up to 65537)
//     x1: w2 = MulDiv(21845, 32768, 65536) = 10922.5 → 10923, w1 = 21845;
//         w4 = MulDiv(21845, 32769, 65536) = 10922.83 → 10923, w3 = 21846:
//         (1·21845 + 2·10923 + 191·21846 + 2·10923) >> 16 = 4238123 >> 16 = 64
//     x2: w2 = 21845, w1 = 10923; w4 = MulDiv(43690, 32769, 65536) = 21845.67 → 21846, w3 = 10923:
//         (2·10923 + 253·21845 + 2·10923 + 255·21846) >> 16 = 11141207 >> 16 = 170
//         (169 with a lower weight of 32768, or with truncating MulDiv)
TEST(PhotoResampling, MatchesTheHandComputedSamples)
{
    // Two source rows of five pixels; green 100 and blue 7 are constant.
    const RgbImage source = redChannel(5, 2, {255, 1, 2, 253, 254, 255, 191, 2, 255, 191}, 100, 7);
    const RgbImage target = candidates::resampleBilinear(source, {3, 2});
    ASSERT_EQ(target.size(), QSize(3, 2));
    EXPECT_EQ(redsOf(target), QList<int>({255, 1, 169, 255, 64, 170}));
    EXPECT_EQ(target, redChannel(3, 2, redsOf(target), 100, 7)) << "green and blue stay flat";
    // Resampling to the source's own size must give an equal image.
    EXPECT_EQ(candidates::resampleBilinear(source, {5, 2}), source) << "the same size is a copy";
}

// Flat pictures stay flat at every size, also where the row or column after the last is used
// (1 high, 1 wide) and where all weights add up to 65537 on white.
TEST(PhotoResampling, FlatPicturesStayFlat)
{
    // Pairs of source and target sizes that shrink, stretch or keep one side at 1.
    const QList<std::pair<QSize, QSize>> cases{
        {{1, 1}, {3, 2}}, {{400, 1}, {320, 1}}, {{1, 5}, {2, 3}}, {{7, 5}, {3, 2}}, {{2, 2}, {7, 5}}};
    for (const auto& [from, to] : cases) {
        const RgbImage target = candidates::resampleBilinear(flatImage(from.width(), from.height(), 255, 0, 128), to);
        EXPECT_EQ(target, flatImage(to.width(), to.height(), 255, 0, 128)) << from.width() << "x" << from.height();
    }
}

TEST(BitmapFile, IsA24BitBottomUpFileWithPaddedRows)
{
    // 3 × 2: the top row red, green, blue; the bottom row black, white, grey.
    RgbImage image = RgbImage::blank(3, 2);
    image.pixels = QByteArray("\xFF\0\0\0\xFF\0\0\0\xFF"
                              "\0\0\0\xFF\xFF\xFF\x80\x80\x80",
                              18);
    const QByteArray file = candidates::writeBitmapFile(image);
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(file.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<qint32>(file.constData() + at); };
    // 54 header bytes (14 file plus 40 information); each 3-pixel row takes 9 bytes and is padded
    // to 12, so two rows make 24 bytes and the file 78.
    ASSERT_EQ(file.size(), 54 + 2 * 12);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    EXPECT_EQ(u32(2), 78); // file size
    EXPECT_EQ(u32(6), 0);
    EXPECT_EQ(u32(10), 54); // pixel offset
    EXPECT_EQ(u32(14), 40); // information header size
    EXPECT_EQ(u32(18), 3);
    EXPECT_EQ(u32(22), 2); // positive: bottom-up
    EXPECT_EQ(u16(26), 1); // planes
    EXPECT_EQ(u16(28), 24);
    EXPECT_EQ(u32(30), 0); // uncompressed
    EXPECT_EQ(u32(34), 24); // pixel bytes
    // The remaining information fields, from offset 38 to 53, must be zero.
    for (int at = 38; at < 54; at += 4)
        EXPECT_EQ(u32(at), 0) << at;
    EXPECT_EQ(file.mid(54),
              QByteArray("\0\0\0\xFF\xFF\xFF\x80\x80\x80\0\0\0"
                         "\0\0\xFF\0\xFF\0\xFF\0\0\0\0\0",
                         24))
        << "bottom row first, blue green red, 3 padding bytes";
}

TEST(BitmapFile, ReadsBackEveryRowPaddingAndTopDownFiles)
{
    // Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, covering every padding amount from 0 to
    // 3.
    for (int width = 1; width <= 5; ++width) {
        const RgbImage image = patternImage(width, 3);
        QByteArray file = candidates::writeBitmapFile(image);
        EXPECT_EQ(candidates::readBitmapFile(file), image) << width;
        // A negative height marks a top-down file, so row y read back must equal row 2 - y of the
        // original.
        qToLittleEndian(qint32(-3), file.data() + 22); // the same rows read top-down
        const RgbImage flipped = candidates::readBitmapFile(file).value_or(RgbImage{});
        ASSERT_EQ(flipped.size(), image.size());
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(flipped.row(y)), flipped.rowBytes()),
                      QByteArray(reinterpret_cast<const char*>(image.row(2 - y)), image.rowBytes()));
    }
}

TEST(BitmapFile, RefusesWhatItCannotRead)
{
    const QByteArray good = candidates::writeBitmapFile(patternImage(5, 4));
    // Writes only 16 bits, little-endian; for the 32-bit fields at 10 and 18 this is enough
    // because their high halves are zero for this file.
    const auto patched = [&](int at, quint16 value) {
        QByteArray file = good;
        qToLittleEndian(value, file.data() + at);
        return file;
    };
    const QList<std::pair<const char*, QByteArray>> cases{
        {"empty", {}},
        {"header only", good.left(54)},
        {"last row cut", good.left(good.size() - 1)},
        {"a JPEG", encodeJpeg(patternImage(5, 4))},
        {"8 bits a pixel", patched(28, 8)},
        {"compressed", patched(30, 1)},
        {"no width", patched(18, 0)},
        {"pixels before the headers", patched(10, 20)},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(candidates::readBitmapFile(bytes).has_value()) << name;
}

TEST(CandidatePhoto, StoresWidePicturesAt320WideAndNarrowOnesAsTheyAre)
{
    // Wider pictures become 320 wide and the height scales with rounding: 1500·320/1000 = 480,
    // 100·320/321 = 99.7 → 100, 1·320/640 = 0.5 → 1; the 20000-wide case still expects height 1,
    // so a height of zero is not stored.
    const QList<std::pair<QSize, QSize>> cases{
        {{1000, 1500}, {320, 480}}, {{300, 200}, {300, 200}}, {{320, 9}, {320, 9}},
        {{321, 100}, {320, 100}},   {{640, 1}, {320, 1}},     {{20000, 1}, {320, 1}}, // 320 × 1 / 20000 rounds to 0
    };
    const CandidatePhoto photo;
    for (const auto& [picture, expected] : cases) {
        const RgbImage image = stored(photo.fromBytes(encodeJpeg(patternImage(picture.width(), picture.height()))));
        EXPECT_EQ(image.size(), expected) << picture.width() << "x" << picture.height();
    }
}

TEST(CandidatePhoto, StoresTheResampledDecodedPixels)
{
    const CandidatePhoto photo;
    for (const QSize size : {QSize(1000, 1500), QSize(300, 200)}) {
        const QByteArray jpeg = encodeJpeg(patternImage(size.width(), size.height()));
        // The stored photo must equal what storedSize and resampleBilinear make from the decoder's
        // own output, so fromBytes adds no other change to the pixels.
        const RgbImage decoded = JpegDecoder().decode(jpeg).image;
        EXPECT_EQ(stored(photo.fromBytes(jpeg)),
                  candidates::resampleBilinear(decoded, CandidatePhoto::storedSize(decoded.size())))
            << size.width();
    }
}

TEST(CandidatePhoto, ConvertsEveryColourKindToRgb)
{
    // Each a flat picture whose colour is (200, 30, 60) or grey 90.
    const QByteArray rgb = flatImage(40, 30, 200, 30, 60).pixels;
    // Repeats one pixel's components for all 40 × 30 pixels.
    const auto samples = [](std::initializer_list<uchar> pixel) {
        QByteArray bytes;
        for (int i = 0; i < 40 * 30; ++i)
            for (uchar sample : pixel)
                bytes.append(char(sample));
        return bytes;
    };
    struct Case
    {
        const char* name;
        QByteArray samples;
        JpegOptions options;
        int r, g, b;
    };
    // The plain CMYK case stores the complements of the RGB values (255 − 200 = 55), while Adobe
    // CMYK stores them as they are with 255 meaning no black; a black component of 128 scales each
    // channel by about 128/255, so 200 becomes 100.
    const Case cases[] = {
        {"RGB", rgb, {}, 200, 30, 60},
        {"progressive", rgb, {JpegColours::Rgb, 95, true}, 200, 30, 60},
        {"grey", samples({90}), {JpegColours::Gray}, 90, 90, 90},
        {"Adobe CMYK", samples({200, 30, 60, 255}), {JpegColours::AdobeCmyk}, 200, 30, 60},
        {"plain CMYK", samples({55, 225, 195, 0}), {JpegColours::PlainCmyk}, 200, 30, 60},
        {"Adobe CMYK with black", samples({200, 30, 60, 128}), {JpegColours::AdobeCmyk}, 100, 15, 30},
    };
    for (const Case& c : cases) {
        const RgbImage image = stored(CandidatePhoto().fromBytes(encodeJpeg(40, 30, c.samples, c.options)));
        ASSERT_EQ(image.size(), QSize(40, 30)) << c.name;
        // The centre pixel is at row 15 and column 20, three bytes per pixel; the tolerance of 3
        // allows for lossy compression.
        const uchar* centre = image.row(15) + 20 * 3;
        EXPECT_NEAR(centre[0], c.r, 3) << c.name;
        EXPECT_NEAR(centre[1], c.g, 3) << c.name;
        EXPECT_NEAR(centre[2], c.b, 3) << c.name;
    }
}

TEST(CandidatePhoto, RefusesWhatIsNotAWholeJpegPicture)
{
    const QByteArray jpeg = encodeJpeg(patternImage(64, 48));
    const qsizetype scan = markerOffset(jpeg, 0xDA);
    // Scan data starts after the SOS marker and its length field, and the length counts its own
    // two bytes.
    const qsizetype scanData = scan + 2 + qFromBigEndian<quint16>(jpeg.constData() + scan + 2);
    QByteArray strayMarker = jpeg;
    // Overwrites two bytes halfway through the scan data with a restart marker (0xFF 0xD3).
    strayMarker.replace((scanData + jpeg.size()) / 2, 2, "\xFF\xD3");
    QByteArray junkBeforeMarker = jpeg;
    // Inserts four bytes just before the SOS marker, so the marker is not where the previous
    // segment's end leads.
    junkBeforeMarker.insert(scan, "junk");
    const QList<std::tuple<const char*, QByteArray, PhotoRefusal>> cases{
        {"empty", {}, PhotoRefusal::NotJpeg},
        {"a bitmap", candidates::writeBitmapFile(patternImage(8, 8)), PhotoRefusal::NotJpeg},
        {"a PNG", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), PhotoRefusal::NotJpeg},
        {"start marker only", jpeg.left(3), PhotoRefusal::Damaged},
        {"garbage after the start", QByteArray("\xFF\xD8\xFF") + QByteArray(100, 'x'), PhotoRefusal::Damaged},
        {"cut before the scan", jpeg.left(scan), PhotoRefusal::Damaged},
        {"cut in the middle", jpeg.left(jpeg.size() / 2), PhotoRefusal::Damaged},
        {"cut before the end marker", jpeg.left(jpeg.size() - 2), PhotoRefusal::Damaged},
        {"a stray marker in the scan", strayMarker, PhotoRefusal::Damaged},
        {"junk before a marker", junkBeforeMarker, PhotoRefusal::Damaged},
        {"no width", withStatedSize(jpeg, 0, 48), PhotoRefusal::Damaged},
        {"wider than JPEG allows", withStatedSize(jpeg, 65535, 48), PhotoRefusal::TooLarge},
    };
    for (const auto& [name, bytes, refusal] : cases) {
        const candidates::PhotoOutcome outcome = CandidatePhoto().fromBytes(bytes);
        EXPECT_EQ(outcome.refusal, refusal) << name;
        // Every refusal must leave the bitmap empty.
        EXPECT_TRUE(outcome.bitmap.isEmpty()) << name;
    }
}

TEST(CandidatePhoto, RecognisesTheFileByItsContent)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray jpeg = encodeJpeg(patternImage(16, 16));
    const CandidatePhoto photo;
    // The file name's extension is ignored: JPEG bytes named .png are accepted, a bitmap named
    // .JPG is refused as NotJpeg, and a missing file is Unreadable.
    EXPECT_FALSE(photo.fromFile(write("照片.png", jpeg)).refused());
    EXPECT_EQ(photo.fromFile(write("照片.JPG", candidates::writeBitmapFile(patternImage(16, 16)))).refusal,
              PhotoRefusal::NotJpeg);
    EXPECT_EQ(photo.fromFile(dir.filePath(QStringLiteral("missing.jpg"))).refusal, PhotoRefusal::Unreadable);
}

TEST(CandidatePhoto, DecodesHugePicturesAtAReducedScaleWithinTheLimits)
{
    // With a limit of 30,000 pixels a 400 × 300 picture is one of "over 64 megapixels".
    const QByteArray jpeg = encodeJpeg(patternImage(400, 300));
    // 400 × 300 is 120,000 pixels; at 5/8 it is 250 × 188 = 47,000, still over 30,000, while 4/8
    // gives 200 × 150 = 30,000, which fits.
    const candidates::DecodedJpeg halved = JpegDecoder(JpegLimits{30'000}).decode(jpeg);
    EXPECT_EQ(halved.image.size(), QSize(200, 150)) << "4/8 is the largest scale that fits";
    EXPECT_EQ(halved.fullSize, QSize(400, 300));
    // The stored size follows the full size, not the decoded one: 320 wide and 300·320/400 = 240
    // high, so the 200 × 150 decode is scaled up.
    EXPECT_EQ(stored(CandidatePhoto(JpegLimits{30'000}).fromBytes(jpeg)).size(), QSize(320, 240));
    // 300·5/8 = 187.5 becomes 188, so reduced dimensions round up.
    EXPECT_EQ(JpegDecoder(JpegLimits{50'000}).decode(jpeg).image.size(), QSize(250, 188)) << "5/8";

    // Even 1/8 gives 50 × 38 = 1,900 pixels, which is over 1,000.
    EXPECT_EQ(CandidatePhoto(JpegLimits{1'000}).fromBytes(jpeg).refusal, PhotoRefusal::TooLarge)
        << "even 1/8 is too large";
    const QByteArray progressive = encodeJpeg(patternImage(400, 300), {JpegColours::Rgb, 95, true});
    EXPECT_FALSE(CandidatePhoto().fromBytes(progressive).refused());
    // The second limit bounds the memory for a progressive picture's coefficients; with default
    // limits the same picture is accepted.
    EXPECT_EQ(CandidatePhoto(JpegLimits{64'000'000, 100'000}).fromBytes(progressive).refusal, PhotoRefusal::TooLarge)
        << "its coefficients need more memory than allowed";
}

} // namespace
