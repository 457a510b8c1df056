#pragma once

#include "candidates/ui/record_tab.h"
#include "widgets/row_source_model.h"

class QGroupBox;
class QPushButton;
class QSpinBox;
class QTableView;

namespace candidates {

// A tab over a numbered list of the candidate's rows: inside the group that states the limit, the
// grid of the rows (for choosing the current row), the row with the read-only "序号*" and the
// buttons of the four list actions, and the editors of the current row, which are disabled while
// the list has no row. A tab adds its editors to Editors() and ends its construction with
// FinishBuilding().
class TListTab : public TRecordTab
{
    Q_OBJECT
public:
    // The design orders the move buttons "上移", "下移" on every list but one.
    enum class MoveOrder { UpFirst, DownFirst };

    struct Design
    {
        const char* className;
        QString caption;
        QString dataSource; // "DSExperience": the list is the copy "CDSExperience"
        int maxRecord;
        QString groupCaption; // empty: a group without caption
        QVector<widgets::GridColumn> columns;
        MoveOrder moveOrder = MoveOrder::UpFirst;
    };

    TListTab(QWidget* owner, const QVector<db::TableCopy*>& dataSets, const Design& design);

    // The first editor while the list has a row, "增加" while it has none.
    QWidget* FirstField() const override;

    QGroupBox* GroupList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QSpinBox* SEOrder = nullptr;
    QPushButton* BtnAppend = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnMoveUp = nullptr;
    QPushButton* BtnMoveDown = nullptr;

protected:
    TEditorGrid& Editors() { return m_editors; }
    // The grid shows these rows instead of the list's own (a list with looked-up names).
    void ShowRows(db::RowSource* rows);
    // A note in the group above the grid.
    void AddNote(const QString& text);
    void UpdateStates() override;

private:
    void BuildActionRow(QLayout* layout, MoveOrder order);
    void ShowGridError(const QString& message);

    QVector<widgets::GridColumn> m_columns;
    QWidget* m_editorBox;
    TEditorGrid m_editors;
    widgets::RowSourceModel* m_model = nullptr;
    widgets::GridBinding* m_gridBinding = nullptr;
};

} // namespace candidates
