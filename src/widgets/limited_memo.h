#pragma once

#include <QPlainTextEdit>

namespace widgets {

// A memo box that takes at most `maxLength` characters from the user (typing, pasting, dropping,
// input methods) without ever cutting what it holds: a text loaded longer than the limit is shown
// whole and may be shortened, but not lengthened.
class LimitedMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit LimitedMemo(int maxLength, QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may replace the selection.
    int room() const;

    int m_maxLength;
};

} // namespace widgets
