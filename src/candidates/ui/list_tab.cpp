/*
 * Builds a list tab from a Design. It binds the tab table from the data source name and lays out a
 * group holding the grid, the row with the order number and action buttons, and the editor box.
 * ShowRows may replace the rows the grid shows and keeps the current model and binding.
 * UpdateStates enables the editors and shows the row number only while the table is open and has a
 * current row, and it points the tab's focus proxy at FirstField.
 */
#include "candidates/ui/list_tab.h"

#include "app/action_button.h"
#include "app/message_box.h"
#include "app/page.h"
#include "candidates/candidate_dossier.h"
#include "db/table_copy.h"
#include "widgets/error_handler.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace candidates {

namespace {

QPushButton* actionButton(QAction* action, const char* name, QWidget* parent)
{
    auto* button = new app::TActionButton(action, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true); // Enter presses the focused button
    return button;
}

} // namespace

TListTab::TListTab(QWidget* owner, const QVector<db::TableCopy*>& dataSets, const Design& design)
    : TRecordTab(owner, dataSets, design.className, design.caption)
    , m_columns(design.columns)
    , m_editorBox(new QWidget(Content()))
    , m_editors(m_editorBox)
{
    // DataSet maps "DSExperience" to "CDSExperience"; if no copy has that name, the tab has no
    // table and its actions stay disabled.
    SetTabDataSet(DataSet(design.dataSource), design.maxRecord);

    GroupList = AddGroup(design.groupCaption);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    // The editor box was created under Content() because members are built before the group
    // exists; here it moves into the group.
    m_editorBox->setParent(GroupList);
    m_editorBox->setObjectName(QStringLiteral("EditorBox"));

    DBGrid1 = new QTableView(GroupList);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(design.groupCaption.isEmpty() ? design.caption : design.groupCaption);
    DBGrid1->setTabKeyNavigation(false); // Tab leaves the grid
    DBGrid1->setWordWrap(false);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->setMinimumHeight(5 * DBGrid1->fontMetrics().lineSpacing() + 24);
    // Without a table the grid gets no model unless a subclass calls ShowRows.
    if (TabDataSet())
        ShowRows(TabDataSet());

    auto* layout = new QVBoxLayout(GroupList);
    layout->addWidget(DBGrid1, 1);
    BuildActionRow(layout, design.moveOrder);
    layout->addWidget(m_editorBox);

    WatchRows(TabDataSet());
    // A new row is filled from its first editor on.
    connect(BaseActionAppend, &QAction::triggered, this, [this] {
        // Connected after TBaseTab's append handler, and Qt calls slots in connection order, so
        // the new row already exists and FirstField returns its first editor.
        if (QWidget* field = TRecordTab::FirstField())
            field->setFocus(Qt::OtherFocusReason);
    });
}

void TListTab::BuildActionRow(QLayout* layout, MoveOrder order)
{
    SEOrder = new QSpinBox(GroupList);
    SEOrder->setObjectName(QStringLiteral("SEOrder"));
    SEOrder->setReadOnly(true);
    SEOrder->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The range starts at 0 so that 0 shows the blank special text set below; four digits cover
    // the reserved width.
    SEOrder->setRange(0, 9999);
    SEOrder->setSpecialValueText(QStringLiteral(" ")); // no row, no number
    SEOrder->setFocusPolicy(Qt::NoFocus);
    SEOrder->setMinimumWidth(SEOrder->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);

    BtnAppend = actionButton(BaseActionAppend, "BtnAppend", GroupList);
    BtnDelete = actionButton(BaseActionDelete, "BtnDelete", GroupList);
    BtnMoveUp = actionButton(BaseActionMoveUp, "BtnMoveUp", GroupList);
    BtnMoveDown = actionButton(BaseActionMoveDown, "BtnMoveDown", GroupList);

    auto* row = new QHBoxLayout;
    row->addWidget(app::TBasePage::CaptionLabel(QStringLiteral("序号*"), SEOrder, GroupList));
    row->addWidget(SEOrder);
    row->addSpacing(12);
    row->addWidget(BtnAppend);
    row->addWidget(BtnDelete);
    // DownFirst shows 下移 before 上移.
    if (order == MoveOrder::UpFirst) {
        row->addWidget(BtnMoveUp);
        row->addWidget(BtnMoveDown);
    } else {
        row->addWidget(BtnMoveDown);
        row->addWidget(BtnMoveUp);
    }
    row->addStretch(1);
    // The caller passes the group's QVBoxLayout, and the cast relies on that.
    static_cast<QVBoxLayout*>(layout)->addLayout(row);
}

void TListTab::ShowRows(db::RowSource* rows)
{
    // A subclass may call this again after construction, and each call replaces both the binding
    // and the model; on the first call both are null, so the deletes do nothing.
    delete m_gridBinding;
    auto* model = new widgets::RowSourceModel(rows, m_columns, DBGrid1);
    m_gridBinding
        = new widgets::GridBinding(DBGrid1, model, [this](const QString& message) { ShowGridError(message); });
    m_gridBinding->applyColumnWidths();
    delete m_model; // the grid shows the new rows already
    m_model = model;
}

// Choosing another row posts the current one; what it lacks is said as the editor's save says it.
void TListTab::ShowGridError(const QString& message)
{
    app::MessageBox::error(rewritePostMessage(message));
}

void TListTab::AddNote(const QString& text)
{
    auto* note = new QLabel(text, GroupList);
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setWordWrap(true);
    // Index 0 puts the note above the grid; the cast holds because the constructor gave GroupList
    // a QVBoxLayout.
    static_cast<QVBoxLayout*>(GroupList->layout())->insertWidget(0, note);
}

QWidget* TListTab::FirstField() const
{
    const db::TableCopy* table = TabDataSet();
    // A recNo() of 0 or more means the table has a current row.
    if (table && table->recNo() >= 0)
        return TRecordTab::FirstField();
    // Without a row the editors are disabled, so focus goes to 增加 when it can be used, and
    // otherwise to the grid.
    return BtnAppend->isEnabled() ? static_cast<QWidget*>(BtnAppend) : DBGrid1;
}

void TListTab::UpdateStates()
{
    const db::TableCopy* table = TabDataSet();
    const bool hasRow = table && table->isOpen() && table->recNo() >= 0;
    m_editorBox->setEnabled(hasRow);
    // A row number of 0, as for no row, shows the blank special text of SEOrder.
    SEOrder->setValue(hasRow ? table->value(QStringLiteral("序号")).toInt() : 0);
    // Focus given to the tab passes on to whichever field FirstField picks for the present state.
    setFocusProxy(FirstField());
}

} // namespace candidates
