#pragma once

#include "candidates/ui/base_tab.h"
#include "candidates/ui/popup_monthedit.h"
#include "widgets/limited_memo.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

#include <functional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace db {
class RowSource;
}

namespace candidates {

// Editors in rows of caption/editor pairs, `pairs` pairs a row; the editors' columns share the width.
class TEditorGrid
{
public:
    enum class Fit { Stretch, Natural };

    TEditorGrid(QWidget* container, int pairs = 2);

    QWidget* container() const { return m_container; }
    // The next pair, `span` pairs wide; a natural editor keeps its own width at the left.
    void add(QLabel* caption, QWidget* editor, int span = 1, Fit fit = Fit::Stretch);
    // Something that takes the whole row (a note, a caption above its memo).
    void addRow(QWidget* widget);
    // The next pair starts a new row.
    void newRow();

private:
    QWidget* m_container;
    QGridLayout* m_layout;
    int m_pairs;
    int m_row = 0;
    int m_pair = 0;
};

// The base of the record tabs: it builds their editors, each bound to a column and found by its
// object name, with its caption as label and accessible name, and keeps the editors' enabled and
// shown states in step with the current values (UpdateStates runs on load, row changes, value
// changes, "取消" and after a save).
class TRecordTab : public TBaseTab
{
    Q_OBJECT
public:
    TRecordTab(QWidget* owner, const QVector<db::TableCopy*>& dataSets, const char* className, const QString& caption);

    // The focus goes to the first field.
    void TabActived() override;
    virtual QWidget* FirstField() const { return m_firstField; }

    // A lookup box's items: 名称 of every row of the lookup, with its ID.
    static void FillLookup(QComboBox* box, const db::RowSource& lookup);
    // 名称 of every row of a lookup by its ID.
    static QHash<qint64, QString> LookupNames(const db::RowSource& lookup);
    // A district box's items: the districts of the province in code order, then "（手工填写）" with
    // 9999; the text in the box stays.
    static void FillDistrictList(QComboBox* box, const QVariant& provinceId);

protected:
    // The tab's content, top to bottom (it scrolls when the tab is smaller).
    QVBoxLayout* MainLayout() const { return m_mainLayout; }
    QWidget* Content() const { return m_content; }
    // A group at the end of the content, or at `position`.
    QGroupBox* AddGroup(const QString& caption, int position = -1);

    QLineEdit* TextBox(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                       const QString& column, int span = 1, std::function<QString(const QString&)> filter = {});
    // A month field (tag 1 offers "至今").
    TMonthEdit* MonthField(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                           const QString& column, int tag);
    // A drop-down list over a dictionary: the column holds the chosen ID.
    QComboBox* LookupBox(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                         const QString& column, const db::RowSource& lookup);
    // A drop-down list of fixed texts, no typing.
    QComboBox* FixedList(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                         const QString& column, const QStringList& items);
    // A drop-down text box: a text from the list or typed.
    QComboBox* DropDownText(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                            const QString& column, const QStringList& items);
    // A memo with its caption above, limited to 100 characters (or its column's length if shorter).
    widgets::LimitedMemo* Memo(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                               const QString& column);
    // A lookup box whose "（手工填写）" shows the text box "请填写：" for the typed value, next to it.
    QComboBox* ManualEntryPair(TEditorGrid& grid, db::TableCopy* table, const char* name, const QString& caption,
                               const QString& column, const db::RowSource& lookup, const char* otherName,
                               const QString& otherColumn);
    // The caption label of an editor.
    static QLabel* CaptionOf(const QWidget* editor);
    // A wrapped note across the whole row.
    QLabel* Note(TEditorGrid& grid, const QString& text);

    // The Delete key empties the box.
    static void ClearOnDelete(QComboBox* box);
    // UpdateStates runs whenever the table's rows or current values change (once the tab is built).
    void WatchRows(db::TableCopy* table);
    virtual void UpdateStates() { }
    void SetFirstField(QWidget* field);
    // Ends the construction of a tab: the states of the loaded values.
    void FinishBuilding();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RefreshStates();
    void AlignCaptions();

    bool m_built = false;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QPointer<QWidget> m_firstField;
};

// The caption text of a hidden "请填写：" item.
inline const QString kPleaseFill = QStringLiteral("请填写：");

} // namespace candidates
