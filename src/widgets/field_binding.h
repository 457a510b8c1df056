#pragma once

#include "widgets/error_handler.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace db {
class TableCopy;
}

namespace widgets {

class NullableDateEdit;

// One editor bound to a column of a table copy's current row.
//
// The editor shows the column's value (load) and remembers whether the user changed it since
// (isUserModified: typing, choosing, pasting; never loading). A change is written to the column
// when the editor finishes (leaving it, Enter, a choice) or when commit() is called; save, cancel
// and row changes commit or revert editors first. When the copy's current row moves, every editor
// loads the new row; when only values change, editors holding the user's unwritten input keep it.
//
// A binding outlives neither its copy nor its editor: once the copy is destroyed, or while the
// editor is being destroyed (a focused editor loses its focus then), it does nothing, whatever the
// order in which a page releases its copies and its widgets. What goes wrong while it reacts to the
// editor or the copy goes to the error handler (widgets/error_handler.h); commit() and load()
// called directly throw to their caller.
class FieldBinding : public QObject
{
    Q_OBJECT
public:
    FieldBinding(db::TableCopy* copy, const QString& column, QWidget* editor);

    // The copy; null once it is destroyed.
    db::TableCopy* copy() const;
    const QString& column() const { return m_column; }
    QWidget* editor() const { return m_editor; }

    bool isUserModified() const { return m_userModified; }
    // Writes the user's value into the column (nothing when the user changed nothing). When the
    // copy refuses it, the editor keeps the input, still counted as the user's, and the error is
    // thrown.
    void commit();
    // Shows the column's value again, dropping the user's input.
    void load();
    // Puts a value the user picked (from a pop-up, say) into the editor and writes it.
    void applyUserValue(const QVariant& value);

Q_SIGNALS:
    // The user changed the editor's value.
    void userModified();

protected:
    virtual void showValue(const QVariant& value) = 0;
    virtual QVariant editorValue() const = 0;
    void markUserModified();
    // The user made a choice: it counts as theirs and is written at once.
    void markAndCommit();
    bool isLoading() const { return m_loading; }
    // Both the copy and the whole editor are there.
    bool isBound() const;
    // Runs a reaction to the editor or the copy: only while bound, and guarded.
    template<class F> void react(F&& reaction)
    {
        if (isBound())
            runGuarded(std::forward<F>(reaction));
    }

private:
    void onRowChanged();

    QPointer<db::TableCopy> m_copy;
    QString m_column;
    QPointer<QWidget> m_editor;
    // The editor's class when bound: while the editor is being destroyed it is no longer one.
    const QMetaObject* m_editorClass;
    bool m_userModified = false;
    bool m_loading = false;
    int m_shownRow = -2;
};

// A text box; empty text stores Null. `filter` rewrites typed text (for example removing spaces)
// keeping the cursor where it was.
class LineEditBinding : public FieldBinding
{
    Q_OBJECT
public:
    LineEditBinding(db::TableCopy* copy, const QString& column, QLineEdit* edit,
                    std::function<QString(const QString&)> filter = {});

protected:
    void showValue(const QVariant& value) override;
    QVariant editorValue() const override;

private:
    void onTextEdited(const QString& text);

    QLineEdit* m_edit;
    std::function<QString(const QString&)> m_filter;
};

// A memo box; at most `maxLength` characters (0: the column's declared length, if any).
class PlainTextBinding : public FieldBinding
{
    Q_OBJECT
public:
    PlainTextBinding(db::TableCopy* copy, const QString& column, QPlainTextEdit* edit, int maxLength = 0);

protected:
    void showValue(const QVariant& value) override;
    QVariant editorValue() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void limitLength();

    QPlainTextEdit* m_edit;
    int m_maxLength;
};

// A drop-down text box: the column holds the text, typed or chosen from the list.
class ComboTextBinding : public FieldBinding
{
    Q_OBJECT
public:
    ComboTextBinding(db::TableCopy* copy, const QString& column, QComboBox* combo);

protected:
    void showValue(const QVariant& value) override;
    QVariant editorValue() const override;

private:
    QComboBox* m_combo;
};

// A lookup box: the items carry keys (item data); the column holds the chosen key.
class LookupBinding : public FieldBinding
{
    Q_OBJECT
public:
    LookupBinding(db::TableCopy* copy, const QString& column, QComboBox* combo);

protected:
    void showValue(const QVariant& value) override;
    QVariant editorValue() const override;

private:
    QComboBox* m_combo;
};

// A date box: the column holds the date at midnight, or Null.
class DateBinding : public FieldBinding
{
    Q_OBJECT
public:
    DateBinding(db::TableCopy* copy, const QString& column, NullableDateEdit* edit);

protected:
    void showValue(const QVariant& value) override;
    QVariant editorValue() const override;

private:
    NullableDateEdit* m_edit;
};

} // namespace widgets
