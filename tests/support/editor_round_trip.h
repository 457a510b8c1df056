#pragma once

// Helpers for page tests of the candidate editor's tabs: open a candidate in the editor, show one
// of its tabs, enter a value into a bound editor as the user would, and read back what was stored.

#include "candidates/ui/page_candedit.h"
#include "support/ui_support.h"
#include "widgets/check_combo_box.h"
#include "widgets/multi_row_tab_widget.h"
#include "widgets/nullable_date_edit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace testing_support {

// One bound editor of a tab, what the user enters there, and what its column holds after "保存".
struct EditorCase
{
    const char* tab; // the tab's object name ("TTabContact")
    const char* editor; // the editor's object name ("TEMobile")
    QString input; // typed text; for a drop-down list without typing, the text of the item chosen
    const char* table; // the table the column belongs to
    const char* column;
    QVariant stored; // the stored value; a null QVariant means the input text itself
};

// Makes the sheet holding the tab `tabName` the current one, by clicking its caption.
inline QWidget* showEditorTab(candidates::TPageCandEdit* editor, const QString& tabName)
{
    auto* pages = child<widgets::MultiRowTabWidget>(editor, QStringLiteral("PCCand"));
    auto* tab = child<QWidget>(editor, tabName);
    for (int index = 0; index < pages->count(); ++index) {
        if (pages->widget(index)->isAncestorOf(tab)) {
            clickTab(pages->tabBar(), index);
            if (pages->currentIndex() != index)
                throw UiTestError("the tab " + tabName.toStdString() + " did not become current");
            return tab;
        }
    }
    throw UiTestError("no sheet holds the tab " + tabName.toStdString());
}

// Ticks exactly the items named in `ticked` of a check list, as the user does: opens the list with
// Space, moves to each item that is to change with the arrow keys, unticks or ticks it with Space
// (unticking first), and closes the list with Enter.
inline void tickExactly(widgets::CheckComboBox* checks, const QStringList& ticked)
{
    requireUsable(checks);
    QTest::keyClick(checks, Qt::Key_Space);
    QAbstractItemView* list = checks->view();
    if (!waitFor([&] { return list->isVisible(); }))
        throw UiTestError(describe(checks) + " did not open its list");
    // Unticks first, so that a list with a limit takes the new ticks.
    for (const bool tick : {false, true}) {
        for (int index = 0; index < checks->count(); ++index) {
            const bool wanted = ticked.contains(checks->itemText(index));
            if (checks->isTicked(index) == wanted || wanted != tick)
                continue;
            QTest::keyClick(list, Qt::Key_Home);
            for (int step = 0; step < index; ++step)
                QTest::keyClick(list, Qt::Key_Down);
            if (list->currentIndex().row() != index)
                throw UiTestError(describe(checks) + " did not move to item " + std::to_string(index));
            QTest::keyClick(list, Qt::Key_Space);
        }
    }
    QTest::keyClick(list, Qt::Key_Return);
}

// Enters `input` into a bound editor as the user does: types it into a text box, memo, date box,
// month field or editable drop-down (over what it held), chooses the item with that text in a
// drop-down list that takes no typing, ticks the items of a check list named in the input
// ("2011,2015"), and then leaves the editor with Tab so that it writes its column.
inline void enterValue(QWidget* editor, const QString& input)
{
    requireUsable(editor);
    editor->setFocus();
    QWidget* keys = editor;
    if (auto* date = qobject_cast<widgets::NullableDateEdit*>(editor)) {
        keys = date->lineEdit();
        keys->setFocus();
        replaceText(keys, input);
    } else if (auto* checks = qobject_cast<widgets::CheckComboBox*>(editor)) {
        tickExactly(checks, input.split(QLatin1Char(','), Qt::SkipEmptyParts));
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->isEditable() && combo->findText(input) < 0) {
            keys = combo->lineEdit();
            replaceText(keys, input);
        } else {
            chooseItem(combo, input);
        }
    } else if (qobject_cast<QLineEdit*>(editor) || qobject_cast<QPlainTextEdit*>(editor)) {
        replaceText(editor, input);
    } else {
        throw UiTestError(describe(editor) + " is no editor the round trip knows");
    }
    QTest::keyClick(keys, Qt::Key_Tab);
}

} // namespace testing_support
