/*
 * Implements the qzvctl batch tool. run() takes any leading --db options, picks the command by
 * name and hands the remaining arguments to that command's function. Each command parses its
 * options with a CommandLine and rejects a wrong command line before any database is opened. It
 * then runs its body through withDatabase, which opens a Session (the instance lock plus
 * TGlobalData) and turns thrown errors into exit codes. pdf and issue run without the working
 * database. Results for scripts go to env.out; progress, questions and diagnostics go to env.err.
 */
#include "ctl/batch_tool.h"

#include "core/app_error.h"
#include "core/instance_lock.h"
#include "data/database_issue.h"
#include "data/global_data.h"
#include "data/settings.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "exchange/completeness_check.h"
#include "exchange/exchange_exporter.h"
#include "exchange/exchange_importer.h"
#include "printing/candidate_list_print.h"
#include "printing/document_converter.h"
#include "printing/document_presenter.h"
#include "printing/nomination_forms.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace ctl {

namespace {

const QString kProgram = QStringLiteral("qzvctl");

// --- command lines ---------------------------------------------------------------------------

// One command's options: parses them, answers --help, reports a wrong command line.
class CommandLine
{
public:
    // m_help answers to both -h and --help; parse checks it before the command's own rules.
    CommandLine(const ToolEnvironment& env, const QString& command, const QString& description)
        : m_env(env)
        , m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本命令的帮助。"))
    {
        m_parser.setApplicationDescription(description);
        m_parser.addOption(m_help);
        m_command = command;
    }

    QCommandLineParser& parser() { return m_parser; }
    QString value(const QCommandLineOption& option) const { return m_parser.value(option); }
    bool isSet(const QCommandLineOption& option) const { return m_parser.isSet(option); }
    QStringList positional() const { return m_parser.positionalArguments(); }

    // The exit code when the command ends here (help shown or a wrong command line).
    std::optional<int> parse(const QStringList& arguments)
    {
        // QCommandLineParser treats the first element as the program name and skips it, so "qzvctl
        // import" goes there and the real arguments start after it; an unknown option or a missing
        // value returns the usage exit code.
        if (!m_parser.parse(QStringList{kProgram + QLatin1Char(' ') + m_command} + arguments))
            return usage(m_parser.errorText());
        if (m_parser.isSet(m_help)) {
            *m_env.out << helpText();
            return kExitOk;
        }
        return std::nullopt;
    }

    // The parser's help under the tool's own usage line, its headings in Chinese.
    QString helpText() const
    {
        // Qt's first help line is its own usage line and is replaced whole; the headings are
        // translated by exact match, and every other line passes through unchanged.
        QStringList lines = m_parser.helpText().split(QLatin1Char('\n'));
        lines.front() = QStringLiteral("用法：%1 %2 [选项]%3").arg(kProgram, m_command, m_arguments);
        for (QString& line : lines) {
            if (line == QLatin1String("Options:"))
                line = QStringLiteral("选项：");
            else if (line == QLatin1String("Arguments:"))
                line = QStringLiteral("参数：");
        }
        return lines.join(QLatin1Char('\n'));
    }

    void addArgument(const QString& name, const QString& description)
    {
        m_parser.addPositionalArgument(name, description);
        // The names are collected here because the replaced usage line no longer carries Qt's list
        // of positional arguments.
        m_arguments += QLatin1Char(' ') + name;
    }

    int usage(const QString& text) const
    {
        *m_env.err << kProgram << QLatin1Char(' ') << m_command << QStringLiteral("：") << text << '\n'
                   << QStringLiteral("用法见 %1 %2 --help").arg(kProgram, m_command) << '\n';
        // usage always returns kExitUsage, so callers can write return line.usage(...).
        return kExitUsage;
    }

private:
    const ToolEnvironment& m_env;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QString m_command;
    QString m_arguments; // the positional arguments' names, for the usage line
};

QCommandLineOption idsOption()
{
    return {QStringLiteral("ids"), QStringLiteral("候选人ID，用逗号分隔。"), QStringLiteral("N,N…")};
}

QCommandLineOption outputOption(const QString& what)
{
    return QCommandLineOption(QStringList{QStringLiteral("o"), QStringLiteral("output")}, what, QStringLiteral("FILE"));
}

QCommandLineOption jsonOption()
{
    return {QStringLiteral("json"), QStringLiteral("以JSON格式输出结果，供脚本使用。")};
}

// "3, 7,,9" gives {3, 7, 9}: empty parts are skipped and parts are trimmed; one non-number or an
// id of 0 or less rejects the whole text, and so does a text with no ids at all, such as "".
std::optional<QList<qint64>> parseIds(const QString& text)
{
    QList<qint64> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok || id <= 0)
            return std::nullopt;
        ids << id;
    }
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

void writeJson(QTextStream& out, const QJsonObject& object)
{
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// --- the working database ----------------------------------------------------------------------

// The working database opened under the program's instance lock, with the tool's folders and a
// presenter that only records (a batch run opens nothing on the desktop).
class Session
{
public:
    Session(const ToolEnvironment& env, const QString& path)
        : m_lock(path)
    {
        // Existence is checked before the lock, so tryLock never creates a lock file beside a
        // database that is not there.
        if (!QFileInfo::exists(path)) {
            m_error = QStringLiteral("找不到数据库文件：%1").arg(path);
            return;
        }
        // Only HeldElsewhere stops the session; Unavailable opens the database without a lock.
        if (m_lock.tryLock() == core::InstanceLock::Status::HeldElsewhere) {
            m_error = QStringLiteral("系统已在运行中，正在使用数据库 %1；请先关闭程序再运行本工具。").arg(path);
            return;
        }
        try {
            m_data = std::make_unique<data::TGlobalData>(path, nullptr);
            m_data->setEnvironment(env.folders, m_presenter);
        } catch (const core::Error& error) {
            // On failure m_data stays null, so isOpen() reports it and the caller prints m_error.
            m_data.reset();
            m_error = QStringLiteral("无法打开数据库 %1：%2").arg(path, error.message());
        }
    }

    bool isOpen() const { return m_data != nullptr; }
    const QString& error() const { return m_error; }
    // Both accessors dereference m_data: call them only while isOpen().
    const core::CoreContext& context() const { return m_data->context(); }
    db::Connection& connection() const { return m_data->connection(); }

    // The live candidates in the order they were entered.
    QList<qint64> allCandidates() const
    {
        QList<qint64> ids;
        db::Query query(&connection());
        query.setSql(QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除='否' ORDER BY ID"));
        query.open();
        for (query.first(); !query.eof(); query.next())
            ids << query.field(0).asInteger();
        return ids;
    }

    // The first of `ids` that is not a live candidate.
    std::optional<qint64> unknownCandidate(const QList<qint64>& ids) const
    {
        for (const qint64 id : ids) {
            // One query per id; the first id not found is returned, so the message names it.
            const QVariant found = connection().scalar(
                QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE ID=:id AND 是否删除='否'"), {{"id", id}});
            if (found.toLongLong() == 0)
                return id;
        }
        return std::nullopt;
    }

private:
    // Members are destroyed in reverse order, so m_data closes the database before m_lock releases
    // the lock.
    core::InstanceLock m_lock;
    printing::ScriptedPresenter m_presenter;
    std::unique_ptr<data::TGlobalData> m_data;
    QString m_error;
};

// Runs a command's body on the opened working database; failures become their exit codes.
int withDatabase(const ToolEnvironment& env, const QString& path, const std::function<int(Session&)>& body)
{
    // The session lives until the body returns, so the lock is held for the whole command.
    Session session(env, path);
    if (!session.isOpen()) {
        *env.err << session.error() << '\n';
        return kExitDatabase;
    }
    try {
        // Database errors and other std::exceptions give kExitDatabase, any other core::Error
        // gives kExitFileRefused; an exception not derived from std::exception is not caught here.
        return body(session);
    } catch (const db::DbError& error) {
        *env.err << QStringLiteral("数据库错误：") << error.message() << '\n';
        return kExitDatabase;
    } catch (const core::Error& error) {
        *env.err << error.message() << '\n';
        return kExitFileRefused;
    } catch (const std::exception& error) {
        *env.err << QStringLiteral("数据库错误：") << QString::fromUtf8(error.what()) << '\n';
        return kExitDatabase;
    }
}

// The candidates named by --ids, or all of them; empty after a usage error was reported.
std::optional<QList<qint64>> chosenCandidates(const CommandLine& line, const Session& session,
                                              const QCommandLineOption& ids, int& exitCode)
{
    // Without --ids every live candidate is taken; that list may be empty, and callers check it.
    if (!line.isSet(ids))
        return session.allCandidates();
    const std::optional<QList<qint64>> parsed = parseIds(line.value(ids));
    if (!parsed) {
        // exitCode is set only when nullopt is returned; a usage error has already been reported
        // by then.
        exitCode = line.usage(QStringLiteral("--ids 须是用逗号分隔的候选人ID"));
        return std::nullopt;
    }
    if (const std::optional<qint64> unknown = session.unknownCandidate(*parsed)) {
        exitCode = line.usage(QStringLiteral("找不到候选人（ID %1）").arg(*unknown));
        return std::nullopt;
    }
    return parsed;
}

// --- import --------------------------------------------------------------------------------------

enum class Answer { Ask, Yes, No };

std::optional<Answer> parseAnswer(const QString& text)
{
    // The match is exact and case-sensitive; "Yes" is rejected as a usage error.
    if (text == QLatin1String("ask"))
        return Answer::Ask;
    if (text == QLatin1String("yes"))
        return Answer::Yes;
    if (text == QLatin1String("no"))
        return Answer::No;
    return std::nullopt;
}

// Answers a question as the option says; "ask" asks on the terminal, and without one (a script)
// takes the answer that changes nothing already stored, and says so.
bool answer(const ToolEnvironment& env, Answer given, const QString& question)
{
    // An explicit yes or no is used without asking.
    if (given != Answer::Ask)
        return given == Answer::Yes;
    if (!env.interactive) {
        *env.err << question << QStringLiteral(" —— 标准输入不是终端，按“否”处理") << '\n';
        return false;
    }
    *env.err << question << QStringLiteral(" [y/N] ");
    env.err->flush();
    // A bare Enter gives an empty reply and counts as no; replies starting with y or Y, or with 是,
    // count as yes.
    const QString reply = env.in->readLine().trimmed();
    return reply.startsWith(QLatin1Char('y'), Qt::CaseInsensitive) || reply.startsWith(QStringLiteral("是"));
}

// The files named, a folder standing for the exchange files (*.mdb) in it, in name order.
QStringList importPaths(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments) {
        const QFileInfo info(argument);
        // Paths that are not folders, including ones that do not exist, pass through unchanged;
        // the importer reports them as missing.
        if (!info.isDir()) {
            paths << argument;
            continue;
        }
        const QDir folder(argument);
        // Only the folder's own files are listed, sorted by name without case; subfolders are not
        // searched.
        for (const QString& name :
             folder.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
            paths << folder.filePath(name);
    }
    return paths;
}

QString statusName(exchange::FileImport::Status status)
{
    switch (status) {
    case exchange::FileImport::Status::Imported:
        return QStringLiteral("imported");
    case exchange::FileImport::Status::Missing:
        return QStringLiteral("missing");
    case exchange::FileImport::Status::Failed:
        return QStringLiteral("refused");
    case exchange::FileImport::Status::Cancelled:
        break;
    }
    // Cancelled, and any value outside the enum, gives "cancelled"; Failed is reported as
    // "refused".
    return QStringLiteral("cancelled");
}

QString refusalOf(const exchange::FileImport& file)
{
    if (file.status == exchange::FileImport::Status::Missing)
        return QStringLiteral("找不到要导入的数据文件！");
    return file.errorText;
}

QString progressLine(int number, int total, const exchange::FileImport& file)
{
    // E.g. the second of five files gives "[2/5] <path>：" followed by the counts or the refusal.
    const QString head = QStringLiteral("[%1/%2] %3：").arg(number).arg(total).arg(file.path);
    if (file.status != exchange::FileImport::Status::Imported)
        return head + QStringLiteral("拒绝 —— ") + refusalOf(file);
    const exchange::ImportResult& result = file.result;
    return head
        + QStringLiteral("新增候选人 %1 名，替换 %2 名，保留现有 %3 名%4")
              .arg(result.imported)
              .arg(result.replaced)
              .arg(result.kept)
              .arg(result.selectingBody ? QStringLiteral("，已导入遴选部门信息") : QString());
}

struct ImportTotals
{
    int files = 0;
    int imported = 0;
    int replaced = 0;
    int kept = 0;
    int refused = 0;
};

ImportTotals totalsOf(const std::vector<exchange::FileImport>& files)
{
    ImportTotals totals;
    // The counts of refused files are summed as well; each refused file adds one to refused.
    for (const exchange::FileImport& file : files) {
        ++totals.files;
        totals.imported += file.result.imported;
        totals.replaced += file.result.replaced;
        totals.kept += file.result.kept;
        if (file.status != exchange::FileImport::Status::Imported)
            ++totals.refused;
    }
    return totals;
}

QString summaryLine(const ImportTotals& totals)
{
    return QStringLiteral("读取文件 %1 个，新增候选人 %2 名，替换 %3 名，保留现有 %4 名，拒绝文件 %5 个")
        .arg(totals.files)
        .arg(totals.imported)
        .arg(totals.replaced)
        .arg(totals.kept)
        .arg(totals.refused);
}

QJsonObject importJson(const std::vector<exchange::FileImport>& files)
{
    QJsonArray list;
    for (const exchange::FileImport& file : files) {
        QJsonObject entry{{QStringLiteral("path"), file.path},
                          {QStringLiteral("status"), statusName(file.status)},
                          {QStringLiteral("imported"), file.result.imported},
                          {QStringLiteral("replaced"), file.result.replaced},
                          {QStringLiteral("kept"), file.result.kept},
                          {QStringLiteral("selectingBody"), file.result.selectingBody}};
        // "reason" appears only on entries that were not imported.
        if (file.status != exchange::FileImport::Status::Imported)
            entry.insert(QStringLiteral("reason"), refusalOf(file));
        list.append(entry);
    }
    const ImportTotals totals = totalsOf(files);
    return {{QStringLiteral("files"), list},
            {QStringLiteral("filesRead"), totals.files},
            {QStringLiteral("imported"), totals.imported},
            {QStringLiteral("replaced"), totals.replaced},
            {QStringLiteral("kept"), totals.kept},
            {QStringLiteral("refused"), totals.refused}};
}

int importCommand(const ToolEnvironment& env, const QString& database, const QStringList& arguments)
{
    CommandLine line(env, QStringLiteral("import"),
                     QStringLiteral("导入数据文件（可给出多个文件，或一个文件夹：导入其中全部 .mdb 文件），"
                                    "规则与导入页面相同。每个文件一行进度写到标准错误，最后写出汇总。"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("证件号码相同的候选人是否替换：ask（默认）、yes 或 no。"),
                                     QStringLiteral("ask|yes|no"), QStringLiteral("ask"));
    const QCommandLineOption selectingBody(QStringLiteral("selecting-body"),
                                           QStringLiteral("是否导入文件中的遴选部门信息：ask（默认）、yes 或 no。"),
                                           QStringLiteral("ask|yes|no"), QStringLiteral("ask"));
    const QCommandLineOption json = jsonOption();
    line.parser().addOptions({replace, selectingBody, json});
    line.addArgument(QStringLiteral("FILE…|DIR"), QStringLiteral("要导入的数据文件或文件夹。"));
    if (const std::optional<int> done = line.parse(arguments))
        return *done;
    // Both answers are checked before the database is opened, so a bad value never takes the lock.
    const std::optional<Answer> replaceAnswer = parseAnswer(line.value(replace));
    const std::optional<Answer> bodyAnswer = parseAnswer(line.value(selectingBody));
    if (!replaceAnswer || !bodyAnswer)
        return line.usage(QStringLiteral("--replace 和 --selecting-body 只取 ask、yes 或 no"));
    if (line.positional().isEmpty())
        return line.usage(QStringLiteral("请给出要导入的数据文件或文件夹"));
    const QStringList paths = importPaths(line.positional());
    // Positional arguments were given, so an empty list here means every argument was a folder
    // without *.mdb files.
    if (paths.isEmpty())
        return line.usage(QStringLiteral("文件夹中没有数据文件（*.mdb）"));

    return withDatabase(env, database, [&](Session& session) {
        exchange::ImportQuestions questions;
        // The questions capture locals by reference; they run only inside importFiles below, while
        // those locals are alive.
        questions.importSelectingBody = [&] {
            return answer(env, *bodyAnswer, QStringLiteral("数据文件包含提名部门或提名委员会信息，是否导入？"));
        };
        questions.replaceCandidate = [&](const QString& name, const QString& number) {
            return answer(env, *replaceAnswer,
                          QStringLiteral("候选人%1[证件号码：%2]的信息已存在，是否替换现有数据？").arg(name, number));
        };
        int number = 0;
        const std::vector<exchange::FileImport> files
            = exchange::ExchangeImporter(session.context(), questions)
                  .importFiles(paths, [&](const exchange::FileImport& file) {
                      *env.err << progressLine(++number, static_cast<int>(paths.size()), file) << '\n';
                      env.err->flush();
                  });
        const ImportTotals totals = totalsOf(files);
        // With --json, stdout carries only the JSON document, so the readable summary goes to
        // stderr.
        QTextStream& summary = line.isSet(json) ? *env.err : *env.out;
        summary << summaryLine(totals) << '\n';
        for (const exchange::FileImport& file : files)
            if (file.status != exchange::FileImport::Status::Imported)
                summary << QStringLiteral("  已拒绝 %1：%2").arg(file.path, refusalOf(file)) << '\n';
        if (line.isSet(json))
            writeJson(*env.out, importJson(files));
        // One refused file makes the whole run return kExitFileRefused, even when the other files
        // were imported.
        return totals.refused > 0 ? kExitFileRefused : kExitOk;
    });
}

// --- export --------------------------------------------------------------------------------------

int exportCommand(const ToolEnvironment& env, const QString& database, const QStringList& arguments)
{
    CommandLine line(env, QStringLiteral("export"),
                     QStringLiteral("把候选人导出到一个新的数据文件，规则与导出页面相同。"));
    const QCommandLineOption ids = idsOption();
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("导出全部候选人。"));
    const QCommandLineOption output = outputOption(QStringLiteral("要生成的数据文件。"));
    line.parser().addOptions({ids, all, output});
    if (const std::optional<int> done = line.parse(arguments))
        return *done;
    // Equal isSet values mean both options or neither, and exactly one is required.
    if (line.isSet(ids) == line.isSet(all))
        return line.usage(QStringLiteral("请给出 --ids 或 --all 中的一个"));
    if (line.value(output).isEmpty())
        return line.usage(QStringLiteral("请用 -o 给出要生成的数据文件"));

    return withDatabase(env, database, [&](Session& session) {
        int exitCode = kExitOk;
        const std::optional<QList<qint64>> chosen = chosenCandidates(line, session, ids, exitCode);
        if (!chosen)
            return exitCode;
        // Reached with --all when the database has no live candidates.
        if (chosen->isEmpty()) {
            *env.err << QStringLiteral("没有可导出的候选人") << '\n';
            return kExitFindings;
        }
        const exchange::ExportOutcome outcome
            = exchange::ExchangeExporter(session.context()).exportCandidates(*chosen, line.value(output));
        if (!outcome.succeeded()) {
            *env.err << outcome.errorText << '\n';
            return kExitFileRefused;
        }
        *env.out << QStringLiteral("已导出候选人 %1 名：%2").arg(chosen->size()).arg(line.value(output)) << '\n';
        return kExitOk;
    });
}

// --- validate ------------------------------------------------------------------------------------

int validateCommand(const ToolEnvironment& env, const QString& database, const QStringList& arguments)
{
    CommandLine line(
        env, QStringLiteral("validate"),
        QStringLiteral("校验候选人的资料是否完整，输出数据校验页面的各行；全部通过时退出码为0，否则为1。"));
    const QCommandLineOption ids = idsOption();
    const QCommandLineOption json = jsonOption();
    line.parser().addOptions({ids, json});
    if (const std::optional<int> done = line.parse(arguments))
        return *done;

    return withDatabase(env, database, [&](Session& session) {
        int exitCode = kExitOk;
        const std::optional<QList<qint64>> chosen = chosenCandidates(line, session, ids, exitCode);
        if (!chosen)
            return exitCode;
        QStringList lines;
        // Each line is printed as it arrives unless --json is set; all lines are also collected
        // for the JSON, and the closing line is added last.
        const bool complete = exchange::CompletenessCheck(session.connection()).run(*chosen, [&](const QString& text) {
            lines << text;
            if (!line.isSet(json))
                *env.out << text << '\n';
        });
        lines << exchange::CompletenessCheck::closingLine(complete);
        if (line.isSet(json))
            writeJson(*env.out,
                      {{QStringLiteral("complete"), complete},
                       {QStringLiteral("candidates"), static_cast<int>(chosen->size())},
                       {QStringLiteral("lines"), QJsonArray::fromStringList(lines)}});
        else
            *env.out << lines.back() << '\n';
        // Unfinished data returns kExitFindings, which the help text lists as 1.
        return complete ? kExitOk : kExitFindings;
    });
}

// --- print ---------------------------------------------------------------------------------------

struct PrintKind
{
    const char* name;
    printing::NominationPrint print;
    const char* caption;
};

// name is the word given on the command line; "list" is not in the table and is handled in
// printCommand.
const PrintKind kPrintKinds[] = {
    {"cover", printing::NominationPrint::Cover, "提名书封面"},
    {"info", printing::NominationPrint::PersonalInformation, "个人信息"},
    {"review", printing::NominationPrint::EmployerReview, "单位审核意见"},
    {"academicians", printing::NominationPrint::AcademicianOpinions, "院士意见（院士提名的候选人）"},
    {"recommendation", printing::NominationPrint::Recommendation, "部门（单位）推荐意见"},
    {"opinion", printing::NominationPrint::SelectionOpinion, "提名意见"},
};

const PrintKind* findPrintKind(const QString& name)
{
    for (const PrintKind& kind : kPrintKinds)
        if (name == QLatin1String(kind.name))
            return &kind;
    return nullptr;
}

QString printKindsHelp()
{
    QString text = QStringLiteral("list：候选人名单（--ids 或全部）");
    for (const PrintKind& kind : kPrintKinds)
        text += QStringLiteral("；%1：%2").arg(QLatin1String(kind.name), QString::fromUtf8(kind.caption));
    return text;
}

// Only these three documents depend on the candidate; every other kind is always offered.
bool offered(printing::NominationPrint print, const printing::OfferedPrints& prints)
{
    switch (print) {
    case printing::NominationPrint::AcademicianOpinions:
        return prints.academicianOpinions;
    case printing::NominationPrint::Recommendation:
        return prints.recommendation;
    case printing::NominationPrint::SelectionOpinion:
        return prints.selectionOpinion;
    default:
        return true;
    }
}

std::optional<printing::PrintCandidate> printCandidate(db::Connection& connection, qint64 id)
{
    db::Query row(&connection);
    row.setSql(QStringLiteral("SELECT 姓名, 提名渠道ID FROM 候选人 WHERE ID=:id AND 是否删除='否'"));
    row.setParam(QStringLiteral("id"), id);
    row.open();
    if (row.isEmpty())
        return std::nullopt;
    const QVariant channel = row.field(1).value();
    // A null channel becomes 0 before it is passed on.
    return printing::PrintCandidate{id, row.field(0).asString(), channel.isNull() ? 0 : channel.toLongLong()};
}

// Moves a finished document to the place -o names (replacing a file there); returns where it is.
QString deliver(const QString& made, const QString& wanted)
{
    if (wanted.isEmpty())
        return made;
    // Absolute paths are compared, so an -o that names the produced file leaves it where it is.
    const QString target = QFileInfo(wanted).absoluteFilePath();
    if (target == QFileInfo(made).absoluteFilePath())
        return made;
    // An existing target is removed first, because QFile::rename does not replace an existing
    // file.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw core::AppError(QStringLiteral("无法替换文件 %1").arg(target));
    // When renaming fails, for example across file systems, the document is copied and the
    // original removed.
    if (!QFile::rename(made, target)) {
        if (!QFile::copy(made, target))
            throw core::AppError(QStringLiteral("无法写入文件 %1").arg(target));
        QFile::remove(made);
    }
    return target;
}

int finishPrint(const ToolEnvironment& env, const printing::PrintOutcome& outcome, const QString& wanted)
{
    if (!outcome.succeeded()) {
        // The caption and its colon are printed only when there is a caption.
        const QString caption
            = outcome.errorCaption.isEmpty() ? QString() : outcome.errorCaption + QStringLiteral("：");
        *env.err << caption << outcome.errorText << '\n';
        return kExitFileRefused;
    }
    *env.out << deliver(outcome.outputPath, wanted) << '\n';
    return kExitOk;
}

int printList(const ToolEnvironment& env, const CommandLine& line, Session& session, const QCommandLineOption& ids,
              const QString& output)
{
    int exitCode = kExitOk;
    const std::optional<QList<qint64>> chosen = chosenCandidates(line, session, ids, exitCode);
    if (!chosen)
        return exitCode;
    if (chosen->isEmpty()) {
        *env.err << QStringLiteral("没有可打印的候选人") << '\n';
        return kExitFindings;
    }
    return finishPrint(env, printing::PrintCandidateList(session.context(), *chosen), output);
}

int printOne(const ToolEnvironment& env, const CommandLine& line, Session& session, const PrintKind& kind, qint64 id,
             const QString& output)
{
    const std::optional<printing::PrintCandidate> candidate = printCandidate(session.connection(), id);
    if (!candidate)
        return line.usage(QStringLiteral("找不到候选人（ID %1）").arg(id));
    // The setting and the candidate's channel together decide which documents exist for this
    // candidate.
    const qint64 isNominatingUnit = session.context().settings().integer(QStringLiteral("是否提名单位"));
    if (!offered(kind.print, printing::PrintsOfferedFor(candidate->channel, isNominatingUnit)))
        return line.usage(
            QStringLiteral("候选人%1没有“%2”这份文档").arg(candidate->name, QString::fromUtf8(kind.caption)));
    const printing::NominationForms forms(session.context(), env.converter);
    return finishPrint(env, forms.print(kind.print, *candidate), output);
}

int printCommand(const ToolEnvironment& env, const QString& database, const QStringList& arguments)
{
    CommandLine line(
        env, QStringLiteral("print"),
        QStringLiteral("生成与打印页面相同的文档，保存在工作文件夹（或 -o 给出的文件）中，并输出其路径。\n")
            + printKindsHelp());
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("候选人ID。"), QStringLiteral("N"));
    const QCommandLineOption ids = idsOption();
    const QCommandLineOption output = outputOption(QStringLiteral("文档保存为此文件。"));
    line.parser().addOptions({id, ids, output});
    line.addArgument(QStringLiteral("KIND"), QStringLiteral("文档种类。"));
    if (const std::optional<int> done = line.parse(arguments))
        return *done;
    // Exactly one document kind is required; "print list info" is a usage error.
    if (line.positional().size() != 1)
        return line.usage(QStringLiteral("请给出一种文档：") + printKindsHelp());
    const QString kindName = line.positional().front();
    // list works on --ids (or all candidates) and ignores --id; every other kind needs exactly one
    // --id.
    if (kindName == QLatin1String("list"))
        return withDatabase(env, database,
                            [&](Session& session) { return printList(env, line, session, ids, line.value(output)); });
    const PrintKind* kind = findPrintKind(kindName);
    if (!kind)
        return line.usage(QStringLiteral("没有这种文档：%1").arg(kindName));
    const std::optional<QList<qint64>> candidateId = parseIds(line.value(id));
    // parseIds is reused here: a missing --id gives nullopt, and "--id 3,4" gives two ids, so both
    // are rejected.
    if (!candidateId || candidateId->size() != 1)
        return line.usage(QStringLiteral("请用 --id 给出一位候选人的ID"));
    return withDatabase(env, database, [&](Session& session) {
        return printOne(env, line, session, *kind, candidateId->front(), line.value(output));
    });
}

// --- pdf -----------------------------------------------------------------------------------------

int convertToPdf(const ToolEnvironment& env, const QString& path)
{
    const QFileInfo input(path);
    // isFile() is false both for folders and for paths that do not exist.
    if (!input.isFile()) {
        *env.err << QStringLiteral("找不到文件：%1").arg(path) << '\n';
        return kExitFileRefused;
    }
    // A null converter means LibreOffice was not found; the message names the package for the
    // file's suffix.
    if (!env.converter) {
        *env.err << QStringLiteral("未安装 LibreOffice，无法把 %1 转换为PDF；请安装软件包 %2")
                        .arg(path, printing::LibreOfficeConverter::PackageFor(input.suffix()))
                 << '\n';
        return kExitFileRefused;
    }
    try {
        *env.out << env.converter->convert(input.absoluteFilePath(), QStringLiteral("pdf"), input.absolutePath())
                 << '\n';
    } catch (const core::Error& error) {
        *env.err << path << QStringLiteral("：") << error.message() << '\n';
        return kExitFileRefused;
    }
    return kExitOk;
}

int pdfCommand(const ToolEnvironment& env, const QStringList& arguments)
{
    CommandLine line(env, QStringLiteral("pdf"),
                     QStringLiteral("用 LibreOffice（无界面）和程序的字体配置把 .docx/.xlsx 文件转换为PDF，"
                                    "PDF保存在原文件旁边。"));
    line.addArgument(QStringLiteral("FILE…"), QStringLiteral("要转换的 .docx 或 .xlsx 文件。"));
    if (const std::optional<int> done = line.parse(arguments))
        return *done;
    if (line.positional().isEmpty())
        return line.usage(QStringLiteral("请给出要转换的文件"));
    int exitCode = kExitOk;
    for (const QString& path : line.positional())
        exitCode = std::max(exitCode, convertToPdf(env, path));
    return exitCode;
}

// --- issue ---------------------------------------------------------------------------------------

int issueCommand(const ToolEnvironment& env, const QStringList& arguments)
{
    CommandLine line(env, QStringLiteral("issue"),
                     QStringLiteral("为一个遴选部门生成一个全新的下发数据库（与 make_database 相同）。"));
    const QCommandLineOption channel(QStringLiteral("channel"), QStringLiteral("下发的遴选部门类别ID。"),
                                     QStringLiteral("C"));
    const QCommandLineOption body(QStringLiteral("body"), QStringLiteral("下发的遴选部门ID。"), QStringLiteral("B"));
    const QCommandLineOption output = outputOption(QStringLiteral("要生成的数据库文件。"));
    const QCommandLineOption reference(QStringLiteral("reference"),
                                       QStringLiteral("参考数据文件夹（每个字典一个CSV）。"), QStringLiteral("DIR"));
    const QCommandLineOption templates(QStringLiteral("templates"), QStringLiteral("打印模板文件夹。"),
                                       QStringLiteral("DIR"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("替换已存在的文件。"));
    line.parser().addOptions({channel, body, output, reference, templates, force});
    if (const std::optional<int> done = line.parse(arguments))
        return *done;
    bool channelOk = false;
    bool bodyOk = false;
    data::BuildOptions options;
    // toInt fails on an empty value, so a missing --channel or --body is rejected here too.
    options.channel = line.value(channel).toInt(&channelOk);
    options.department = line.value(body).toInt(&bodyOk);
    if (!channelOk || !bodyOk)
        return line.usage(QStringLiteral("--channel 和 --body 须是整数"));
    if (line.value(output).isEmpty() || line.value(reference).isEmpty())
        return line.usage(QStringLiteral("请用 -o 给出数据库文件，用 --reference 给出参考数据文件夹"));
    options.referenceDir = line.value(reference);
    options.templatesDir = line.value(templates);

    const data::IssueOutcome outcome
        = data::IssueDatabase(line.value(output), options,
                              line.isSet(force) ? data::ExistingDatabase::Replace : data::ExistingDatabase::Refuse);
    *(outcome.succeeded() ? env.out : env.err) << outcome.message << '\n';
    switch (outcome.status) {
    // KeptExisting counts as success; InUse, Failed and any value outside the enum fall through to
    // kExitDatabase.
    case data::IssueOutcome::Status::Created:
    case data::IssueOutcome::Status::KeptExisting:
        return kExitOk;
    case data::IssueOutcome::Status::Exists:
        return kExitFileRefused;
    case data::IssueOutcome::Status::InUse:
    case data::IssueOutcome::Status::Failed:
        break;
    }
    return kExitDatabase;
}

// --- the tool ------------------------------------------------------------------------------------

QString generalHelp()
{
    return QStringLiteral("用法：qzvctl [--db FILE] COMMAND [选项…]\n"
                          "批量处理工具，与程序使用同一个工作数据库（--db 可另指定数据库文件）。\n"
                          "\n"
                          "命令：\n"
                          "  import FILE…|DIR   导入数据文件（--replace、--selecting-body、--json）\n"
                          "  export             导出候选人到数据文件（--ids 或 --all，-o FILE）\n"
                          "  validate           数据校验（--ids、--json）\n"
                          "  print KIND         生成打印文档（--id N 或 list，-o FILE）\n"
                          "  pdf FILE…          把 .docx/.xlsx 转换为PDF\n"
                          "  issue              生成下发数据库（--channel、--body、-o FILE、--reference DIR）\n"
                          "\n"
                          "每个命令的说明：qzvctl COMMAND --help\n"
                          "退出码：0 成功；1 校验发现问题；2 命令行有误；3 文件被拒绝或无法生成；4 数据库错误。\n");
}

} // namespace

BatchTool::BatchTool(ToolEnvironment environment)
    : m_env(std::move(environment))
{
}

int BatchTool::run(const QStringList& arguments)
{
    QString database = m_env.defaultDatabase;
    // Index 0 is the program name; --db is taken only before the command, so a --db after it
    // belongs to the command's own options.
    int at = 1;
    for (; at < arguments.size(); ++at) {
        const QString& argument = arguments.at(at);
        // A trailing "--db" with no value ends the loop and is then taken as the command name,
        // e.g. "qzvctl --db" reports no such command.
        if (argument == QLatin1String("--db") && at + 1 < arguments.size())
            database = arguments.at(++at);
        else if (argument.startsWith(QLatin1String("--db=")))
            database = argument.mid(5);
        else
            break;
    }
    // With no command, the general help goes to err with the usage code; an explicit help request
    // sends it to out with kExitOk.
    if (at >= arguments.size()) {
        *m_env.err << generalHelp();
        return kExitUsage;
    }
    const QString command = arguments.at(at);
    const QStringList rest = arguments.mid(at + 1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        *m_env.out << generalHelp();
        return kExitOk;
    }
    if (command == QLatin1String("import"))
        return importCommand(m_env, database, rest);
    if (command == QLatin1String("export"))
        return exportCommand(m_env, database, rest);
    if (command == QLatin1String("validate"))
        return validateCommand(m_env, database, rest);
    if (command == QLatin1String("print"))
        return printCommand(m_env, database, rest);
    if (command == QLatin1String("pdf"))
        return pdfCommand(m_env, rest);
    if (command == QLatin1String("issue"))
        return issueCommand(m_env, rest);
    *m_env.err << QStringLiteral("qzvctl：没有这个命令：%1").arg(command) << "\n\n" << generalHelp();
    return kExitUsage;
}

} // namespace ctl
