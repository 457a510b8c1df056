/*
 * Turns templates stored in the 打印模板 table into prints. Word templates are read into memory, or
 * written to a temporary copy, and filled from query rows by placeholder or bookmark. The result
 * is saved under a fresh name in the work folder and presented. RunDocumentPrint chains these Word
 * steps and turns a caught error into a PrintOutcome instead of letting it escape. The
 * candidate-list part picks template and file names by department kind. It wraps an XlsxWorkbook
 * in ExcelReport, which writes query rows from a start cell, saves and presents the saved file.
 */
#include "printing/report_lib.h"

#include "core/app_error.h"
#include "core/core_context.h"
#include "db/connection.h"
#include "db/query.h"
#include "printing/document_presenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace printing {

namespace {

// A read-only query of its own for one fill step, open on its first record.
std::unique_ptr<db::Query> openQuery(db::Connection& connection, const QString& sql, const db::Params& params)
{
    // The query is bound, opened and put on its first record here, so callers can test eof() right
    // after this returns without moving it themselves; the caller owns it through the returned
    // unique_ptr.
    auto query = std::make_unique<db::Query>(&connection);
    query->setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query->setParam(it.key(), it.value());
    query->open();
    query->first();
    return query;
}

// Removes a temporary template copy together with the ".tmp" file that reserved its name.
void removeTemporaryCopy(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    // Cuts the path after its last ".tmp". Example: "/w/x.tmp.docx" has ".tmp" at 4, so left(8)
    // gives "/w/x.tmp". With no ".tmp", left(3) is taken, and the check below rejects it.
    const QString reservation = path.left(path.lastIndexOf(QLatin1String(".tmp")) + 4);
    // The reservation is removed only when it is a different, empty file, so a reservation that
    // holds data is kept.
    if (reservation.endsWith(QLatin1String(".tmp")) && reservation != path && QFileInfo(reservation).size() == 0)
        QFile::remove(reservation);
}

QString fieldText(db::Query& query, const QString& field)
{
    return query.field(field).asString();
}

} // namespace

QByteArray PrintTemplateContent(const core::CoreContext& context, const QString& name)
{
    const std::unique_ptr<db::Query> query
        = openQuery(context.connection(), QStringLiteral("SELECT 内容 FROM 打印模板 WHERE 名称=:name"),
                    {{QStringLiteral("name"), name}});
    // No row means no template of that name. A stored template with empty content gives the same
    // empty result, which RunDocumentPrint reports as missing.
    if (query->eof())
        return {};
    return query->field(0).value().toByteArray();
}

QString LoadPrintTemplate(const core::CoreContext& context, const QString& name, const QString& ext)
{
    const std::unique_ptr<db::Query> query
        = openQuery(context.connection(), QStringLiteral("SELECT 内容 FROM 打印模板 WHERE 名称=:name"),
                    {{QStringLiteral("name"), name}});
    if (query->eof())
        return {};
    const QByteArray content = query->field(0).value().toByteArray();
    const QString path = context.folders().makeTempFileName(ext);
    QFile file(path);
    // A failed open and a short write are handled alike: the error text is taken before closing,
    // and the copy and its reservation are removed before throwing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        const QString error = file.errorString();
        file.close();
        removeTemporaryCopy(path);
        throw core::AppError(QStringLiteral("无法写入临时文件“%1”：%2").arg(QDir::toNativeSeparators(path), error));
    }
    return path;
}

DocxDocument OpenTemplateDocument(const QString& templatePath, const QString& templateName)
{
    // Checked before Cleanup exists, so an empty path throws without trying to remove anything.
    if (templatePath.isEmpty())
        throw core::AppError(QStringLiteral("数据库中没有名为“%1”的打印模板").arg(templateName));
    // Cleanup's destructor runs after DocxDocument::open has returned or thrown, so the template
    // copy is removed in both cases once it has been read.
    struct Cleanup
    {
        QString path;
        ~Cleanup() { removeTemporaryCopy(path); }
    } cleanup{templatePath};
    return DocxDocument::open(templatePath);
}

void ReplaceInDocument(DocxDocument& document, const QString& findText, const QString& replaceText)
{
    document.replaceAll(findText, replaceText);
}

QString SafeFileBaseName(const QString& name)
{
    // Example: ".a/b" becomes ".a_b" after the replace, then "_a_b". An empty name stays empty
    // because startsWith is false, so safe[0] is never touched.
    QString safe = name;
    safe.remove(QChar(u'\0'));
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return safe;
}

QString MakeOutputDocName(const core::Folders& folders, const QString& baseName)
{
    const QString base = SafeFileBaseName(baseName);
    const QString folder = folders.workFolder();
    // No separator is added, so workFolder's text is used as the prefix as it is. Example: with
    // "A.docx" and "A2.docx" present, base "A" gives "A3.docx"; the number 1 is never used.
    QString path = folder + base + kWordTemplateExt;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + base + QString::number(n) + kWordTemplateExt;
    return path;
}

QString SaveNewOutputDocument(const core::Folders& folders, const DocxDocument& document, const QString& baseName)
{
    // Serialised once before the loop, so a retry under a new name does not rebuild the bytes.
    const QByteArray bytes = document.toBytes();
    for (;;) {
        const QString path = MakeOutputDocName(folders, baseName);
        QFile file(path);
        // NewOnly fails when the file exists, so a file created by anyone between naming and
        // opening is never overwritten; the loop then asks for the next free name.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue; // taken since it was named: use the next number
            throw core::AppError(
                QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        }
        // The flush counts as part of the write, so a buffered write error is caught before the
        // path is returned.
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        const QString error = file.errorString();
        file.close();
        if (!written) {
            QFile::remove(path);
            throw core::AppError(QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), error));
        }
        return path;
    }
}

int CollectPlaceholderRows(db::Connection& connection, Replacements& replacements, const QString& sql,
                           const db::Params& params, const QString& prefix, int rowCount, const QStringList& fields)
{
    // Example: prefix "W", field "单位", position 2 gives "$W$单位2$".
    auto placeholder = [&](const QString& field, int position) {
        return QStringLiteral("$%1$%2%3$").arg(prefix, field).arg(position);
    };
    const std::unique_ptr<db::Query> records = openQuery(connection, sql, params);
    db::Query& query = *records;
    int position = 0;
    // Every record is walked, even past rowCount, so the returned count is the number of records,
    // not of rows filled.
    for (; !query.eof(); query.next(), ++position) {
        // Example: 5 records and rowCount 3 give no replacement for positions 3 and 4 but return
        // 5; 2 records and rowCount 3 leave position 2 to the blanking loop below.
        if (position >= rowCount)
            continue; // the template has no row for it
        for (const QString& field : fields) {
            QString value;
            if (field == QStringLiteral("序号")) {
                value = QString::number(position + 1);
            } else {
                value = fieldText(query, field);
                if (value == kHandFilled)
                    value = fieldText(query, field + QStringLiteral("其他"));
            }
            replacements.emplace_back(placeholder(field, position), value);
        }
    }
    const int count = position;
    // Empty when the records filled every template row or more.
    for (int blank = count; blank < rowCount; ++blank)
        for (const QString& field : fields)
            replacements.emplace_back(placeholder(field, blank), QString());
    return count;
}

int FillPlaceholderRows(db::Connection& connection, DocxDocument& document, const QString& sql,
                        const db::Params& params, const QString& prefix, int rowCount, const QStringList& fields)
{
    Replacements replacements;
    const int records = CollectPlaceholderRows(connection, replacements, sql, params, prefix, rowCount, fields);
    document.replaceAll(replacements);
    return records;
}

int FillBookmarkRows(db::Connection& connection, DocxDocument& document, const QString& sql, const db::Params& params,
                     const QString& prefix, const QStringList& fields)
{
    const std::unique_ptr<db::Query> records = openQuery(connection, sql, params);
    db::Query& query = *records;
    int position = 0;
    // The bookmark name is the plain concatenation with no separators: prefix "B", field "X",
    // position 0 gives "BX0".
    for (; !query.eof(); query.next(), ++position)
        for (const QString& field : fields)
            document.insertTextAfterBookmark(prefix + field + QString::number(position), fieldText(query, field));
    return position;
}

PrintOutcome RunDocumentPrint(const core::CoreContext& context, const DocumentPrintJob& job,
                              const QString& candidateName)
{
    PrintOutcome outcome;
    try {
        const QString baseName = candidateName + job.outputSuffix;
        MakeOutputDocName(context.folders(), baseName); // the work folder must be usable before any work is done
        // The template is read into memory, so this print leaves no temporary copy to remove.
        const QByteArray content = PrintTemplateContent(context, job.templateName);
        if (content.isEmpty())
            throw core::AppError(QStringLiteral("数据库中没有名为“%1”的打印模板").arg(job.templateName));
        DocxDocument document = DocxDocument::fromBytes(content);
        // fill is optional: an empty function saves the template unfilled.
        if (job.fill)
            job.fill(document);
        outcome.outputPath = SaveNewOutputDocument(context.folders(), document, baseName);
        // The file is saved before it is presented, so if present throws a caught error,
        // outputPath already holds the saved file beside the error text.
        context.presenter().present(outcome.outputPath);
    } catch (const core::Error& error) {
        outcome.errorText = error.message();
    } catch (const std::exception& error) {
        outcome.errorText = QString::fromLocal8Bit(error.what());
    }
    // The caption is set only for a failed print, so a successful outcome carries no caption.
    if (!outcome.succeeded())
        outcome.errorCaption = job.errorCaption;
    return outcome;
}

// --- candidate lists -----------------------------------------------------------------------

QString CandidateListTemplateName(qint64 departmentKind)
{
    // Only kinds 1 and 5 have their own template; every other value, zero included, falls to the
    // last name.
    if (departmentKind == 1)
        return QStringLiteral("提名名单院士");
    if (departmentKind == 5)
        return QStringLiteral("提名名单特别");
    return QStringLiteral("提名名单苍岳");
}

QString CandidateListFileName(qint64 departmentKind)
{
    // For kind 5 and the default, the file name differs from the template name of the same kind.
    if (departmentKind == 1)
        return QStringLiteral("提名名单院士") + kExcelTemplateExt;
    if (departmentKind == 5)
        return QStringLiteral("提名名单特别提名小组") + kExcelTemplateExt;
    return QStringLiteral("提名名单苍岳联合会") + kExcelTemplateExt;
}

namespace {

XlsxWorkbook openListTemplate(const QString& templatePath)
{
    // Same cleanup as OpenTemplateDocument: the copy is removed once the workbook has been read or
    // has failed to load. An empty path is passed through, and removeTemporaryCopy ignores it.
    struct Cleanup
    {
        QString path;
        ~Cleanup() { removeTemporaryCopy(path); }
    } cleanup{templatePath};
    return XlsxWorkbook::fromTemplate(templatePath);
}

} // namespace

ExcelReport::ExcelReport(const QString& templatePath)
    : m_workbook(openListTemplate(templatePath))
{
}

ExcelReport::ExcelReport(XlsxWorkbook workbook)
    : m_workbook(std::move(workbook))
{
}

ExcelReport ExcelReport::fromTemplateContent(const QByteArray& content)
{
    return ExcelReport(content.isEmpty() ? XlsxWorkbook::blank() : XlsxWorkbook::fromBytes(content));
}

int ExcelReport::FillSheet(db::Query& records, int startRow, int startColumn)
{
    std::vector<QVariantList> rows;
    // recordCount only sizes the reservation; the rows come from walking the query.
    rows.reserve(static_cast<size_t>(records.recordCount()));
    const int columns = records.fieldCount();
    // Starts from first() whatever record the query was on, and leaves it at eof.
    for (records.first(); !records.eof(); records.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row << records.field(column).value();
        rows.push_back(std::move(row));
    }
    // All rows go to the workbook in one writeRows call, each row holding every field in statement
    // order.
    m_workbook.writeRows(startRow, startColumn, rows);
    return static_cast<int>(rows.size());
}

void ExcelReport::SaveAs(const QString& path)
{
    // A1 is selected before saving, so the saved workbook has A1 selected.
    m_workbook.selectCell(1, 1);
    m_workbook.saveAs(path);
    // Set only once saveAs has returned. If it throws, Show keeps the previous name, which is
    // empty before any save.
    m_fileName = path;
}

void ExcelReport::Show(DocumentPresenter& presenter) const
{
    presenter.present(m_fileName);
}

void FormatCandidateListRows(XlsxWorkbook& workbook, int recordCount)
{
    constexpr int firstRow = 5;
    constexpr int lastColumn = 6;
    // With no records the workbook is left untouched, and A1 is not selected either.
    if (recordCount < 1)
        return;
    // Example: recordCount 3 gives rows 5 to 7 and columns 1 to 6, that is A5:F7.
    const CellRange rows{firstRow, 1, firstRow + recordCount - 1, lastColumn};
    workbook.copyRowFormat(firstRow, rows);
    // 16 pt a line: the line of 11 pt 宋体 and of the CJK face that stands in for it elsewhere.
    workbook.fitRowHeights(rows, 16.0);
    workbook.setBorder(rows, BorderEdge::DiagonalDown, BorderLine::none());
    workbook.setBorder(rows, BorderEdge::DiagonalUp, BorderLine::none());
    const BorderLine outline{BorderLine::Continuous, BorderLine::Thick, 1};
    for (const BorderEdge edge : {BorderEdge::Left, BorderEdge::Top, BorderEdge::Bottom, BorderEdge::Right})
        workbook.setBorder(rows, edge, outline);
    // Inside lines are drawn only for more than one record.
    if (recordCount > 1) {
        const BorderLine inside{BorderLine::Continuous, BorderLine::Thin, 1};
        workbook.setBorder(rows, BorderEdge::InsideVertical, inside);
        workbook.setBorder(rows, BorderEdge::InsideHorizontal, inside);
    }
    workbook.selectCell(1, 1);
}

} // namespace printing
