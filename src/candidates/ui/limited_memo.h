#pragma once

#include <QPlainTextEdit>

namespace candidates {

// A memo box that takes at most `limit` characters from the user. It never cuts what it was given:
// a longer stored text is shown whole and may be shortened, but typing, pasting or dropping does not
// make it longer, and what would pass the limit is left out of the input.
class TLimitedMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TLimitedMemo(int limit, QWidget* parent = nullptr);

    int limit() const { return m_limit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Runs one input of the user and takes back what it added beyond the limit.
    template<class Input> void limited(Input input);
    int length() const;

    int m_limit;
    int m_insertedAt = -1;
    int m_inserted = 0;
};

} // namespace candidates
