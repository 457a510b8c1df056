/*
 * Builds the editor of one candidate: the constructor loads the dossier for the page's tag, builds
 * a name-and-division header bound to the dossier's candidate copy, then creates the sixteen tabs
 * from a factory list, each over the dossier's table copies. The header bindings and the tabs are
 * reached in turn by every save, cancel, modified and close check, so a new editor must be added
 * to one of the two lists. Saving first commits the header bindings and every tab's editors into
 * the copies, then saves the dossier. Cancelling reverts the dossier first, then reloads the
 * bindings and reverts the tabs from it.
 */
#include "candidates/ui/page_candedit.h"

#include "app/action_button.h"
#include "app/message_box.h"
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/ui/base_tab.h"
#include "candidates/ui/tab_candinfo.h"
#include "candidates/ui/tab_company.h"
#include "candidates/ui/tab_companysugg.h"
#include "candidates/ui/tab_contact.h"
#include "candidates/ui/tab_experience.h"
#include "candidates/ui/tab_fruit.h"
#include "candidates/ui/tab_paper.h"
#include "candidates/ui/tab_parttimejob.h"
#include "candidates/ui/tab_party.h"
#include "candidates/ui/tab_patent.h"
#include "candidates/ui/tab_prize.h"
#include "candidates/ui/tab_promise.h"
#include "candidates/ui/tab_schoolrecord.h"
#include "candidates/ui/tab_societyjob.h"
#include "candidates/ui/tab_sugg2.h"
#include "candidates/ui/tab_word.h"
#include "data/global_data.h"
#include "db/table_copy.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"
#include "widgets/field_width.h"
#include "widgets/lookup_combo_box.h"
#include "widgets/multi_row_tab_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace candidates {

namespace {

using TabFactory = std::function<TBaseTab*(QWidget*, const QVector<db::TableCopy*>&, const db::TableCopy&)>;

// The factory passes on only the owner and the list of table copies; the candidate copy it
// receives is dropped.
template<class TTab> TabFactory tab()
{
    return [](QWidget* owner, const QVector<db::TableCopy*>& dataSets, const db::TableCopy&) {
        return new TTab(owner, dataSets);
    };
}

// The sixteen tabs in their order.
QVector<TabFactory> tabFactories()
{
    // The order here becomes each tab's index both in PCCand and in m_tabs; PCCandChange and
    // ShowField depend on the two indexes matching.
    return {
        tab<TTabCandInfo>(),
        tab<TTabContact>(),
        tab<TTabCompany>(),
        tab<TTabParty>(),
        tab<TTabSchoolRecord>(),
        tab<TTabExperience>(),
        tab<TTabPartTimeJob>(),
        tab<TTabSocietyJob>(),
        [](QWidget* owner, const QVector<db::TableCopy*>& dataSets, const db::TableCopy&) {
            return new TTabWord(owner, dataSets);
        },
        tab<TTabPrize>(),
        tab<TTabPatent>(),
        tab<TTabPaper>(),
        tab<TTabFruit>(),
        tab<TTabPromise>(),
        tab<TTabCompanySugg>(),
        tab<TTabSugg2>(),
    };
}

} // namespace

TPageCandEdit::TPageCandEdit(QWidget* owner, int tag)
    : TBasePage(owner, tag)
    , m_dossier(std::make_unique<CandidateDossier>(data::GlobalData()->context(), tag))
{
    // Loading must come before BuildHeader and CreateTabs, which read the candidate copy and the
    // list of copies while they build; the receipt number label takes its text once, at this
    // point.
    m_dossier->load();

    ActionSave = CreateAction(QStringLiteral("ActionSave"), QStringLiteral("保存"), 0);
    ActionCancel = CreateAction(QStringLiteral("ActionCancel"), QStringLiteral("取消"), 1);
    connect(ActionSave, &QAction::triggered, this, widgets::guarded(this, &TPageCandEdit::ActionSaveExecute));
    connect(ActionCancel, &QAction::triggered, this, widgets::guarded(this, &TPageCandEdit::ActionCancelExecute));

    // BuildHeader creates and installs the page's vertical layout, so it has to run before the
    // layout is fetched below; run later, the cast would give null.
    BuildHeader();
    // Captions in as many rows as they need: all sixteen stay in sight.
    PCCand = new widgets::MultiRowTabWidget(this);
    PCCand->setObjectName(QStringLiteral("PCCand"));
    PCCand->setShortcutScope(this);
    CreateTabs();
    // Connected only once the tabs exist, so no tab change made while CreateTabs adds sheets
    // reaches PCCandChange.
    connect(PCCand, &widgets::MultiRowTabWidget::currentChanged, this,
            widgets::guarded(this, &TPageCandEdit::PCCandChange));

    BtnSave = new app::TActionButton(ActionSave, this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnCancel = new app::TActionButton(ActionCancel, this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(PCCand, 1);
    layout->addLayout(RightAlignedButtons({BtnSave, BtnCancel}));
    // Sets the first enabled state of 保存 and 取消 from what ActionSaveUpdate finds straight after
    // the load.
    UpdateActions();
}

TPageCandEdit::~TPageCandEdit() = default;

void TPageCandEdit::BuildHeader()
{
    db::TableCopy* candidate = &m_dossier->candidate();
    LabelReceiptNo = new QLabel(candidate->text(QStringLiteral("收文号")), this);
    LabelReceiptNo->setObjectName(QStringLiteral("LabelReceiptNo"));
    LabelReceiptNo->setVisible(false);

    TEName = new QLineEdit(this);
    TEName->setObjectName(QStringLiteral("TEName"));
    widgets::setMinimumChars(TEName, 15);
    QLabel* nameLabel = CaptionLabel(QStringLiteral("姓名"), TEName, this);
    // Each binding kept in m_headerBindings is committed on save, reloaded on cancel and asked on
    // every check for unsaved changes.
    m_headerBindings << new widgets::LineEditBinding(candidate, QStringLiteral("姓名"), TEName, removeSpaces);

    LCBPretendDep = new widgets::LookupComboBox(this);
    LCBPretendDep->setObjectName(QStringLiteral("LCBPretendDep"));
    LCBPretendDep->setMaxVisibleItems(9);
    LCBPretendDep->fill(*data::GlobalData()->QueryAllDepartment, QStringLiteral("ID"),
                        {QStringLiteral("编码"), QStringLiteral("名称")}, QStringLiteral("名称"));
    QLabel* divisionLabel = CaptionLabel(QStringLiteral("拟提名学部"), LCBPretendDep, this);
    // The binding writes the ID of the chosen department into the candidate's 拟提名学部ID column, not
    // the shown name.
    m_headerBindings << new widgets::LookupBinding(candidate, QStringLiteral("拟提名学部ID"), LCBPretendDep);

    auto* header = new QHBoxLayout;
    header->addWidget(LabelReceiptNo);
    header->addWidget(nameLabel);
    header->addWidget(TEName);
    header->addWidget(divisionLabel);
    // Stretch 1 gives all the spare width of the header to the division box.
    header->addWidget(LCBPretendDep, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
}

void TPageCandEdit::CreateTabs()
{
    QVector<db::TableCopy*> dataSets(m_dossier->copies().begin(), m_dossier->copies().end());
    dataSets.resize(100); // the editor hands its tabs a list of 100 slots
    for (const TabFactory& create : tabFactories()) {
        // Each tab sits in its own margin-free sheet; the sheet's focus proxy hands the focus on
        // to the tab when the sheet itself is given the focus.
        auto* sheet = new QWidget(PCCand);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        TBaseTab* tab = create(sheet, dataSets, m_dossier->candidate());
        sheetLayout->addWidget(tab);
        sheet->setFocusProxy(tab);
        PCCand->addTab(sheet, tab->TabCaption());
        // m_tabs grows in the same order as PCCand's indexes.
        m_tabs << tab;
    }
}

bool TPageCandEdit::ShowField(const QString& tabClass, const QString& fieldName)
{
    QWidget* field = nullptr;
    if (tabClass.isEmpty()) {
        // The header editors are created directly under the page, while tab fields lie deeper,
        // under PCCand, so searching direct children only limits an empty class to the header.
        field = findChild<QWidget*>(fieldName, Qt::FindDirectChildrenOnly);
    } else {
        // Tabs are matched by object name; the first tab of that name that holds the field is
        // brought forward, and the loop ends as soon as a field is found.
        for (int i = 0; i < m_tabs.size() && !field; ++i) {
            if (m_tabs[i]->objectName() != tabClass)
                continue;
            field = m_tabs[i]->findChild<QWidget*>(fieldName);
            if (field)
                PCCand->setCurrentIndex(i);
        }
    }
    if (!field)
        return false;
    // A hidden page cannot take the focus, so the field is kept in a QPointer for showEvent, which
    // becomes null if the field is destroyed first.
    if (isVisible())
        field->setFocus(Qt::OtherFocusReason);
    else
        m_fieldToShow = field;
    return true;
}

// The field asked for before the page was shown wins over the first field of the page.
void TPageCandEdit::showEvent(QShowEvent* event)
{
    // The base class handles the show first, so the pending field takes the focus after whatever
    // the base gave it to.
    TBasePage::showEvent(event);
    if (m_fieldToShow)
        m_fieldToShow->setFocus(Qt::OtherFocusReason);
    // Cleared so that a later show of the page does not move the focus back to the same field.
    m_fieldToShow = nullptr;
}

void TPageCandEdit::PCCandChange(int index)
{
    // Guards against -1, the index given when no tab is current, and against any index beyond the
    // tabs.
    if (index >= 0 && index < m_tabs.size())
        m_tabs[index]->TabActived();
}

// Returns at the first sign of unsaved work, checking the dossier, then each tab, then each header
// binding.
bool TPageCandEdit::ActionSaveUpdate() const
{
    if (m_dossier->hasPendingChanges())
        return true;
    for (const TBaseTab* tab : m_tabs) {
        if (tab->ValueModified())
            return true;
    }
    for (const widgets::FieldBinding* binding : m_headerBindings) {
        if (binding->isUserModified())
            return true;
    }
    return false;
}

void TPageCandEdit::UpdateActions()
{
    const bool unsaved = ActionSaveUpdate();
    ActionSave->setEnabled(unsaved);
    // Both actions share the same flag: 取消 has nothing to revert when 保存 has nothing to save.
    ActionCancel->setEnabled(unsaved);
    for (TBaseTab* tab : m_tabs)
        tab->UpdateActions();
}

// Writes what is still held in the editors into the table copies; without it, save would miss the
// latest typing.
void TPageCandEdit::CommitEditors()
{
    for (widgets::FieldBinding* binding : m_headerBindings)
        binding->commit();
    for (TBaseTab* tab : m_tabs)
        tab->CommitEditors();
}

void TPageCandEdit::ActionSaveExecute()
{
    CommitEditors();
    // save returns a list of messages, each shown as a separate error; an empty list shows
    // nothing. The actions are then refreshed from what is still unsaved.
    for (const QString& message : m_dossier->save())
        app::MessageBox::error(message);
    UpdateActions();
}

void TPageCandEdit::ActionCancelExecute()
{
    // The dossier is reverted first, so the bindings and tabs reload the reverted values rather
    // than the edited ones.
    m_dossier->cancel();
    for (widgets::FieldBinding* binding : m_headerBindings)
        binding->load();
    for (TBaseTab* tab : m_tabs)
        tab->RevertEditors();
    UpdateActions();
}

bool TPageCandEdit::CloseQuery()
{
    // Any tab that refuses blocks the close before the page asks its own question.
    for (TBaseTab* tab : m_tabs) {
        if (!tab->CloseQuery())
            return false;
    }
    if (!ActionSaveUpdate())
        return true;
    // With changes still unsaved, the user's answer to the warning decides whether the page may
    // close.
    return app::MessageBox::warning(QStringLiteral("候选人信息尚未保存，要继续吗？"));
}

} // namespace candidates
