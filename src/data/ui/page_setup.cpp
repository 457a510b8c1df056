/*
 * Builds the nomination settings page with the backup list beneath it, and moves values between
 * the widgets and TSetupLogic. The constructor builds the layout, then loads settings and backups.
 * LoadSettings fills the channel list with its signals blocked, then calls the channel handler
 * once itself; that handler refills the departments and sets captions, visibility and enabled
 * state for the channel shown. Saving gathers the widgets into a SetupChoice, and the dialog stays
 * open only when the logic reports the choice incomplete. Restoring a backup reloads the global
 * data, then both parts of the page and the main form's interface.
 */
#include "data/ui/page_setup.h"

#include "app/action_button.h"
#include "app/form_main.h"
#include "app/message_box.h"
#include "data/backup_store.h"
#include "data/global_data.h"
#include "widgets/error_handler.h"
#include "widgets/field_width.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace data {

namespace {

const QString kUnitNameSetting = QStringLiteral("推荐单位名称");
const QString kPersonSetting = QStringLiteral("推荐单位负责人");
// The longest department name has 14 characters.
constexpr int kFieldChars = 16;

struct ChannelCaptions
{
    QString checkBox;
    QString unitName;
};

// Channel 5 gets the department (unit) captions. Every other channel, 2 included, gets the
// academic society captions.
ChannelCaptions captionsFor(qint64 channel)
{
    if (channel == 5)
        return {QStringLiteral("推荐部门（单位）"), QStringLiteral("推荐部门（单位）名称")};
    return {QStringLiteral("学术团体"), QStringLiteral("学术团体名称")};
}

} // namespace

TPageSetup::TPageSetup(QWidget* owner, int tag)
    : TBasePage(owner, tag)
    , m_logic(GlobalData()->context())
    , m_backups(std::make_unique<BackupStore>(GlobalData()->connection()))
{
    setObjectName(QStringLiteral("PageSetup"));
    BuildLayout();
    LoadSettings();
    LoadBackups();
}

TPageSetup::~TPageSetup() = default;

void TPageSetup::BuildLayout()
{
    LabelYear = new QLabel(this);
    LabelYear->setObjectName(QStringLiteral("LabelYear"));
    QFont yearFont(QStringLiteral("Times New Roman"));
    yearFont.setPixelSize(16);
    yearFont.setBold(true);
    LabelYear->setFont(yearFont);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(LabelYear);
    yearRow->addWidget(new QLabel(QStringLiteral("年"), this));
    yearRow->addStretch();

    CBSelectChannel = new QComboBox(this);
    CBSelectChannel->setObjectName(QStringLiteral("CBSelectChannel"));
    CBSelectChannel->setMaxVisibleItems(5);
    connect(CBSelectChannel, &QComboBox::currentIndexChanged, this,
            widgets::guarded(this, &TPageSetup::CBSelectChannelPropertiesEditValueChanged));

    CBSelectDept = new QComboBox(this);
    CBSelectDept->setObjectName(QStringLiteral("CBSelectDept"));
    // Stays disabled throughout: the channel handler disables it again after each refill, so the
    // department is shown but cannot be changed here.
    CBSelectDept->setEnabled(false);
    // Its width does not follow the departments of the channel shown.
    CBSelectDept->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    chkNamedUnit = new QCheckBox(QStringLiteral("学术团体或推荐部门（单位）"), this);
    chkNamedUnit->setObjectName(QStringLiteral("chkNamedUnit"));
    // clicked fires only on user clicks, not on setChecked from LoadSettings. For that reason the
    // channel handler also calls chkNamedUnitClick directly.
    connect(chkNamedUnit, &QCheckBox::clicked, this, &TPageSetup::chkNamedUnitClick);

    TEDepName = new QLineEdit(this);
    TEDepName->setObjectName(QStringLiteral("TEDepName"));
    TEDepName->setMaxLength(50);
    TEDepInCharge = new QLineEdit(this);
    TEDepInCharge->setObjectName(QStringLiteral("TEDepInCharge"));
    TEDepInCharge->setMaxLength(20);
    GroupUnit = new QWidget(this);
    GroupUnit->setObjectName(QStringLiteral("GroupUnit"));
    auto* unitForm = new QGridLayout(GroupUnit);
    unitForm->setContentsMargins(0, 0, 0, 0);
    LabelDepName = CaptionLabel(QStringLiteral("推荐单位名称"), TEDepName, GroupUnit);
    LabelDepName->setObjectName(QStringLiteral("LabelDepName"));
    QLabel* personLabel = CaptionLabel(QStringLiteral("负责人"), TEDepInCharge, GroupUnit);
    unitForm->addWidget(LabelDepName, 0, 0);
    unitForm->addWidget(TEDepName, 0, 1);
    unitForm->addWidget(personLabel, 1, 0);
    unitForm->addWidget(TEDepInCharge, 1, 1);

    GroupSetup = new QGroupBox(QStringLiteral("提名设置"), this);
    GroupSetup->setObjectName(QStringLiteral("GroupSetup"));
    auto* yearLabel = new QLabel(QStringLiteral("提名年度"), GroupSetup);
    QLabel* channelLabel = CaptionLabel(QStringLiteral("提名渠道"), CBSelectChannel, GroupSetup);
    m_deptLabel = CaptionLabel(QStringLiteral("    "), CBSelectDept, GroupSetup);
    CBSelectDept->setAccessibleName(QStringLiteral("遴选部门")); // its caption of four spaces names nothing
    // Grids rather than forms: a form drops hidden rows, a grid keeps the room they ask for.
    auto* form = new QGridLayout(GroupSetup);
    form->addWidget(yearLabel, 0, 0);
    form->addLayout(yearRow, 0, 1);
    form->addWidget(channelLabel, 1, 0);
    form->addWidget(CBSelectChannel, 1, 1);
    form->addWidget(m_deptLabel, 2, 0);
    form->addWidget(CBSelectDept, 2, 1);
    form->addWidget(chkNamedUnit, 3, 0, 1, 2);
    form->addWidget(GroupUnit, 4, 0, 1, 2);
    form->setColumnStretch(1, 1);
    unitForm->setColumnStretch(1, 1);

    // Captions of both grids are passed together so they share one width. The unit caption's
    // current hint covers only its present text, so LineUpFields also measures the captions of
    // channels 5 and 2.
    LineUpFields({yearLabel, channelLabel, m_deptLabel, LabelDepName, personLabel},
                 {CBSelectChannel, CBSelectDept, TEDepName, TEDepInCharge});
    // The rows a channel hides keep their room: the dialog keeps its size and its place.
    for (QWidget* hidden : {static_cast<QWidget*>(m_deptLabel), static_cast<QWidget*>(CBSelectDept),
                            static_cast<QWidget*>(chkNamedUnit), GroupUnit}) {
        QSizePolicy policy = hidden->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        hidden->setSizePolicy(policy);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(GroupSetup, 1);
    top->addWidget(BuildButtons(), 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BuildBackupGroup());
}

QGroupBox* TPageSetup::BuildBackupGroup()
{
    GroupBackup = new QGroupBox(QStringLiteral("备份与恢复"), this);
    GroupBackup->setObjectName(QStringLiteral("GroupBackup"));
    ListBackups = new QTreeWidget(GroupBackup);
    ListBackups->setObjectName(QStringLiteral("ListBackups"));
    ListBackups->setAccessibleName(QStringLiteral("备份"));
    ListBackups->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("操作"), QStringLiteral("候选人数")});
    ListBackups->setRootIsDecorated(false);
    ListBackups->setUniformRowHeights(true);
    ListBackups->header()->setStretchLastSection(false);
    ListBackups->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Nine line heights of the list's font, fixed so the group does not grow with the number of
    // backups.
    ListBackups->setFixedHeight(ListBackups->fontMetrics().height() * 9);

    BtnBackupCreate = new QPushButton(QStringLiteral("立即备份"), GroupBackup);
    BtnBackupCreate->setObjectName(QStringLiteral("BtnBackupCreate"));
    connect(BtnBackupCreate, &QPushButton::clicked, this, widgets::guarded(this, &TPageSetup::BtnBackupCreateClick));
    BtnBackupRestore = new QPushButton(QStringLiteral("恢复"), GroupBackup);
    BtnBackupRestore->setObjectName(QStringLiteral("BtnBackupRestore"));
    connect(BtnBackupRestore, &QPushButton::clicked, this, widgets::guarded(this, &TPageSetup::BtnBackupRestoreClick));
    // Restore is enabled only while some row is current. LoadBackups applies the same rule after
    // each refill.
    connect(ListBackups, &QTreeWidget::currentItemChanged, this,
            [this] { BtnBackupRestore->setEnabled(ListBackups->currentItem() != nullptr); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BtnBackupCreate);
    buttons->addWidget(BtnBackupRestore);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(GroupBackup);
    layout->addWidget(ListBackups, 1);
    layout->addLayout(buttons);
    return GroupBackup;
}

void TPageSetup::LoadBackups()
{
    ListBackups->clear();
    for (const BackupInfo& backup : m_backups->list()) {
        auto* item = new QTreeWidgetItem(ListBackups);
        item->setText(0, backup.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        item->setText(1, backupStepText(backup.step));
        // An unreadable count shows 无法读取 rather than 0. This tells it apart from a backup with no
        // candidates.
        item->setText(2, backup.candidates ? QString::number(*backup.candidates) : QStringLiteral("无法读取"));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // The file path is kept in the first column's user data; the restore handler reads it back
        // from there.
        item->setData(0, Qt::UserRole, backup.filePath);
    }
    // The first row becomes current, so Restore is ready without a click. An empty list leaves
    // Restore disabled.
    if (ListBackups->topLevelItemCount() > 0)
        ListBackups->setCurrentItem(ListBackups->topLevelItem(0));
    BtnBackupRestore->setEnabled(ListBackups->currentItem() != nullptr);
}

void TPageSetup::BtnBackupCreateClick()
{
    // The list is reloaded from the store so that the new backup appears with its time and step.
    m_backups->create(BackupStep::Manual);
    LoadBackups();
    app::MessageBox::information(QStringLiteral("备份完成。"));
}

void TPageSetup::BtnBackupRestoreClick()
{
    const QTreeWidgetItem* item = ListBackups->currentItem();
    if (!item)
        return;
    // Copied now because LoadBackups below clears the list, which deletes item, while the final
    // message still needs the time.
    const QString when = item->text(0);
    if (!app::MessageBox::warning(QStringLiteral("是否用 %1 的备份替换当前的全部数据？当前数据会先备份。").arg(when)))
        return;
    // Order matters. The global data is reloaded from the restored file before LoadSettings reads
    // the settings from it, and the list is reloaded to show any backup the store made.
    m_backups->restore(item->data(0, Qt::UserRole).toString());
    GlobalData()->ReloadAfterRestore();
    LoadSettings();
    LoadBackups();
    if (app::TFormMain* main = app::FormMain())
        main->UpdateInterfaceForUserChange();
    app::MessageBox::information(QStringLiteral("已恢复 %1 的备份。").arg(when));
}

// The captions of both forms take the width of the longest caption any channel shows, and the
// fields the width of the longest department name, so that every field starts and ends in line.
void TPageSetup::LineUpFields(const QList<QLabel*>& captions, const QList<QWidget*>& fields)
{
    const QFontMetrics metrics(font());
    int captionWidth = 0;
    for (const QLabel* caption : captions)
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    // Takes the widest of the current captions and the unit-name captions of channels 5 and 2, so
    // switching channel never widens the caption column. Example: captions measuring 80 and 120
    // pixels give every caption a minimum of 120.
    for (const qint64 channel : {5, 2})
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(captionsFor(channel).unitName));
    for (QLabel* caption : captions)
        caption->setMinimumWidth(captionWidth);
    for (QWidget* field : fields)
        widgets::setMinimumChars(field, kFieldChars);
}

QWidget* TPageSetup::BuildButtons()
{
    ActionSave = CreateAction(QStringLiteral("ActionSave"), QStringLiteral("保存"), 0);
    connect(ActionSave, &QAction::triggered, this, widgets::guarded(this, &TPageSetup::ActionSaveExecute));
    ActionCancel = CreateAction(QStringLiteral("ActionCancel"), QStringLiteral("取消"), 1);
    connect(ActionCancel, &QAction::triggered, this, widgets::guarded(this, &TPageSetup::ActionCancelExecute));

    auto* buttons = new QWidget(this);
    BtnSave = new app::TActionButton(ActionSave, buttons);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnCancel = new app::TActionButton(ActionCancel, buttons);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(BtnSave);
    column->addWidget(BtnCancel);
    return buttons;
}

void TPageSetup::LoadSettings()
{
    const qint64 storedChannel = m_logic.StoredChannel();
    // Set before the channel handler runs, because its call to chkNamedUnitClick enables the unit
    // fields from this checked state.
    chkNamedUnit->setChecked(m_logic.StoredNamedUnit());
    LabelYear->setText(m_logic.NominationYear());

    {
        // Blocks currentIndexChanged while clearing and refilling. Otherwise the handler would run
        // for each intermediate index and load departments for the wrong channel. The handler is
        // called once afterwards instead.
        const QSignalBlocker blocker(CBSelectChannel);
        CBSelectChannel->clear();
        for (const SetupItem& channel : m_logic.LoadChannels())
            CBSelectChannel->addItem(channel.name, channel.id);
        // A stored channel of 0, or one missing from the list, falls back to the first item.
        SelectItemWithId(CBSelectChannel, storedChannel);
    }
    CBSelectChannelPropertiesEditValueChanged();

    // Filled after the channel handler, which only sets the enabled state, so the stored texts
    // show even when the fields are disabled.
    TEDepName->setText(m_logic.Setting(kUnitNameSetting));
    TEDepInCharge->setText(m_logic.Setting(kPersonSetting));
}

void TPageSetup::SelectItemWithId(QComboBox* list, qint64 id)
{
    const int index = list->findData(id);
    // Example: id 5 found at index 1 selects index 1. An id that is not found selects index 0 in a
    // non-empty list, or -1 (no selection) in an empty one.
    list->setCurrentIndex(index >= 0 ? index : (list->count() > 0 ? 0 : -1));
}

qint64 TPageSetup::SelectedChannel() const
{
    // The id is stored as item data. With no current item the data is invalid and converts to 0.
    return CBSelectChannel->currentData().toLongLong();
}

void TPageSetup::CBSelectChannelPropertiesEditValueChanged()
{
    const qint64 channel = SelectedChannel();
    const bool academicians = channel == TSetupLogic::kAcademicianChannel;
    CBSelectDept->clear();
    chkNamedUnit->setEnabled(!academicians);

    // The hidden widgets keep their room (set in BuildLayout), so switching to channel 1 leaves
    // blank space instead of reflowing the dialog.
    for (QWidget* row : {static_cast<QWidget*>(m_deptLabel), static_cast<QWidget*>(CBSelectDept),
                         static_cast<QWidget*>(chkNamedUnit), GroupUnit})
        row->setVisible(!academicians);
    if (!academicians) {
        const ChannelCaptions captions = captionsFor(channel);
        chkNamedUnit->setText(captions.checkBox);
        LabelDepName->setText(captions.unitName);
    }
    // Called for every channel, so that channel 1 disables the unit fields even when the box stays
    // checked.
    chkNamedUnitClick();

    if (!academicians) {
        for (const SetupItem& department : m_logic.LoadDepartments(channel))
            CBSelectDept->addItem(department.name, department.id);
        // The stored department is looked up in the new channel's list. If it is not there, the
        // first department is shown instead, and that is what Save would store.
        SelectItemWithId(CBSelectDept, m_logic.StoredDepartment());
    }
    CBSelectDept->setEnabled(false);
}

void TPageSetup::chkNamedUnitClick()
{
    // Both conditions are needed: chkNamedUnit can stay checked while channel 1 hides and disables
    // it.
    const bool editable = SelectedChannel() != TSetupLogic::kAcademicianChannel && chkNamedUnit->isChecked();
    TEDepName->setEnabled(editable);
    TEDepInCharge->setEnabled(editable);
}

void TPageSetup::ActionSaveExecute()
{
    SetupChoice choice;
    choice.channel = SelectedChannel();
    // An empty department list leaves department unset, which Save reports as incomplete. For
    // channel 1 the list is always empty, but Save replaces the department with -1.
    if (CBSelectDept->currentIndex() >= 0)
        choice.department = CBSelectDept->currentData().toLongLong();
    choice.namedUnit = chkNamedUnit->isChecked();
    choice.unitName = TEDepName->text();
    choice.personInCharge = TEDepInCharge->text();

    // Asked only when active candidates exist and a step of Save changed its settings, so it can
    // appear twice.
    const auto confirm = [] { return app::MessageBox::warning(QStringLiteral("您确定信息应用到所有候选人？")); };
    if (m_logic.Save(choice, confirm) == TSetupLogic::SaveResult::Incomplete) {
        app::MessageBox::error(QStringLiteral("请填写完整各项信息"));
        return;
    }
    // Reached only after a complete save. If there is no main form, only the dialog closes.
    if (app::TFormMain* main = app::FormMain())
        main->UpdateInterfaceForUserChange();
    CloseDialog(QDialog::Accepted);
}

void TPageSetup::ActionCancelExecute()
{
    CloseDialog(QDialog::Rejected);
}

} // namespace data
