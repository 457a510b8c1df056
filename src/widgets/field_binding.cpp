/*
 * Each binding ties one editor to one column of a TableCopy's current row. The base class tracks
 * whether the editor holds the user's unwritten input; each subclass converts between the column
 * value and its widget. Row moves and value changes from the copy reload the editor, unless the
 * same row is shown and the user's input is still unwritten. Editor signals mark input as the
 * user's, and commit writes editorValue into the copy. Each subclass constructor wires its signals
 * and then calls load, so the editor starts with the current value.
 */
#include "widgets/field_binding.h"

#include "db/table_copy.h"
#include "db/value.h"
#include "widgets/nullable_date_edit.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace widgets {

FieldBinding::FieldBinding(db::TableCopy* copy, const QString& column, QWidget* editor)
    : QObject(editor)
    , m_copy(copy)
    , m_column(column)
    , m_editor(editor)
    , m_editorClass(editor->metaObject())
{
    editor->setProperty("DataField", column);
    connect(copy, &db::RowSource::currentRowChanged, this, [this] { react([this] { onRowChanged(); }); });
    connect(copy, &db::RowSource::rowsChanged, this, [this] { react([this] { onRowChanged(); }); });
}

db::TableCopy* FieldBinding::copy() const
{
    return m_copy.data();
}

// During the editor's destruction its class is already one of its bases (virtual calls made from
// a destructor go to that destructor's class), so it no longer inherits the class it was bound as.
bool FieldBinding::isBound() const
{
    return m_copy && m_editor && m_editor->metaObject()->inherits(m_editorClass);
}

void FieldBinding::onRowChanged()
{
    const int row = m_copy->recNo();
    // With unwritten input typed on row 3, a value change on row 3 keeps the input, while a move
    // to row 4 reloads.
    if (row != m_shownRow || !m_userModified)
        load();
}

void FieldBinding::load()
{
    if (!isBound())
        return;
    // While set, markUserModified returns early, so change signals raised by showValue do not
    // count as the user's input.
    m_loading = true;
    // -2 marks a closed copy and is also the value before the first load.
    m_shownRow = m_copy->isOpen() ? m_copy->recNo() : -2;
    // A value is shown when there is a current row or the copy is editing; otherwise the editor
    // shows Null.
    showValue(m_copy->isOpen() && (m_copy->recNo() >= 0 || m_copy->isEditing()) ? m_copy->value(m_column) : QVariant());
    m_userModified = false;
    m_loading = false;
}

void FieldBinding::applyUserValue(const QVariant& value)
{
    if (!isBound())
        return;
    showValue(value);
    m_userModified = true;
    Q_EMIT userModified();
    commit();
}

void FieldBinding::markUserModified()
{
    if (m_loading)
        return;
    m_userModified = true;
    Q_EMIT userModified();
}

void FieldBinding::markAndCommit()
{
    markUserModified();
    commit();
}

void FieldBinding::commit()
{
    if (!m_userModified || !isBound())
        return;
    const QVariant value = editorValue();
    // Cleared before the write, so the copy's announcement reloads the editor with the stored
    // value. If the copy refuses, the flag is restored and the error rethrown, so the input stays
    // as the user's.
    m_userModified = false; // the copy announces the write, and the editor shows the stored value
    try {
        m_copy->setValue(m_column, value);
    } catch (...) {
        m_userModified = true;
        throw;
    }
}

LineEditBinding::LineEditBinding(db::TableCopy* copy, const QString& column, QLineEdit* edit,
                                 std::function<QString(const QString&)> filter)
    : FieldBinding(copy, column, edit)
    , m_edit(edit)
    , m_filter(std::move(filter))
{
    // A declared length applies only when it is positive.
    if (const int length = copy->maxLength(column); length > 0)
        edit->setMaxLength(length);
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { react([&] { onTextEdited(text); }); });
    connect(edit, &QLineEdit::editingFinished, this, [this] { react([this] { commit(); }); });
    load();
}

void LineEditBinding::onTextEdited(const QString& text)
{
    if (m_filter) {
        const QString filtered = m_filter(text);
        if (filtered != text) {
            const int cursor = m_edit->cursorPosition();
            // The cursor's new place is the length of the filtered text before it. With a
            // space-removing filter, "a b|c" has "a b" before the cursor, which filters to "ab",
            // so the cursor lands at 2.
            const int removedBefore = m_filter(text.left(cursor)).size();
            m_edit->setText(filtered);
            m_edit->setCursorPosition(removedBefore);
        }
    }
    markUserModified();
}

void LineEditBinding::showValue(const QVariant& value)
{
    const QString text = db::variantToText(value);
    if (m_edit->text() != text)
        m_edit->setText(text);
}

QVariant LineEditBinding::editorValue() const
{
    const QString text = m_edit->text();
    // Empty text is stored as Null, as are the other editors' empty values.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

PlainTextBinding::PlainTextBinding(db::TableCopy* copy, const QString& column, QPlainTextEdit* edit, int maxLength)
    : FieldBinding(copy, column, edit)
    , m_edit(edit)
    , m_maxLength(maxLength > 0 ? maxLength : copy->maxLength(column))
{
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText during load also emits textChanged; it is skipped here.
        if (isLoading())
            return;
        react([this] {
            limitLength();
            markUserModified();
        });
    });
    edit->installEventFilter(this);
    load();
}

void PlainTextBinding::limitLength()
{
    if (m_maxLength <= 0 || m_edit->toPlainText().size() <= m_maxLength)
        return;
    // Blocked so the truncation's own setPlainText does not re-enter this handler. The cursor is
    // clamped: with a limit of 10, a cursor at 12 lands at 10.
    const QSignalBlocker blocker(m_edit);
    QTextCursor cursor = m_edit->textCursor();
    const int position = std::min(cursor.position(), m_maxLength);
    m_edit->setPlainText(m_edit->toPlainText().left(m_maxLength));
    cursor = m_edit->textCursor();
    cursor.setPosition(position);
    m_edit->setTextCursor(cursor);
}

bool PlainTextBinding::eventFilter(QObject* watched, QEvent* event)
{
    // QPlainTextEdit has no editingFinished, so losing focus is when the text is written.
    if (event->type() == QEvent::FocusOut && watched == editor())
        react([this] { commit(); });
    return FieldBinding::eventFilter(watched, event);
}

void PlainTextBinding::showValue(const QVariant& value)
{
    const QString text = db::variantToText(value);
    if (m_edit->toPlainText() != text)
        m_edit->setPlainText(text);
}

QVariant PlainTextBinding::editorValue() const
{
    const QString text = m_edit->toPlainText();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

ComboTextBinding::ComboTextBinding(db::TableCopy* copy, const QString& column, QComboBox* combo)
    : FieldBinding(copy, column, combo)
    , m_combo(combo)
{
    if (combo->isEditable()) {
        if (const int length = copy->maxLength(column); length > 0)
            combo->lineEdit()->setMaxLength(length);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { react([this] { markUserModified(); }); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { react([this] { commit(); }); });
    }
    connect(combo, &QComboBox::activated, this, [this] { react([this] { markAndCommit(); }); });
    load();
}

void ComboTextBinding::showValue(const QVariant& value)
{
    const QString text = db::variantToText(value);
    const int index = m_combo->findText(text);
    // Text in the list selects its item. A non-editable box with unknown text gets index -1 and
    // shows nothing; an editable one shows the text as typed.
    if (index >= 0 || !m_combo->isEditable())
        m_combo->setCurrentIndex(index);
    else
        m_combo->setEditText(text);
}

QVariant ComboTextBinding::editorValue() const
{
    const QString text = m_combo->currentText();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

LookupBinding::LookupBinding(db::TableCopy* copy, const QString& column, QComboBox* combo)
    : FieldBinding(copy, column, combo)
    , m_combo(combo)
{
    connect(combo, &QComboBox::activated, this, [this] { react([this] { markAndCommit(); }); });
    load();
}

void LookupBinding::showValue(const QVariant& value)
{
    const bool empty = value.isNull() || !value.isValid() || db::variantToText(value).isEmpty();
    // Keys are matched as 64-bit integers; a key not in the list gives -1, an empty box.
    m_combo->setCurrentIndex(empty ? -1 : m_combo->findData(value.toLongLong()));
}

QVariant LookupBinding::editorValue() const
{
    const QVariant key = m_combo->currentData();
    // With no item chosen the data is invalid and the column gets Null.
    return key.isValid() ? key : QVariant();
}

DateBinding::DateBinding(db::TableCopy* copy, const QString& column, NullableDateEdit* edit)
    : FieldBinding(copy, column, edit)
    , m_edit(edit)
{
    // Typing only marks the input; a finished date edit also writes it.
    connect(edit->lineEdit(), &QLineEdit::textEdited, this, [this] { react([this] { markUserModified(); }); });
    connect(edit, &NullableDateEdit::dateEdited, this, [this] { react([this] { markAndCommit(); }); });
    load();
}

void DateBinding::showValue(const QVariant& value)
{
    // Dates and date-times are shown by their date; any other value is parsed from its text.
    if (value.typeId() == QMetaType::QDateTime)
        m_edit->setDate(value.toDateTime().date());
    else if (value.typeId() == QMetaType::QDate)
        m_edit->setDate(value.toDate());
    else
        m_edit->setDate(NullableDateEdit::parse(db::variantToText(value)));
}

QVariant DateBinding::editorValue() const
{
    const QDate date = m_edit->date();
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
}

} // namespace widgets
