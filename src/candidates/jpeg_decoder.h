#pragma once

#include "candidates/rgb_image.h"

#include <QByteArray>
#include <QSize>

namespace candidates {

// Why a chosen picture is not taken.
enum class PhotoRefusal {
    None,
    Unreadable, // the file could not be read
    NotJpeg, // the content does not start like a JPEG picture
    Damaged, // the decoder failed or found corrupt or missing data
    TooLarge, // the picture needs more memory than allowed
};

struct JpegLimits
{
    // Larger pictures are decoded at the largest of the reduced scales 7/8 … 1/8 that fits.
    qint64 maxPixels = 64'000'000;
    // The decoder's own working memory (progressive pictures keep all their coefficients).
    long maxMemory = 256L * 1024 * 1024;
};

struct DecodedJpeg
{
    RgbImage image; // empty when refused
    QSize fullSize; // the picture's own size, before any reduced-scale decoding
    PhotoRefusal refusal = PhotoRefusal::None;
    bool accepted() const { return refusal == PhotoRefusal::None; }
};

// Decodes JPEG pictures with libjpeg into RGB: grayscale is spread to the three colours and CMYK
// (also the inverted CMYK of Adobe pictures) is converted. A failure never ends the process, and a
// picture that the decoder warns about (truncated or corrupt data) is refused like an unreadable one.
class JpegDecoder
{
public:
    explicit JpegDecoder(JpegLimits limits = {})
        : m_limits(limits)
    {
    }

    DecodedJpeg decode(const QByteArray& bytes) const;

    // The content starts with the JPEG start-of-image marker.
    static bool looksLikeJpeg(const QByteArray& bytes);

private:
    JpegLimits m_limits;
};

} // namespace candidates
