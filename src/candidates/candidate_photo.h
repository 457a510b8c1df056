#pragma once

#include "candidates/jpeg_decoder.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace candidates {

struct PhotoOutcome
{
    QByteArray bitmap; // the Windows bitmap file to store in 候选人补充信息.照片; empty when refused
    PhotoRefusal refusal = PhotoRefusal::None;
    bool refused() const { return refusal != PhotoRefusal::None; }
};

// Turns the JPEG file chosen as a candidate's ID photo into the bitmap that is stored: a picture
// wider than 320 pixels is resampled to 320 pixels wide, its height in proportion. A refused file
// leaves the stored photo as it is.
class CandidatePhoto
{
public:
    static constexpr int kMaxWidth = 320;
    // Far beyond any camera picture; keeps a wrongly chosen huge file out of memory.
    static constexpr qint64 kMaxFileBytes = 128LL * 1024 * 1024;

    explicit CandidatePhoto(JpegLimits limits = {})
        : m_decoder(limits)
    {
    }

    PhotoOutcome fromFile(const QString& path) const;
    // The file's content, recognised as JPEG by its start whatever the file is called.
    PhotoOutcome fromBytes(const QByteArray& fileBytes) const;

    // The stored size of a picture: up to 320 wide as it is; wider ones 320 × MulDiv(320, H, W),
    // and at least 1 pixel high however wide they are.
    static QSize storedSize(QSize picture);

private:
    JpegDecoder m_decoder;
};

} // namespace candidates
