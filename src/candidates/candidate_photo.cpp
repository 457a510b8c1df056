/*
 * Turns a chosen file into the stored bitmap in three steps. The file's size is checked before it
 * is read. The bytes go to JpegDecoder, and the decoded picture is resampled to storedSize and
 * written as a bitmap file. Each failure returns an empty bitmap together with its refusal reason.
 */
#include "candidates/candidate_photo.h"

#include "candidates/bitmap_file.h"
#include "candidates/photo_resampling.h"

#include <QFile>

#include <algorithm>

namespace candidates {

PhotoOutcome CandidatePhoto::fromFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, PhotoRefusal::Unreadable};
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFileBytes)
        return {{}, PhotoRefusal::TooLarge};
    const QByteArray bytes = file.readAll();
    // A read that fails after a successful open also counts as Unreadable.
    if (file.error() != QFileDevice::NoError)
        return {{}, PhotoRefusal::Unreadable};
    return fromBytes(bytes);
}

PhotoOutcome CandidatePhoto::fromBytes(const QByteArray& fileBytes) const
{
    const DecodedJpeg decoded = m_decoder.decode(fileBytes);
    if (!decoded.accepted())
        return {{}, decoded.refusal};
    // A picture decoded at a reduced scale keeps the proportions of its full size.
    const QSize target = storedSize(decoded.fullSize);
    // Example: a 4000×3000 picture decoded at 1/8 as 500×375 gets the target 320×240, taken from
    // its full size.
    return {writeBitmapFile(resampleBilinear(decoded.image, target)), PhotoRefusal::None};
}

QSize CandidatePhoto::storedSize(QSize picture)
{
    if (picture.width() <= kMaxWidth)
        return picture;
    // Example: 1000×600 becomes 320×mulDiv(320, 600, 1000) = 320×192, and 100000×1 rounds to
    // height 0, which is raised to 1.
    return {kMaxWidth, std::max(1, mulDiv(kMaxWidth, picture.height(), picture.width()))};
}

} // namespace candidates
