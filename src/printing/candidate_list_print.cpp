/*
 * Prints the list of chosen candidates. The IDs go into a temporary table, a query joins the
 * candidates to the title, division and subject dictionaries for those IDs only, and the rows fill
 * an Excel template that is then formatted, saved to the work folder and shown. The 遴选部门类别ID
 * setting selects the template, the file name and the last column. Errors are caught and returned
 * in PrintOutcome.errorText rather than thrown.
 */
#include "printing/candidate_list_print.h"

#include "core/app_error.h"
#include "data/settings.h"
#include "db/connection.h"
#include "db/query.h"
#include "printing/document_presenter.h"

namespace printing {

namespace {

const QString kDepartmentKindKey = QStringLiteral("遴选部门类别ID");

// The chosen keys for one list, in a temporary table of the connection: any number of keys, each
// a bound value, emptied again when the list has been read.
class ChosenCandidates
{
public:
    ChosenCandidates(db::Connection& connection, const QList<qint64>& ids)
        : m_connection(connection)
    {
        // The temporary table belongs to this connection and is created only once; later lists
        // reuse it.
        m_connection.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS 打印名单 (ID INTEGER PRIMARY KEY)"));
        db::Transaction transaction(m_connection);
        // Clearing and all the inserts run in one transaction, so they are committed as one unit.
        m_connection.execute(QStringLiteral("DELETE FROM temp.打印名单"));
        for (const qint64 id : ids)
            m_connection.execute(QStringLiteral("INSERT OR IGNORE INTO temp.打印名单 (ID) VALUES (:id)"),
                                 {{QStringLiteral("id"), id}});
        transaction.commit();
    }
    // A destructor must not throw, so a failed delete is swallowed.
    ~ChosenCandidates()
    {
        try {
            m_connection.execute(QStringLiteral("DELETE FROM temp.打印名单"));
        } catch (...) {
            // The next list empties it first.
        }
    }
    ChosenCandidates(const ChosenCandidates&) = delete;
    ChosenCandidates& operator=(const ChosenCandidates&) = delete;

private:
    db::Connection& m_connection;
};

} // namespace

QString CandidateListSql(qint64 departmentKind)
{
    // Kind 1 ends each row with the 提名院士列表 column; any other kind ends it with 推荐单位名称.
    const QString last
        = departmentKind == 1 ? QStringLiteral("候选人.提名院士列表") : QStringLiteral("候选人.推荐单位名称");
    // Example: subject 物理学 with specialty 光学 gives "物理学(光学)"; blank ones add nothing. A title of
    // （手工填写） shows 技术职称其他 instead. Rows are ordered by name, with ID breaking ties between equal
    // names.
    return QStringLiteral(
               "SELECT 候选人.姓名, 候选人.性别, "
               "CASE WHEN length(trim(字典学科.名称))>0 THEN 字典学科.名称 ELSE '' END || "
               "CASE WHEN length(trim(候选人.专业专长))>0 THEN '('||候选人.专业专长||')' ELSE '' END AS 专业专长, "
               "CASE WHEN 字典职称.名称='（手工填写）' THEN 候选人.技术职称其他 ELSE 字典职称.名称 END AS 技术职称, "
               "字典学部.名称 AS 拟提名学部, %1 "
               "FROM ((候选人 LEFT JOIN 字典职称 ON 候选人.技术职称ID = 字典职称.ID) "
               "LEFT JOIN 字典学部 ON 候选人.拟提名学部ID = 字典学部.ID) "
               "LEFT JOIN 字典学科 ON 候选人.学科ID = 字典学科.ID "
               "WHERE 候选人.ID IN (SELECT ID FROM temp.打印名单) "
               "ORDER BY 候选人.姓名 COLLATE PINYIN, 候选人.ID")
        .arg(last);
}

PrintOutcome PrintCandidateList(const core::CoreContext& context, const QList<qint64>& candidateIds)
{
    PrintOutcome outcome;
    try {
        const qint64 kind = context.settings().integer(kDepartmentKindKey);
        const QString templateName = CandidateListTemplateName(kind);
        ExcelReport report = ExcelReport::fromTemplateContent(PrintTemplateContent(context, templateName));
        int count = 0;
        {
            // The scope ends once the sheet is filled, so the table is emptied before formatting
            // and saving.
            const ChosenCandidates chosen(context.connection(), candidateIds);
            db::Query records(&context.connection());
            records.setSql(CandidateListSql(kind));
            records.open();
            // The number of rows written is kept so that the formatting step covers exactly those
            // rows.
            count = report.FillSheet(records, 5, 1);
        }
        FormatCandidateListRows(report.workbook(), count);
        report.SaveAs(context.folders().workFolder() + CandidateListFileName(kind));
        // The path is recorded before Show, so it is returned even if showing the report fails.
        outcome.outputPath = report.fileName();
        report.Show(context.presenter());
    } catch (const core::Error& error) {
        outcome.errorText = error.message();
    } catch (const std::exception& error) {
        outcome.errorText = QString::fromLocal8Bit(error.what());
    }
    return outcome;
}

} // namespace printing
