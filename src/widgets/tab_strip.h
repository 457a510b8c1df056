#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

namespace widgets {

// Tab captions that wrap into as many rows as the width needs, in their order, left to right and
// top to bottom; the rows of a strip with several rows are justified. Clicking a caption makes it
// current; with the focus on the strip, Left/Right, Home and End move the current tab.
class TabStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    int addTab(const QString& text);
    int count() const { return static_cast<int>(m_texts.size()); }
    QString tabText(int index) const { return m_texts.value(index); }
    void setTabText(int index, const QString& text);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    // Where the caption stands in the strip as it is laid out now.
    QRect tabRect(int index) const;
    // The rows the captions take at the strip's present width.
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void currentChanged(int index);
    // The user chose a caption with the mouse.
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize captionSize(int index) const;
    int rowHeight() const;
    // The captions' rectangles laid out for `width`.
    QVector<QRect> layoutFor(int width) const;
    void relayout();

    QStringList m_texts;
    int m_current = -1;
    QVector<QRect> m_rects;
};

} // namespace widgets
