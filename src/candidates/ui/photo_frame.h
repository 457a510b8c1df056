#pragma once

#include <QByteArray>
#include <QFrame>
#include <QImage>

namespace candidates {

// The frame of the candidate's ID photo: the stored bitmap stretched to the frame. A double-click,
// or Enter while the frame has the focus, asks for another picture (activated).
class PhotoFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 160;

    explicit PhotoFrame(QWidget* parent = nullptr);

    // The Windows bitmap file to show; empty or unreadable bytes show an empty frame.
    void setBitmap(const QByteArray& bitmap);
    const QByteArray& bitmap() const { return m_bitmap; }
    // The picture shown; null when there is none.
    const QImage& picture() const { return m_picture; }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QByteArray m_bitmap;
    QImage m_picture;
};

} // namespace candidates
