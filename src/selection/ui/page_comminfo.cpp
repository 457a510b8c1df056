/*
 * Builds the page that edits the single contact record of FederationInfo through eight line edits,
 * laid out two to a row with a caption before each. Each edit is tied to one column of
 * m_info->row() by a LineEditBinding kept in m_bindings. OK commits every binding into the row and
 * then stores it. Cancel reverts the info and reloads every edit from it. The actions are enabled
 * while the info has pending changes or any binding reports a user edit not yet committed.
 */
#include "selection/ui/page_comminfo.h"

#include "app/action_button.h"
#include "app/message_box.h"
#include "data/global_data.h"
#include "db/table_copy.h"
#include "selection/federation_info.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace selection {

TPageCommInfo::TPageCommInfo(QWidget* owner, int tag)
    : TBasePage(owner, tag)
    , m_info(std::make_unique<FederationInfo>(data::GlobalData()->context()))
{
    // Opened before BuildLayout, since Field reads column lengths from m_info->row() and binds the
    // edits to it.
    m_info->open();
    ActionOK = CreateAction(QStringLiteral("ActionOK"), QStringLiteral("确定"), 0);
    ActionCancel = CreateAction(QStringLiteral("ActionCancel"), QStringLiteral("取消"), 1);
    connect(ActionOK, &QAction::triggered, this, widgets::guarded(this, &TPageCommInfo::ActionOKExecute));
    connect(ActionCancel, &QAction::triggered, this, widgets::guarded(this, &TPageCommInfo::ActionCancelExecute));
    BuildLayout();
    // Queued through the event loop with the edit as context object, so the call is dropped if the
    // edit is destroyed first.
    QTimer::singleShot(0, TEContact, [this] { TEContact->setFocus(); }); // once the page is shown
    UpdateActions();
}

TPageCommInfo::~TPageCommInfo() = default;

// Creates one edit inside GroupInfo, so GroupInfo must exist before the first call. A column
// maximum above zero becomes the edit's max length; zero or less leaves QLineEdit's default. The
// binding is registered so that OK, Cancel and the update check all reach the edit.
QLineEdit* TPageCommInfo::Field(const char* objectName, const QString& column)
{
    auto* edit = new QLineEdit(GroupInfo);
    edit->setObjectName(QString::fromLatin1(objectName));
    const int length = m_info->row().maxLength(column);
    if (length > 0)
        edit->setMaxLength(length);
    m_bindings << new widgets::LineEditBinding(&m_info->row(), column, edit);
    return edit;
}

void TPageCommInfo::BuildLayout()
{
    GroupInfo = new QGroupBox(QStringLiteral("苍岳联合会信息"), this);
    GroupInfo->setObjectName(QStringLiteral("GroupInfo"));
    TEContact = Field("TEContact", QStringLiteral("联系人"));
    TEUnitName = Field("TEUnitName", QStringLiteral("单位名称"));
    TEPhone = Field("TEPhone", QStringLiteral("固定电话"));
    TEMobile = Field("TEMobile", QStringLiteral("手机"));
    TEEmail = Field("TEEmail", QStringLiteral("电子邮箱"));
    TEFax = Field("TEFax", QStringLiteral("传真"));
    TEPostCode = Field("TEPostCode", QStringLiteral("邮政编码"));
    TEAddress = Field("TEAddress", QStringLiteral("通讯地址"));

    // Each entry is one grid row of two caption/edit pairs. The asterisk on every caption goes
    // with the Incomplete result that OK reports.
    const QVector<std::pair<std::pair<const char*, QLineEdit*>, std::pair<const char*, QLineEdit*>>> rows{
        {{"联系人*", TEContact}, {"单位名称*", TEUnitName}},
        {{"固定电话*", TEPhone}, {"手机*", TEMobile}},
        {{"电子邮箱*", TEEmail}, {"传真*", TEFax}},
        {{"邮政编码*", TEPostCode}, {"通讯地址*", TEAddress}},
    };
    auto* grid = new QGridLayout(GroupInfo);
    for (int row = 0; row < rows.size(); ++row) {
        const auto& [left, right] = rows[row];
        // Columns 0 and 2 hold the captions tied to the edits beside them, and columns 1 and 3
        // hold the edits. Only the edit columns stretch.
        grid->addWidget(CaptionLabel(QString::fromUtf8(left.first), left.second, GroupInfo), row, 0);
        grid->addWidget(left.second, row, 1);
        grid->addWidget(CaptionLabel(QString::fromUtf8(right.first), right.second, GroupInfo), row, 2);
        grid->addWidget(right.second, row, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    BtnOK = new app::TActionButton(ActionOK, this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAutoDefault(true);
    BtnCancel = new app::TActionButton(ActionCancel, this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupInfo);
    layout->addLayout(RightAlignedButtons({BtnOK, BtnCancel}));
    layout->addStretch();
}

// Checks the info's own pending state first, then each binding in order, and returns true at the
// first change found.
bool TPageCommInfo::ActionOKUpdate() const
{
    if (m_info->hasPendingChanges())
        return true;
    for (const widgets::FieldBinding* binding : m_bindings) {
        if (binding->isUserModified())
            return true;
    }
    return false;
}

void TPageCommInfo::UpdateActions()
{
    const bool editing = ActionOKUpdate();
    ActionOK->setEnabled(editing);
    ActionCancel->setEnabled(editing);
}

void TPageCommInfo::ActionOKExecute()
{
    // Every binding is committed before store, so text typed into an edit is part of what is
    // stored.
    for (widgets::FieldBinding* binding : m_bindings)
        binding->commit();
    // Only an Incomplete result is reported; any other result ends without a message.
    if (m_info->store() == FederationInfo::StoreResult::Incomplete)
        app::MessageBox::error(QStringLiteral("请填写完整各项信息"));
    UpdateActions();
}

void TPageCommInfo::ActionCancelExecute()
{
    // cancel works on the info alone, so ShowStored then reloads each edit so that it shows the
    // reverted values.
    m_info->cancel();
    ShowStored();
    UpdateActions();
}

void TPageCommInfo::ShowStored()
{
    for (widgets::FieldBinding* binding : m_bindings)
        binding->load();
}

bool TPageCommInfo::CloseQuery()
{
    if (!ActionOKUpdate())
        return true;
    return app::MessageBox::warning(QStringLiteral("苍岳联合会信息尚未保存，要继续吗？"));
}

} // namespace selection
