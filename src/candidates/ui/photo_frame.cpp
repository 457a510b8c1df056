/*
 * Shows a candidate photo: setBitmap decodes the stored bytes once into a QImage, which paintEvent
 * stretches over the frame's contents and circles with a highlight ring while the frame has the
 * focus. A left double-click, Return or Enter emits activated; every other key is handled by
 * QFrame.
 */
#include "candidates/ui/photo_frame.h"

#include "candidates/bitmap_file.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace candidates {

namespace {

// QImage pads every scanline to a four-byte boundary, so the pixels are copied row by row rather
// than as one block.
QImage toImage(const RgbImage& image)
{
    QImage picture(image.width, image.height, QImage::Format_RGB888);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(picture.scanLine(y), image.row(y), image.rowBytes());
    return picture;
}

} // namespace

PhotoFrame::PhotoFrame(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PhotoFrame::setBitmap(const QByteArray& bitmap)
{
    // Setting the same bytes again skips both the decode and the repaint.
    if (bitmap == m_bitmap)
        return;
    m_bitmap = bitmap;
    const std::optional<RgbImage> image = readBitmapFile(bitmap);
    // A failed read leaves a null picture, which paintEvent skips.
    m_picture = image ? toImage(*image) : QImage();
    update();
}

void PhotoFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawing into the contents rectangle scales the picture to the frame, without keeping its
        // aspect ratio.
        painter.drawImage(inside, m_picture);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // Inset by one pixel so the two-pixel pen stays inside the contents.
        painter.drawRect(inside.adjusted(1, 1, -1, -1));
    }
}

void PhotoFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT activated();
}

void PhotoFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT activated();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace candidates
