/*
 * Base frame for the candidate editor's tabs. It holds the editor's table copies without owning
 * them and creates the four list actions. Each action is routed through widgets::guarded to a
 * handler that commits every bound editor, asks the ListActions of the tab table whether the
 * action is allowed, performs it and refreshes the enabled states. A subclass must call
 * SetTabDataSet for the actions to work, and until then all four stay disabled. Bindings created
 * through Bind are kept so that the modification check, commit and revert reach each of them.
 */
#include "candidates/ui/base_tab.h"

#include "app/image_lists.h"
#include "candidates/list_actions.h"
#include "db/table_copy.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"

#include <QAction>
#include <QComboBox>
#include <QDate>

namespace candidates {

namespace {

QAction* createAction(QObject* owner, const char* name, const QString& caption, int image)
{
    auto* action = new QAction(app::SmallImages().icon(image), caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

TBaseTab::TBaseTab(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
    : QFrame(owner)
    , m_dataSets(dataSets)
{
    BaseActionAppend = createAction(this, "BaseActionAppend", QStringLiteral("增加"), 2);
    BaseActionDelete = createAction(this, "BaseActionDelete", QStringLiteral("删除"), 3);
    BaseActionMoveUp = createAction(this, "BaseActionMoveUp", QStringLiteral("上移"), 8);
    BaseActionMoveDown = createAction(this, "BaseActionMoveDown", QStringLiteral("下移"), 9);
    connect(BaseActionAppend, &QAction::triggered, this, widgets::guarded(this, &TBaseTab::BaseActionAppendExecute));
    connect(BaseActionDelete, &QAction::triggered, this, widgets::guarded(this, &TBaseTab::BaseActionDeleteExecute));
    connect(BaseActionMoveUp, &QAction::triggered, this, widgets::guarded(this, &TBaseTab::BaseActionMoveUpExecute));
    connect(BaseActionMoveDown, &QAction::triggered, this,
            widgets::guarded(this, &TBaseTab::BaseActionMoveDownExecute));
    // No list table is set yet, so this disables all four actions.
    UpdateActions();
}

TBaseTab::~TBaseTab() = default;

db::TableCopy* TBaseTab::DataSet(const QString& dataSourceName) const
{
    // The first two characters are replaced whatever they are: "DSParty" becomes "CDSParty", and
    // "XYParty" would too. Null entries in the list are skipped.
    const QString wanted = QStringLiteral("CDS") + dataSourceName.mid(2);
    for (db::TableCopy* table : m_dataSets) {
        if (table && table->objectName() == wanted)
            return table;
    }
    return nullptr;
}

void TBaseTab::SetTabDataSet(db::TableCopy* table, int maxRecord)
{
    FTabDataSet = table;
    FMaxRecord = maxRecord;
    // A new ListActions is built for each table, tying the table to its row limit; a null table
    // leaves none, and every action is disabled.
    m_listActions = table ? std::make_unique<ListActions>(*table, maxRecord) : nullptr;
    UpdateActions();
}

bool TBaseTab::ValueModified() const
{
    // True as soon as any one binding holds user input; a tab without bindings reports false.
    for (const widgets::FieldBinding* binding : m_bindings) {
        if (binding->isUserModified())
            return true;
    }
    return false;
}

void TBaseTab::CommitEditors()
{
    for (widgets::FieldBinding* binding : m_bindings)
        binding->commit();
}

void TBaseTab::RevertEditors()
{
    for (widgets::FieldBinding* binding : m_bindings)
        binding->load();
}

void TBaseTab::UpdateActions()
{
    BaseActionAppend->setEnabled(m_listActions && m_listActions->canAppend());
    BaseActionDelete->setEnabled(m_listActions && m_listActions->canDelete());
    BaseActionMoveUp->setEnabled(m_listActions && m_listActions->canMoveUp());
    BaseActionMoveDown->setEnabled(m_listActions && m_listActions->canMoveDown());
}

void TBaseTab::FillYearList(QComboBox* combo)
{
    combo->addItems(yearList(QDate::currentDate().year()));
}

// Each action checks its own rule again: the idle update may be up to a moment old.
void TBaseTab::BaseActionAppendExecute()
{
    // Pending editor input is written into the current row first, so it lands in the row it was
    // typed for before the list changes.
    CommitEditors();
    if (m_listActions && m_listActions->canAppend())
        m_listActions->append();
    // Refreshed whether or not the action ran, so the buttons match the list as it stands after
    // the commit.
    UpdateActions();
}

void TBaseTab::BaseActionDeleteExecute()
{
    CommitEditors();
    if (m_listActions && m_listActions->canDelete())
        m_listActions->deleteCurrent();
    UpdateActions();
}

void TBaseTab::BaseActionMoveUpExecute()
{
    CommitEditors();
    if (m_listActions && m_listActions->canMoveUp())
        m_listActions->moveUp();
    UpdateActions();
}

void TBaseTab::BaseActionMoveDownExecute()
{
    CommitEditors();
    if (m_listActions && m_listActions->canMoveDown())
        m_listActions->moveDown();
    UpdateActions();
}

} // namespace candidates
