/*
 * Caps user input by working out, before each insertion, how many characters may replace the
 * selection. Typed keys, input method commits and pasted or dropped text are then refused or
 * trimmed to that room.
 */
#include "widgets/limited_memo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace widgets {

LimitedMemo::LimitedMemo(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_maxLength(maxLength)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

int LimitedMemo::room() const
{
    const QTextCursor cursor = textCursor();
    // characterCount includes the final paragraph separator, hence the -1, and the selection is
    // left out because the insertion replaces it. Example: limit 10, text "abcdef" (count 7) with
    // 2 characters selected gives kept 4 and room 6.
    const int kept = document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    return std::max(0, m_maxLength - kept);
}

void LimitedMemo::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool inserts = !text.isEmpty()
        && (text.at(0).isPrint() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & Qt::ControlModifier);
    // Only keys that would add text are refused when there is no room, so Backspace, Delete and
    // Ctrl shortcuts still pass and an overlong text can be shortened.
    if (inserts && room() < 1) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const int room = this->room();
    if (event->commitString().size() > room) {
        QInputMethodEvent shortened(event->preeditString(), event->attributes());
        shortened.setCommitString(event->commitString().left(room), event->replacementStart(),
                                  event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&shortened);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void LimitedMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    textCursor().insertText(source->text().left(room()));
    ensureCursorVisible();
}

} // namespace widgets
