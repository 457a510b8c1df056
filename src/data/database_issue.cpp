/*
 * Turns an issue request into an IssueOutcome rather than an exception. It first decides what to
 * do with a file already at the path. Next it takes the instance lock so that a database in use is
 * not replaced. Then it runs replaceDatabase and turns any thrown error into Failed, carrying the
 * error's text.
 */
#include "data/database_issue.h"

#include "core/error.h"
#include "core/instance_lock.h"

#include <QFileInfo>

namespace data {

namespace {

IssueOutcome outcome(IssueOutcome::Status status, const QString& message)
{
    return IssueOutcome{status, message};
}

} // namespace

IssueOutcome IssueDatabase(const QString& path, const BuildOptions& options, ExistingDatabase existing)
{
    using Status = IssueOutcome::Status;
    // Refuse and Keep both leave an existing file alone and differ only in the status reported;
    // with Replace, or with no file, the code goes on to the lock.
    if (QFileInfo::exists(path) && existing != ExistingDatabase::Replace) {
        if (existing == ExistingDatabase::Keep)
            return outcome(Status::KeptExisting, QStringLiteral("%1 已存在，保持原样").arg(path));
        return outcome(Status::Exists, QStringLiteral("%1 已存在，未作改动；要替换它请加 --force").arg(path));
    }
    core::InstanceLock lock(path);
    // Only HeldElsewhere stops the issue; any other lock status lets the rebuild go on while
    // `lock` stays alive until the function returns.
    if (lock.tryLock() == core::InstanceLock::Status::HeldElsewhere)
        return outcome(Status::InUse, QStringLiteral("系统正在使用 %1，请先关闭程序").arg(path));
    try {
        replaceDatabase(path, options);
    } catch (const core::Error& error) {
        return outcome(Status::Failed, error.message());
    } catch (const std::exception& error) {
        return outcome(Status::Failed, QString::fromUtf8(error.what()));
    }
    return outcome(Status::Created, QStringLiteral("已生成数据库 %1").arg(path));
}

} // namespace data
