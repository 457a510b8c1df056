/*
 * Adds new candidates and looks up identity numbers among candidates whose deleted flag is '否'.
 * create reads the year and the channel and, for channels 2 and 5, the selecting department and
 * its options from the installation settings. It then inserts the candidate row, built from those
 * settings and the entered facts, and one row in each of three detail tables sharing its new key,
 * year and UUID. All four inserts are committed together.
 */
#include "candidates/candidate_creator.h"

#include "core/app_error.h"
#include "core/core_context.h"
#include "data/settings.h"
#include "db/connection.h"
#include "db/value.h"

namespace candidates {

QString removeSpaces(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    result.remove(QChar(0x3000));
    return result;
}

// Counts live rows with this number, excluding the row whose ID is exceptId; with the default 0,
// only a row keyed 0 would be skipped.
bool liveCandidateHasNumber(db::Connection& connection, const QVariant& number, qint64 exceptId)
{
    return connection
               .scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM 候选人 WHERE 是否删除='否' and ID <> :ID and 证件号码 =:number"),
                       {{QStringLiteral("ID"), exceptId}, {QStringLiteral("number"), number}})
               .toLongLong()
        > 0;
}

bool NewCandidate::isComplete() const
{
    // Each text field must be non-blank after trimming, and a department ID of 0 or less counts as
    // not chosen.
    return !name.trimmed().isEmpty() && !gender.trimmed().isEmpty() && birthday.isValid() && !idType.trimmed().isEmpty()
        && !idNumber.trimmed().isEmpty() && departmentId > 0;
}

bool NewCandidate::needsIdLengthWarning() const
{
    // The untrimmed length is used, so 18 digits followed by a space give 19 and trigger the
    // warning.
    return idType == kIdCard && idNumber.size() != 18;
}

CandidateCreator::CandidateCreator(const core::CoreContext& context)
    : m_context(context)
{
}

QString CandidateCreator::setting(const QString& key) const
{
    return m_context.settings().text(key);
}

bool CandidateCreator::isDuplicate(const QString& idNumber) const
{
    // The number is trimmed before the lookup, matching the trimmed number that create stores.
    return liveCandidateHasNumber(m_context.connection(), idNumber.trimmed());
}

// The "不分组" committee of the selecting department, when it has one.
QString CandidateCreator::ungroupedCommittee(const QString& departmentText) const
{
    // The same WHERE clause and parameters serve both queries: the UUID is read only after a count
    // shows that the committee exists, so an empty result means there is none.
    const db::Params params = {{QStringLiteral("department"), departmentText}};
    const QString where = QStringLiteral(" WHERE 遴选部门ID=:department\n   AND 名称='不分组'");
    db::Connection& connection = m_context.connection();
    if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM 遴选委员会\n") + where, params).toLongLong() == 0)
        return {};
    return connection.scalar(QStringLiteral("SELECT 遴选委员会UUID FROM 遴选委员会\n") + where, params).toString();
}

qint64 CandidateCreator::create(const NewCandidate& candidate)
{
    const QString uuid = db::newGuidText();
    const QString year = setting(QStringLiteral("提名年份"));
    const qint64 channel
        = db::variantToInt(setting(QStringLiteral("遴选部门类别ID")), QStringLiteral("遴选部门类别ID"));
    // Only channels 1, 2 and 5 pass; any other value, such as 3, throws before the transaction
    // starts, so nothing is written.
    if (channel != 1 && channel != 2 && channel != 5)
        throw core::AppError(
            QStringLiteral("提名渠道设置不正确（遴选部门类别ID=%1），请先在“提名设置”中选择提名渠道。").arg(channel));

    db::Params row = {
        {QStringLiteral("姓名"), candidate.name},
        {QStringLiteral("性别"), candidate.gender},
        {QStringLiteral("出生日期"), candidate.birthday},
        {QStringLiteral("证件类型"), candidate.idType},
        {QStringLiteral("证件号码"), candidate.idNumber.trimmed()},
        {QStringLiteral("拟提名学部ID"), candidate.departmentId},
        {QStringLiteral("增选年度"), year},
        {QStringLiteral("提名渠道ID"), channel},
        {QStringLiteral("候选人UUID"), uuid},
    };
    // Channels 2 and 5 also record the selecting department; channel 1 leaves the department,
    // recommending-unit and committee columns out of the row.
    if (channel >= 2) {
        const QString departmentText = setting(QStringLiteral("遴选部门ID"));
        row.insert(QStringLiteral("遴选部门ID"), db::variantToInt(departmentText, QStringLiteral("遴选部门ID")));
        // A nominating unit records its own name and head; otherwise, when the setting says there
        // is no grouping, the candidate is placed in the department's ungrouped committee if it
        // has one.
        if (setting(QStringLiteral("是否提名单位")) == QLatin1String("1")) {
            row.insert(QStringLiteral("推荐单位名称"), setting(QStringLiteral("推荐单位名称")));
            row.insert(QStringLiteral("推荐单位负责人"), setting(QStringLiteral("推荐单位负责人")));
        } else if (setting(QStringLiteral("是否分组")) == QLatin1String("0")) {
            const QString committee = ungroupedCommittee(departmentText);
            if (!committee.isEmpty())
                row.insert(QStringLiteral("遴选委员会UUID"), committee);
        }
    }

    // Column names and their named marks come from one pass over the same map, so each :name
    // matches its column; the parameter keys are the column names themselves.
    QStringList columns;
    QStringList marks;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        columns << it.key();
        marks << QLatin1Char(':') + it.key();
    }
    db::Connection& connection = m_context.connection();
    db::Transaction transaction(connection);
    connection.execute(QStringLiteral("INSERT INTO 候选人 (%1) VALUES (%2)")
                           .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       row);
    // The candidate's new key, read right after its insert, links the three detail rows.
    const qint64 id = connection.lastInsertId();
    const db::Params detail
        = {{QStringLiteral("id"), id}, {QStringLiteral("year"), year}, {QStringLiteral("uuid"), uuid}};
    // Each detail table gets exactly one row that holds only the key, the year and the UUID.
    for (const char* table : {"候选人补充信息", "候选人工作单位", "候选人联系信息"}) {
        connection.execute(QStringLiteral("INSERT INTO %1 (候选人ID, 增选年度, 候选人UUID) VALUES (:id, :year, :uuid)")
                               .arg(QString::fromUtf8(table)),
                           detail);
    }
    transaction.commit();
    return id;
}

} // namespace candidates
