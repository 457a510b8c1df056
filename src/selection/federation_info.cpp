/*
 * Wraps the first row of 遴选单位信息 in a table copy. open() loads it, and appends a row when the table
 * is empty. The form edits row(). store() checks and stamps the open edit, posts it and applies
 * the updates. cancel() drops both the open edit and posted changes that were not applied.
 */
#include "selection/federation_info.h"

#include "data/settings.h"
#include "db/table_copy.h"

namespace selection {

FederationInfo::FederationInfo(const core::CoreContext& context)
    : m_context(context)
    , m_row(std::make_unique<db::TableCopy>(&context.connection(), QStringLiteral("遴选单位信息")))
{
    m_row->setObjectName(QStringLiteral("QueryCommInfo"));
    m_row->setLoadSql(
        {QStringLiteral("SELECT * "), QStringLiteral("FROM 遴选单位信息"), QStringLiteral("ORDER BY ID")});
    // On an empty table the form gets a fresh row to fill rather than no row at all.
    m_row->setAppendWhenEmpty(true);
}

FederationInfo::~FederationInfo() = default;

const QStringList& FederationInfo::filledColumns()
{
    static const QStringList columns{QStringLiteral("联系人"),   QStringLiteral("单位名称"), QStringLiteral("固定电话"),
                                     QStringLiteral("手机"),     QStringLiteral("电子邮箱"), QStringLiteral("传真"),
                                     QStringLiteral("邮政编码"), QStringLiteral("通讯地址")};
    return columns;
}

void FederationInfo::open()
{
    m_row->open();
}

bool FederationInfo::hasPendingChanges() const
{
    // A change that was posted but not yet applied still counts as pending.
    return m_row->isEditing() || m_row->changeCount() > 0;
}

bool FederationInfo::isComplete() const
{
    for (const QString& column : filledColumns()) {
        if (m_row->text(column).isEmpty())
            return false;
    }
    return true;
}

FederationInfo::StoreResult FederationInfo::store()
{
    // Only an open edit is checked and stamped; changes already posted go straight to
    // applyUpdates().
    if (m_row->isEditing()) {
        if (!isComplete())
            return StoreResult::Incomplete;
        const data::Settings& settings = m_context.settings();
        const qint64 department = settings.integer(QStringLiteral("遴选部门ID"));
        // 增选年度 and 遴选部门ID are overwritten from the settings on every store, whatever the row held.
        m_row->setValue(QStringLiteral("增选年度"), settings.text(QStringLiteral("提名年份")));
        m_row->setValue(QStringLiteral("遴选部门ID"), department);
        m_row->post();
    }
    m_row->applyUpdates();
    return StoreResult::Stored;
}

void FederationInfo::cancel()
{
    // The open edit ends first, then cancelUpdates() discards changes that were posted but not
    // applied.
    m_row->cancel();
    m_row->cancelUpdates();
}

} // namespace selection
