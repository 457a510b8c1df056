/*
 * Holds editable in-memory copies of every table about one candidate, and loads and saves them
 * together in one fixed order. The constructor builds one db::TableCopy per table from a spec
 * list, each with its load query keyed by the candidate's ID and its required columns; list tables
 * are also ordered by 序号. Insert hooks fill the keys, times and order numbers of new rows, and
 * field hooks clear dependent fields and write barcode stamps. save() first checks the identity
 * number, then posts and applies each copy's changes, gathering messages instead of throwing;
 * cancel() drops pending changes.
 */
#include "candidates/candidate_dossier.h"

#include "candidates/candidate_creator.h"
#include "core/core_context.h"
#include "core/error_handler.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/table_copy.h"
#include "db/value.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace candidates {

// One table of the dossier: the copy's object name, its table, its load query parts, whether it is
// a numbered list of rows, and the two column lists given to setRequiredColumns and
// setStoreRequiredColumns.
struct CandidateDossier::Spec
{
    const char* name;
    const char* table;
    QStringList load;
    bool listTable = true;
    QStringList required;
    QStringList storeRequired;
};

namespace {

// Query parts for a list table: all of the candidate's rows, in 序号 order.
QStringList listLoad(const char* table)
{
    return {QStringLiteral("SELECT * FROM ") + QString::fromUtf8(table), QStringLiteral("WHERE 候选人ID=:ID"),
            QStringLiteral("ORDER BY 序号")};
}

// Query parts for a single-row table; any trailing text is appended right after the table name.
QStringList rowLoad(const char* table, const char* trailing = "")
{
    return {QStringLiteral("SELECT * FROM ") + QString::fromUtf8(table) + QString::fromUtf8(trailing),
            QStringLiteral("WHERE 候选人ID=:ID")};
}

const QString kOrder = QStringLiteral("序号");

// A value the user should correct: the table refused it.
bool isValueFailure(const db::DbError& error)
{
    return error.kind() == db::DbError::Kind::Constraint || error.kind() == db::DbError::Kind::InvalidValue;
}

// The database file itself cannot take the save now (locked, read-only, full, damaged, unreadable).
bool isFileFailure(const db::DbError& error)
{
    switch (error.kind()) {
    case db::DbError::Kind::Locked:
    case db::DbError::Kind::ReadOnly:
    case db::DbError::Kind::DiskFull:
    case db::DbError::Kind::Corrupt:
    case db::DbError::Kind::NotADatabase:
    case db::DbError::Kind::WrongVersion:
    case db::DbError::Kind::IoError:
        return true;
    default:
        return false;
    }
}

} // namespace

// Turns database post messages into Chinese. Order matters: the whole "Field value required."
// sentence is replaced before the bare "Field", and every "ID" is removed last. For example,
// "Field 候选人ID must have a value" becomes "请检查字段 候选人 是否填写完整".
QString rewritePostMessage(QString message)
{
    message.replace(QStringLiteral("Field value required."), QStringLiteral("请将字段填写完整"));
    message.replace(QStringLiteral("Field"), QStringLiteral("请检查字段"));
    message.replace(QStringLiteral("must have a value"), QStringLiteral("是否填写完整"));
    message.remove(QStringLiteral("ID"));
    return message;
}

// The part number, '@', and the local time to the millisecond as 17 digits.
QString makeStamp(int part)
{
    return QString::number(part) + QLatin1Char('@')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

CandidateDossier::CandidateDossier(const core::CoreContext& context, qint64 candidateId, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_candidateId(candidateId)
{
    // The list order is also the load and save order: the eight list tables come first, then the
    // candidate row and its three single-row detail tables, then the remaining lists.
    const std::vector<Spec> specs = {
        {"CDSParty", "候选人所属党派", listLoad("候选人所属党派"), true, {"党派ID"}, {}},
        {"CDSSchoolRecord", "候选人主要学历", listLoad("候选人主要学历"), true, {"学校"}, {}},
        {"CDSExperience", "候选人主要经历", listLoad("候选人主要经历"), true, {"单位"}, {"开始年月", "结束年月"}},
        {"CDSPartTimeJob", "候选人主要兼职", listLoad("候选人主要兼职"), true, {"单位名称"}, {}},
        {"CDSPrize", "候选人科技奖项", listLoad("候选人科技奖项"), true, {"获奖年份", "奖项名称"}, {}},
        {"CDSPatent", "候选人发明专利", listLoad("候选人发明专利"), true, {"年份", "名称", "专利号", "专利类型"}, {}},
        {"CDSPaper", "候选人论文专著", listLoad("候选人论文专著"), true, {"发表年份", "著作名称"}, {}},
        {"CDSFruit", "候选人主要成果", listLoad("候选人主要成果"), true, {}, {}},
        {"CDSCandidate",
         "候选人",
         {QStringLiteral("SELECT * FROM 候选人"), QStringLiteral("WHERE ID=:ID")},
         false,
         {"姓名", "证件类型", "证件号码", "出生日期", "拟提名学部ID"},
         {}},
        {"CDSExtraInfo", "候选人补充信息", rowLoad("候选人补充信息", " "), false, {}, {}},
        {"CDSCompany", "候选人工作单位", rowLoad("候选人工作单位"), false, {}, {}},
        {"CDSContact", "候选人联系信息", rowLoad("候选人联系信息"), false, {}, {}},
        {"CDSSocietyJob", "候选人社会职务", listLoad("候选人社会职务"), true, {"单位", "类别"}, {}},
        {"CDSAcadList", "候选人提名院士", listLoad("候选人提名院士"), true, {}, {}},
        {"CDSAbroad", "候选人海外经历", listLoad("候选人海外经历"), true, {}, {}},
    };
    for (const Spec& spec : specs)
        addCopy(spec);
    // These lookups need the copies added just above; copy() gives null for a name that is not in
    // the list.
    m_candidate = copy(QStringLiteral("CDSCandidate"));
    m_extraInfo = copy(QStringLiteral("CDSExtraInfo"));
    m_schoolRecord = copy(QStringLiteral("CDSSchoolRecord"));
    m_academicians = copy(QStringLiteral("CDSAcadList"));

    m_candidate->setReadOnlyColumns(
        {"ID", "增选年度", "提名渠道ID", "推荐单位名称", "推荐单位负责人", "遴选部门ID", "遴选得票数"});
    m_extraInfo->setKeyColumns({QStringLiteral("候选人ID")});
    // Runs after the four copy pointers are set, because the rules use them.
    installFieldRules();
}

CandidateDossier::~CandidateDossier() = default;

db::TableCopy* CandidateDossier::addCopy(const Spec& spec)
{
    // The dossier is the parent, so each copy is destroyed along with it.
    auto* copy = new db::TableCopy(&m_context.connection(), QString::fromUtf8(spec.table), this);
    copy->setObjectName(QString::fromLatin1(spec.name));
    copy->setLoadSql(spec.load);
    copy->setParam(QStringLiteral("ID"), m_candidateId);
    copy->setRequiredColumns(spec.required);
    copy->setStoreRequiredColumns(spec.storeRequired);
    // List tables are ordered by 序号, and the three single-row detail tables get
    // setAppendWhenEmpty. The candidate's own copy gets neither setting, and no new-row rules.
    const bool isCandidate = QString::fromLatin1(spec.name) == QLatin1String("CDSCandidate");
    if (spec.listTable)
        copy->setOrderColumn(kOrder);
    else if (!isCandidate)
        copy->setAppendWhenEmpty(true);
    m_copies.push_back(copy);
    if (!isCandidate)
        installNewRowRules(*copy, spec.listTable);
    return copy;
}

db::TableCopy* CandidateDossier::copy(const QString& name) const
{
    for (db::TableCopy* copy : m_copies) {
        if (copy->objectName() == name)
            return copy;
    }
    return nullptr;
}

void CandidateDossier::load()
{
    for (db::TableCopy* copy : m_copies)
        copy->open();
}

// New rows get the candidate's keys, both times and, in list tables, the next order number.
void CandidateDossier::installNewRowRules(db::TableCopy& copy, bool listTable)
{
    // The counter is shared by both hooks: before an insert it becomes the last row's 序号 + 1, or 1
    // when the copy is empty, and after the insert it is written into the new row. For example, if
    // the last row holds 5, the new row gets 6. The last row in the copy is used, not the largest
    // number.
    auto nextNumber = std::make_shared<qint64>(1);
    if (listTable) {
        copy.setBeforeInsert([nextNumber](db::TableCopy& table) {
            *nextNumber = table.isEmpty() ? 1 : table.rowValue(table.recordCount() - 1, kOrder).toLongLong() + 1;
        });
    }
    // The year and UUID come from the candidate copy's current row, so that copy must already be
    // loaded when rows are added.
    copy.setAfterInsert([this, nextNumber, listTable](db::TableCopy& table) {
        const QDateTime now = QDateTime::currentDateTime();
        table.setValue(QStringLiteral("候选人ID"), m_candidateId);
        table.setValue(QStringLiteral("增选年度"), m_candidate->value(QStringLiteral("增选年度")));
        table.setValue(QStringLiteral("候选人UUID"), m_candidate->value(QStringLiteral("候选人UUID")));
        table.setValue(QStringLiteral("创建时间"), now);
        table.setValue(QStringLiteral("修改时间"), now);
        if (listTable)
            table.setValue(kOrder, *nextNumber);
    });
}

void CandidateDossier::installFieldRules()
{
    // Choosing another province clears its region field, so a region from the old province does
    // not stay.
    connect(m_candidate, &db::TableCopy::fieldChanged, this, core::guarded([this](const QString& column) {
                if (column == QStringLiteral("籍贯省市ID"))
                    m_candidate->setValue(QStringLiteral("籍贯地区"), QVariant());
                else if (column == QStringLiteral("出生地省市ID"))
                    m_candidate->setValue(QStringLiteral("出生地地区"), QVariant());
            }));
    // Before each post, 学科ID takes the most specific discipline that is filled: the third level,
    // else the second, else the first, and null when none is. Empty text counts as not filled.
    m_candidate->setBeforePost([](db::TableCopy& table) {
        QVariant discipline;
        for (const char* level : {"三级学科ID", "二级学科ID", "一级学科ID"}) {
            const QVariant value = table.value(QString::fromUtf8(level));
            if (!value.isNull() && !db::variantToText(value).isEmpty()) {
                discipline = value;
                break;
            }
        }
        table.setValue(QStringLiteral("学科ID"), discipline);
    });

    connect(m_extraInfo, &db::TableCopy::fieldChanged, this, core::guarded([this](const QString& column) {
                // Each opinion column is paired with its stamp column and stamp part; editing
                // 单位审核意见, for example, writes "2@" plus the time into 单位审核意见条形码.
                static const QList<std::pair<QString, QPair<QString, int>>> opinionStamps = {
                    {QStringLiteral("单位审核意见"), {QStringLiteral("单位审核意见条形码"), 2}},
                    {QStringLiteral("提名院士意见"), {QStringLiteral("提名院士意见条形码"), 3}},
                    {QStringLiteral("推荐单位意见"), {QStringLiteral("推荐单位意见条形码"), 3}},
                    {QStringLiteral("遴选部门意见"), {QStringLiteral("遴选意见条形码"), 4}},
                };
                // Editing the achievement document or its summary stamps the candidate row instead
                // of an opinion.
                if (column == QStringLiteral("主要成就文档") || column == QStringLiteral("成就贡献简介")) {
                    stampCandidate();
                    return;
                }
                for (const auto& [watched, stamp] : opinionStamps) {
                    if (column == watched)
                        m_extraInfo->setValue(stamp.first, makeStamp(stamp.second));
                }
            }));

    // An academician row with none chosen cannot be posted. A new row, with ID 0 or less, draws
    // random IDs from 1 to 10000000 until one is free.
    m_academicians->setBeforePost([this](db::TableCopy& table) {
        if (db::variantToText(table.value(QStringLiteral("提名院士ID"))).isEmpty())
            throw db::DbError(QStringLiteral("请选择提名院士！"));
        if (table.value(QStringLiteral("ID")).toLongLong() <= 0) {
            qint64 id = 0;
            do {
                id = QRandomGenerator::global()->bounded(1, 10000001);
            } while (isAcademicianKeyTaken(table, id));
            table.setValue(QStringLiteral("ID"), id);
        }
        table.setValue(QStringLiteral("修改时间"), QDateTime::currentDateTime());
    });
}

// The candidate's own stamp: written into its row, which is posted when it can be (an incomplete
// candidate row stays in edit and is reported by the save).
void CandidateDossier::stampCandidate()
{
    // Nothing is stamped when the candidate row has not been loaded.
    if (m_candidate->isEmpty())
        return;
    m_candidate->setValue(QStringLiteral("候选人信息条形码"), makeStamp(1));
    try {
        m_candidate->post();
    } catch (const db::DbError&) {
    }
}

bool CandidateDossier::hasPendingChanges() const
{
    for (const db::TableCopy* copy : m_copies) {
        // A copy counts as pending if it has changes waiting to be applied or a row that is
        // changed but not yet posted.
        if (copy->changeCount() > 0 || copy->isModified())
            return true;
    }
    return false;
}

// A random key must be free both in the table and among the copy's other rows.
bool CandidateDossier::isAcademicianKeyTaken(const db::TableCopy& table, qint64 id) const
{
    // The row being posted is skipped, so it never collides with itself.
    for (int row = 0; row < table.recordCount(); ++row) {
        if (row != table.recNo() && table.rowValue(row, QStringLiteral("ID")).toLongLong() == id)
            return true;
    }
    return m_context.connection()
               .scalar(QStringLiteral("SELECT count(*) FROM 候选人提名院士 WHERE ID=:id"), {{QStringLiteral("id"), id}})
               .toLongLong()
        > 0;
}

QStringList CandidateDossier::save()
{
    // When another live candidate holds the same number, nothing is posted and this one message is
    // returned.
    if (liveCandidateHasNumber(m_context.connection(), m_candidate->value(QStringLiteral("证件号码")), m_candidateId))
        return {
            QStringLiteral("身份证件号 %1 已存在，无法保存信息！").arg(m_candidate->text(QStringLiteral("证件号码")))};

    QStringList messages;
    bool failureReported = false;
    for (db::TableCopy* copy : m_copies) {
        if (copy->isEditing()) {
            try {
                // A failed post is reported, but the copy's changes posted earlier are still
                // applied below.
                copy->post();
            } catch (const db::DbError& error) {
                messages << rewritePostMessage(error.message());
            }
        }
        if (copy->changeCount() == 0)
            continue;
        try {
            copy->applyUpdates();
        } catch (const db::DbError& error) {
            // Its changes stay pending; a refresh would lose them.
            if (isValueFailure(error)) {
                messages << QStringLiteral("请填写完整各项信息");
                continue;
            }
            // Only the first message that is not about a value is added, so a database error
            // shared by several tables is shown once.
            if (!failureReported)
                messages << error.message();
            failureReported = true;
            if (isFileFailure(error))
                break; // every later table would fail the same way
            continue;
        }
        // Stored school records restamp the candidate row; because the candidate copy comes later
        // in the list, that stamp is applied in this same save.
        if (copy == m_schoolRecord)
            stampCandidate();
        // A copy still in edit after a failed post is not refreshed, so its unposted edit
        // survives.
        if (!copy->isEditing())
            copy->refresh();
    }
    return messages;
}

void CandidateDossier::cancel()
{
    for (db::TableCopy* copy : m_copies)
        copy->cancelUpdates();
}

} // namespace candidates
