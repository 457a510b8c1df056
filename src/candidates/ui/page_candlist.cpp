/*
 * Shows candidates in a grid over a query whose SQL comes from candidateListSql, with the 拟提名学部
 * column looked up from a table of division names read when the page is built. "新增" opens the
 * "新增候选人" page with tag 0, and "编辑" or a double-click opens "编辑候选人" with the current row's ID as
 * its tag. Deleting one candidate and clearing all data each ask for confirmation, call a data
 * function on the shared connection, then rerun the query and put the focus back on the grid.
 * Editing and deleting are enabled only while the list has rows and the focus is on the grid or
 * their own buttons.
 */
#include "candidates/ui/page_candlist.h"

#include "app/action_button.h"
#include "app/form_main.h"
#include "app/message_box.h"
#include "candidates/candidate_list.h"
#include "data/global_data.h"
#include "db/query.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace candidates {

namespace {

// Division names by key, read once: looked-up columns never follow a filtered shared query.
QHash<qint64, QString> divisionNames()
{
    QHash<qint64, QString> names;
    db::Query divisions(&data::GlobalData()->connection());
    divisions.setSql(QStringLiteral("SELECT ID, 名称 FROM 视图有效学部"));
    // Every row of the view is read; a name changed later is not seen until the page is built
    // again.
    divisions.open();
    for (divisions.first(); !divisions.eof(); divisions.next())
        names.insert(divisions.field(0).asInteger(), divisions.field(1).asString());
    return names;
}

} // namespace

TPageCandList::TPageCandList(QWidget* owner, int tag)
    : TBasePage(owner, tag)
{
    QueryCandList = new db::Query(&data::GlobalData()->connection(), this);
    QueryCandList->setObjectName(QStringLiteral("QueryCandList"));
    QueryCandList->setSqlLines(candidateListSql());
    // The map is copied into the lambda, so the lookup keeps its own table for as long as the
    // query lives.
    const QHash<qint64, QString> names = divisionNames();
    // 拟提名学部 is computed per row from 拟提名学部ID: a null key gives null, and a key missing from the
    // map gives an empty string, which is QHash::value's default.
    QueryCandList->addLookupField(
        QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
        [names](const QVariant& key) { return key.isNull() ? QVariant() : QVariant(names.value(key.toLongLong())); });

    ActionAdd = CreateAction(QStringLiteral("ActionAdd"), QStringLiteral("新增"), 2);
    ActionEdit = CreateAction(QStringLiteral("ActionEdit"), QStringLiteral("编辑"), 10);
    ActionDelete = CreateAction(QStringLiteral("ActionDelete"), QStringLiteral("删除"), 3);
    connect(ActionAdd, &QAction::triggered, this, widgets::guarded(this, &TPageCandList::ActionAddExecute));
    connect(ActionEdit, &QAction::triggered, this, widgets::guarded(this, &TPageCandList::ActionEditExecute));
    connect(ActionDelete, &QAction::triggered, this, widgets::guarded(this, &TPageCandList::ActionDeleteExecute));

    BuildLayout();
    // The query is opened only after the model and grid have been built over it.
    QueryCandList->open();
    UpdateActions();
}

void TPageCandList::BuildLayout()
{
    auto* group = new QGroupBox(QStringLiteral("候选人列表"), this);
    DBGrid1 = new QTableView(group);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("候选人列表"));
    // Columns appear in this order; 拟提名学部 is the lookup field added in the constructor, not a
    // column of the SQL.
    m_model = new widgets::RowSourceModel(QueryCandList,
                                          {{QStringLiteral("姓名"), {}, 10},
                                           {QStringLiteral("性别")},
                                           {QStringLiteral("出生日期"), {}, 10},
                                           {QStringLiteral("证件类型")},
                                           {QStringLiteral("证件号码"), {}, 18},
                                           {QStringLiteral("拟提名学部"), {}, 28}},
                                          this);
    auto* binding = new widgets::GridBinding(DBGrid1, m_model);
    // Interactive resizing is set before the stored widths are applied, so that the user can still
    // drag the widths afterwards.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    binding->applyColumnWidths();
    connect(DBGrid1, &QTableView::doubleClicked, this, widgets::guarded(this, &TPageCandList::DBGrid1DblClick));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(DBGrid1);

    cxButtonClear = new QPushButton(QStringLiteral("清空数据"), this);
    cxButtonClear->setObjectName(QStringLiteral("cxButtonClear"));
    connect(cxButtonClear, &QPushButton::clicked, this, widgets::guarded(this, &TPageCandList::cxButtonClearClick));
    cxButton1 = new app::TActionButton(ActionAdd, this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    BtnEdit = new app::TActionButton(ActionEdit, this);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    BtnDelete = new app::TActionButton(ActionDelete, this);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));

    QHBoxLayout* buttons = RightAlignedButtons({cxButton1, BtnEdit, BtnDelete});
    // The clear button goes at the front of the row, ahead of the buttons that RightAlignedButtons
    // placed.
    buttons->insertWidget(0, cxButtonClear);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
}

// Editing and deleting need a row and the focus on the grid or on their own buttons.
bool TPageCandList::ActionEditUpdate() const
{
    if (QueryCandList->isEmpty())
        return false;
    // Any other focused widget, or none at all, disables editing and deleting.
    const QWidget* focus = QApplication::focusWidget();
    return focus == DBGrid1 || focus == BtnEdit || focus == BtnDelete;
}

void TPageCandList::UpdateActions()
{
    const bool enabled = ActionEditUpdate();
    ActionEdit->setEnabled(enabled);
    ActionDelete->setEnabled(enabled);
}

void TPageCandList::ActionAddExecute()
{
    // Tag 0 opens the add page with no candidate chosen.
    app::FormMain()->NewPage(QStringLiteral("新增候选人"), 0, false);
}

void TPageCandList::ActionEditExecute()
{
    if (QueryCandList->isEmpty())
        return;
    // The current row's ID becomes the tag of the editor page, which it takes as the candidate's
    // key.
    const qint64 id = QueryCandList->field(QStringLiteral("ID")).asInteger();
    app::FormMain()->NewPage(QStringLiteral("编辑候选人"), static_cast<int>(id), false);
}

void TPageCandList::DBGrid1DblClick()
{
    // A double-click goes straight to ActionEditExecute, without the focus condition that
    // ActionEditUpdate applies to the action.
    if (!QueryCandList->isEmpty())
        ActionEditExecute();
}

void TPageCandList::ReopenList()
{
    // Closing and reopening runs the SQL again, so deleted or cleared rows leave the grid.
    QueryCandList->close();
    QueryCandList->open();
}

void TPageCandList::ActionDeleteExecute()
{
    // The guard puts the focus back on the grid on every exit, early returns and a declined
    // warning included, which keeps the focus condition for editing and deleting met.
    const auto focusGrid = qScopeGuard([this] { DBGrid1->setFocus(); });
    if (QueryCandList->isEmpty())
        return;
    if (!app::MessageBox::warning(QStringLiteral("是否确认删除此候选人？")))
        return;
    // The row under the cursor when confirmed is the one deleted, by its ID.
    softDeleteCandidate(data::GlobalData()->connection(), QueryCandList->field(QStringLiteral("ID")).asInteger());
    ReopenList();
}

void TPageCandList::cxButtonClearClick()
{
    const auto focusGrid = qScopeGuard([this] { DBGrid1->setFocus(); });
    if (!app::MessageBox::warning(QStringLiteral("是否确认清空所有候选人数据？")))
        return;
    // Clears all candidate data on the shared connection, with no row needed, and then reloads the
    // grid.
    clearAllCandidateData(data::GlobalData()->connection());
    ReopenList();
}

} // namespace candidates
