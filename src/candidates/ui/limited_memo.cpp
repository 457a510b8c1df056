/*
 * A plain text box that caps user input. Key presses, input-method text and pasted or dropped data
 * each run inside limited(). limited() notes the length before, lets the base class insert, then
 * removes the tail of the inserted text that goes beyond the allowance. The contentsChange handler
 * records where the latest change happened and how many characters it added.
 */
#include "candidates/ui/limited_memo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace candidates {

TLimitedMemo::TLimitedMemo(int limit, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_limit(limit)
{
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        m_insertedAt = position;
        m_inserted = added;
    });
}

int TLimitedMemo::length() const
{
    // An empty box has a characterCount of 1 and a length of 0.
    return document()->characterCount() - 1; // without the document's closing paragraph mark
}

template<class Input> void TLimitedMemo::limited(Input input)
{
    const int before = length();
    // Reset before the input, so m_insertedAt stays negative when the input did not change the
    // document.
    m_insertedAt = -1;
    m_inserted = 0;
    input();
    // The allowance is the larger of the limit and the old length. With limit 10, old length 8 and
    // a paste of 5 characters, the length is 13 and the excess 3, so the last 3 pasted characters
    // are removed. A stored 12-character text may stay at 12 but not grow.
    const int excess = length() - std::max(m_limit, before);
    if (excess <= 0 || m_insertedAt < 0)
        return;
    // Only characters this input added are taken back, never older text.
    const int removable = std::min(excess, m_inserted);
    QTextCursor cursor(document());
    cursor.setPosition(m_insertedAt + m_inserted);
    cursor.setPosition(m_insertedAt + m_inserted - removable, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void TLimitedMemo::keyPressEvent(QKeyEvent* event)
{
    limited([&] { QPlainTextEdit::keyPressEvent(event); });
}

void TLimitedMemo::inputMethodEvent(QInputMethodEvent* event)
{
    limited([&] { QPlainTextEdit::inputMethodEvent(event); });
}

void TLimitedMemo::insertFromMimeData(const QMimeData* source)
{
    limited([&] { QPlainTextEdit::insertFromMimeData(source); });
}

} // namespace candidates
