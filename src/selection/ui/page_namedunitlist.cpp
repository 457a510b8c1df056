/*
 * Lists societies from one query and shows the current society's name and head in two read-only
 * fields. Clicking a society, or pressing Enter on it, reveals a second grid listing that
 * society's candidates, found by a second query that takes the name and head as parameters. The
 * candidate grid starts hidden. Once it is visible, each move of the society query's current row
 * reloads it. The constructor must create both queries before BuildLayout, because the grids are
 * bound to them there.
 */
#include "selection/ui/page_namedunitlist.h"

#include "data/global_data.h"
#include "db/query.h"
#include "selection/society_list.h"
#include "selection/ui/grid_enter_key.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace selection {

namespace {

// These names are both grid columns and the field names read from QueryDepList, so they must match
// the society query's columns.
const QString kSocietyName = QStringLiteral("学术团体名称");
const QString kSocietyHead = QStringLiteral("学术团体负责人");

// With Tab key navigation off, Tab moves focus out of the grid instead of from cell to cell.
// Column widths are applied after the header modes are set, and the last column stretches to fill
// the view.
QTableView* ReadOnlyGrid(const QString& objectName, const QString& caption, db::Query* query,
                         QVector<widgets::GridColumn> columns, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setAccessibleName(caption);
    grid->setTabKeyNavigation(false);
    auto* binding = new widgets::GridBinding(grid, new widgets::RowSourceModel(query, std::move(columns), grid));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    binding->applyColumnWidths();
    return grid;
}

} // namespace

TPageNamedUnitList::TPageNamedUnitList(QWidget* owner, int tag)
    : TBasePage(owner, tag)
{
    // Both queries use the global connection and are parented to the page.
    db::Connection* connection = &data::GlobalData()->connection();
    QueryDepList = new db::Query(connection, this);
    QueryDepList->setObjectName(QStringLiteral("QueryDepList"));
    QueryDepList->setSqlLines(societyListSql());
    QueryCandList = new db::Query(connection, this);
    QueryCandList->setObjectName(QStringLiteral("QueryCandList"));
    QueryCandList->setSqlLines(societyCandidatesSql());

    // ShowCurrentSociety reads DBGrid2 and the info fields, so the layout must exist before the
    // signal is connected and the query opened.
    BuildLayout();
    connect(QueryDepList, &db::RowSource::currentRowChanged, this,
            widgets::guarded(this, &TPageNamedUnitList::ShowCurrentSociety));
    QueryDepList->open();
    // Called directly as well, so the fields are filled even if opening the query announces no row
    // change.
    ShowCurrentSociety();
    // Keeps the candidate grid out of sight until a society is clicked or chosen with Enter.
    DBGrid2->hide();
}

void TPageNamedUnitList::BuildLayout()
{
    auto* listGroup = new QGroupBox(QStringLiteral("学术团体列表"), this);
    DBGrid1 = ReadOnlyGrid(QStringLiteral("DBGrid1"), QStringLiteral("学术团体列表"), QueryDepList,
                           {{kSocietyName, {}, 20}, {kSocietyHead, {}, 10}, {QStringLiteral("候选人人数")}}, listGroup);
    // A click and Enter both lead to the same handler.
    connect(DBGrid1, &QTableView::clicked, this, widgets::guarded(this, &TPageNamedUnitList::DBGrid1CellClick));
    new GridEnterKey(DBGrid1, [this] { DBGrid1CellClick(); });
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(DBGrid1);

    GroupInfo = new QGroupBox(QStringLiteral("学术团体信息"), this);
    GroupInfo->setObjectName(QStringLiteral("GroupInfo"));
    TESocietyName = new QLineEdit(GroupInfo);
    TESocietyName->setObjectName(QStringLiteral("TESocietyName"));
    TESocietyName->setReadOnly(true);
    TESocietyHead = new QLineEdit(GroupInfo);
    TESocietyHead->setObjectName(QStringLiteral("TESocietyHead"));
    TESocietyHead->setReadOnly(true);
    auto* infoLayout = new QGridLayout(GroupInfo);
    infoLayout->addWidget(CaptionLabel(kSocietyName, TESocietyName, GroupInfo), 0, 0);
    infoLayout->addWidget(TESocietyName, 0, 1);
    infoLayout->addWidget(CaptionLabel(kSocietyHead, TESocietyHead, GroupInfo), 0, 2);
    infoLayout->addWidget(TESocietyHead, 0, 3);
    // The name field gets three times the spare width of the head field.
    infoLayout->setColumnStretch(1, 3);
    infoLayout->setColumnStretch(3, 1);

    DBGrid2 = ReadOnlyGrid(
        QStringLiteral("DBGrid2"), QStringLiteral("候选人列表"), QueryCandList,
        {{QStringLiteral("姓名"), {}, 10}, {QStringLiteral("性别"), {}, 4}, {QStringLiteral("出生日期"), {}, 10}},
        this);

    auto* layout = new QVBoxLayout(this);
    // The society list takes 3 parts and the candidates 2 parts of the spare height; the info
    // group keeps its natural height.
    layout->addWidget(listGroup, 3);
    layout->addWidget(GroupInfo);
    layout->addWidget(DBGrid2, 2);
}

void TPageNamedUnitList::showEvent(QShowEvent* event)
{
    TBasePage::showEvent(event);
    // Focus moves to the current row only on the first show; later shows keep wherever focus was.
    if (m_shown)
        return;
    m_shown = true;
    widgets::GridBinding::focusCurrentRow(DBGrid1);
}

void TPageNamedUnitList::ShowCurrentSociety()
{
    // With the query closed or positioned on no row, both fields are cleared.
    const bool hasRow = QueryDepList->isOpen() && QueryDepList->recNo() >= 0;
    TESocietyName->setText(hasRow ? QueryDepList->field(kSocietyName).asString() : QString());
    TESocietyHead->setText(hasRow ? QueryDepList->field(kSocietyHead).asString() : QString());
    // Puts the start of a long name in view.
    TESocietyName->setCursorPosition(0);
    // Once shown, the candidates stay those of the society the fields show.
    if (!DBGrid2->isHidden())
        ListCandidatesOfCurrentSociety();
}

void TPageNamedUnitList::DBGrid1CellClick()
{
    // A click on an empty list does nothing, and the candidate grid stays hidden.
    if (QueryDepList->recNo() < 0)
        return;
    ListCandidatesOfCurrentSociety();
    DBGrid2->show();
}

void TPageNamedUnitList::ListCandidatesOfCurrentSociety()
{
    // Closed before the parameters change. With no current society the parameters become Null and
    // the query stays closed.
    QueryCandList->close();
    const bool hasRow = QueryDepList->recNo() >= 0;
    QueryCandList->setParam(QStringLiteral("推荐单位名称"),
                            hasRow ? QueryDepList->field(kSocietyName).value() : QVariant());
    QueryCandList->setParam(QStringLiteral("推荐单位负责人"),
                            hasRow ? QueryDepList->field(kSocietyHead).value() : QVariant());
    if (hasRow)
        QueryCandList->open();
}

} // namespace selection
