#include "exchange/completeness_check.h"

#include "db/connection.h"
#include "db/statement.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace exchange {

namespace {

using Row = QVector<QVariant>;
// The rows of one check by candidate key, each in the order the table holds them.
using RowsByCandidate = QHash<qint64, QVector<Row>>;

const QStringList kBasicColumns{
    QStringLiteral("姓名"),       QStringLiteral("出生日期"),     QStringLiteral("民族ID"),
    QStringLiteral("证件类型"),   QStringLiteral("证件号码"),     QStringLiteral("籍贯国家ID"),
    QStringLiteral("籍贯省市ID"), QStringLiteral("出生地国家ID"), QStringLiteral("出生地省市ID"),
    QStringLiteral("技术职称ID"), QStringLiteral("学科ID"),       QStringLiteral("学风道德"),
    QStringLiteral("机关干部"),   QStringLiteral("军队干部")};
const QStringList kContactColumns{QStringLiteral("移动电话"), QStringLiteral("固定电话"), QStringLiteral("电子邮箱"),
                                  QStringLiteral("通讯地址"), QStringLiteral("邮政编码")};
const QStringList kEmployerColumns{QStringLiteral("全称"),       QStringLiteral("国家ID"),
                                   QStringLiteral("省市ID"),     QStringLiteral("通讯地址"),
                                   QStringLiteral("邮编"),       QStringLiteral("电话"),
                                   QStringLiteral("单位性质ID"), QStringLiteral("产业性质ID"),
                                   QStringLiteral("部门类别ID"), QStringLiteral("所属部门ID")};
const QStringList kAcademicianChannelColumns{QStringLiteral("单位附件册数"), QStringLiteral("单位附件密级"),
                                             QStringLiteral("单位审核意见"), QStringLiteral("照片"),
                                             QStringLiteral("主要成就文档")};
const QStringList kOtherChannelColumns{QStringLiteral("单位附件册数"), QStringLiteral("单位附件密级"),
                                       QStringLiteral("单位审核意见"), QStringLiteral("推荐单位意见"),
                                       QStringLiteral("照片"),         QStringLiteral("主要成就文档"),
                                       QStringLiteral("遴选部门意见"), QStringLiteral("遴选得票数")};
// The columns the supplementary query returns after the candidate's key and channel.
const QStringList kSupplementColumns{QStringLiteral("单位附件册数"), QStringLiteral("单位附件密级"),
                                     QStringLiteral("单位审核意见"), QStringLiteral("推荐单位意见"),
                                     QStringLiteral("照片"),         QStringLiteral("主要成就文档"),
                                     QStringLiteral("遴选部门意见"), QStringLiteral("遴选得票数")};

// Where the editor shows each checked column: tab class and field object name.
struct Place
{
    const char* tabClass = nullptr;
    const char* fieldName = nullptr;
};
using Places = QHash<QString, Place>;

const Places kBasicPlaces{
    {QStringLiteral("姓名"), {"", "TEName"}},
    {QStringLiteral("出生日期"), {"TTabCandInfo", "DEBirthday"}},
    {QStringLiteral("民族ID"), {"TTabCandInfo", "LCBNation"}},
    {QStringLiteral("证件类型"), {"TTabCandInfo", "CBIdType"}},
    {QStringLiteral("证件号码"), {"TTabCandInfo", "TEIdNumber"}},
    {QStringLiteral("籍贯国家ID"), {"TTabCandInfo", "LCBNativePlaceCountry"}},
    {QStringLiteral("籍贯省市ID"), {"TTabCandInfo", "LCBNativePlaceProvince"}},
    {QStringLiteral("出生地国家ID"), {"TTabCandInfo", "LCBBornPlaceCountry"}},
    {QStringLiteral("出生地省市ID"), {"TTabCandInfo", "LCBBornPlaceProvince"}},
    {QStringLiteral("技术职称ID"), {"TTabCandInfo", "LCBProfTitle"}},
    // The discipline is chosen level by level, starting with the first.
    {QStringLiteral("学科ID"), {"TTabCandInfo", "LCBSubject1"}},
    {QStringLiteral("学风道德"), {"TTabPromise", "MemoEthics"}},
    {QStringLiteral("机关干部"), {"TTabPromise", "MemoCivilPosts"}},
    {QStringLiteral("军队干部"), {"TTabPromise", "MemoArmyPosts"}},
};
const Places kContactPlaces{
    {QStringLiteral("移动电话"), {"TTabContact", "TEMobile"}},
    {QStringLiteral("固定电话"), {"TTabContact", "TEPhone"}},
    {QStringLiteral("电子邮箱"), {"TTabContact", "TEEmail"}},
    {QStringLiteral("通讯地址"), {"TTabContact", "TEAddress"}},
    {QStringLiteral("邮政编码"), {"TTabContact", "TEPostCode"}},
};
const Places kEmployerPlaces{
    {QStringLiteral("全称"), {"TTabCompany", "TEFullName"}},
    {QStringLiteral("国家ID"), {"TTabCompany", "LCBCountry"}},
    {QStringLiteral("省市ID"), {"TTabCompany", "LCBProvince"}},
    {QStringLiteral("通讯地址"), {"TTabCompany", "TEAddress"}},
    {QStringLiteral("邮编"), {"TTabCompany", "TEPostCode"}},
    {QStringLiteral("电话"), {"TTabCompany", "TEPhone"}},
    {QStringLiteral("单位性质ID"), {"TTabCompany", "LCBCompanyType"}},
    {QStringLiteral("产业性质ID"), {"TTabCompany", "LCBIndustryType"}},
    {QStringLiteral("部门类别ID"), {"TTabCompany", "LCBMinistriesType"}},
    {QStringLiteral("所属部门ID"), {"TTabCompany", "LCBMinistries"}},
};
// 遴选部门意见 and 遴选得票数 are entered on the selecting body's pages, not in the editor.
const Places kSupplementPlaces{
    {QStringLiteral("单位附件册数"), {"TTabCompanySugg", "cxDBComboBox1"}},
    {QStringLiteral("单位附件密级"), {"TTabCompanySugg", "TESecrecy"}},
    {QStringLiteral("单位审核意见"), {"TTabCompanySugg", "MemoCompanySugg"}},
    {QStringLiteral("推荐单位意见"), {"TTabSugg2", "MemoRecommendSugg"}},
    {QStringLiteral("照片"), {"TTabCandInfo", "IPhoto"}},
    {QStringLiteral("主要成就文档"), {"TTabWord", "BtnEdit"}},
};
const Place kAcademicianOpinionPlace{"TTabSugg2", "MemoAcadSugg"};
// No nominating academician at all: the list of them is where one is added.
const Place kNoAcademicianPlace{"TTabSugg2", "DBGrid1"};

const QString kChosen = QStringLiteral("(SELECT ID FROM temp.校验名单)");

QString qualified(const QString& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << table + QLatin1Char('.') + db::quoteIdentifier(column);
    return names.join(QStringLiteral(", "));
}

// Stored bytes count as filled whatever they hold; the check does not read them.
QString storedFlag(const QString& column)
{
    const QString name = QStringLiteral("候选人补充信息.") + column;
    return QStringLiteral("CASE WHEN typeof(%1)='blob' THEN 1 ELSE %1 END").arg(name);
}

RowsByCandidate readRows(db::Connection& connection, const QString& sql)
{
    RowsByCandidate rows;
    db::Statement statement(connection.handle(), sql);
    const int columns = statement.columnCount();
    while (statement.step()) {
        Row row;
        row.reserve(columns - 1);
        for (int i = 1; i < columns; ++i)
            row << statement.columnValue(i);
        rows[statement.columnValue(0).toLongLong()] << row;
    }
    return rows;
}

struct CheckRows
{
    RowsByCandidate basic;
    RowsByCandidate contact;
    RowsByCandidate employer;
    RowsByCandidate supplement;
    RowsByCandidate academicians;
};

CheckRows readAll(db::Connection& connection)
{
    CheckRows rows;
    rows.basic = readRows(connection,
                          QStringLiteral("SELECT 候选人.ID, %1 FROM 候选人 WHERE 候选人.ID IN %2")
                              .arg(qualified(QStringLiteral("候选人"), kBasicColumns), kChosen));
    rows.contact = readRows(connection,
                            QStringLiteral("SELECT 候选人联系信息.候选人ID, %1 FROM 候选人联系信息 "
                                           "WHERE 候选人联系信息.候选人ID IN %2 ORDER BY 候选人联系信息.ID")
                                .arg(qualified(QStringLiteral("候选人联系信息"), kContactColumns), kChosen));
    rows.employer = readRows(connection,
                             QStringLiteral("SELECT 候选人工作单位.候选人ID, %1 FROM 候选人工作单位 "
                                            "WHERE 候选人工作单位.候选人ID IN %2 ORDER BY 候选人工作单位.ID")
                                 .arg(qualified(QStringLiteral("候选人工作单位"), kEmployerColumns), kChosen));
    QStringList supplement{QStringLiteral("候选人.提名渠道ID")};
    for (const QString& column : kSupplementColumns) {
        if (column == QStringLiteral("遴选得票数"))
            supplement << QStringLiteral("候选人.遴选得票数");
        else if (column == QStringLiteral("照片") || column == QStringLiteral("主要成就文档"))
            supplement << storedFlag(column);
        else
            supplement << QStringLiteral("候选人补充信息.") + column;
    }
    rows.supplement = readRows(connection,
                               QStringLiteral("SELECT 候选人.ID, %1 FROM 候选人 LEFT JOIN 候选人补充信息 "
                                              "ON 候选人补充信息.候选人ID=候选人.ID WHERE 候选人.ID IN %2")
                                   .arg(supplement.join(QStringLiteral(", ")), kChosen));
    // Read without a join: the engine would scan the whole table once for every candidate.
    rows.academicians = readRows(connection,
                                 QStringLiteral("SELECT 候选人提名院士.候选人ID, 候选人提名院士.提名院士意见 "
                                                "FROM 候选人提名院士 WHERE 候选人提名院士.候选人ID IN %1 "
                                                "ORDER BY 候选人提名院士.ID")
                                     .arg(kChosen));
    return rows;
}

// The chosen keys in a temporary table of the connection, emptied again afterwards.
class ChosenForCheck
{
public:
    ChosenForCheck(db::Connection& connection, const QList<qint64>& ids)
        : m_connection(connection)
    {
        m_connection.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS 校验名单 (ID INTEGER PRIMARY KEY)"));
        db::Transaction transaction(m_connection);
        m_connection.execute(QStringLiteral("DELETE FROM temp.校验名单"));
        for (const qint64 id : ids)
            m_connection.execute(QStringLiteral("INSERT OR IGNORE INTO temp.校验名单 (ID) VALUES (:id)"),
                                 {{QStringLiteral("id"), id}});
        transaction.commit();
    }
    ~ChosenForCheck()
    {
        try {
            m_connection.execute(QStringLiteral("DELETE FROM temp.校验名单"));
        } catch (...) {
            // The next check empties it first.
        }
    }
    ChosenForCheck(const ChosenForCheck&) = delete;
    ChosenForCheck& operator=(const ChosenForCheck&) = delete;

private:
    db::Connection& m_connection;
};

// One candidate's lines.
class CandidateVerdict
{
public:
    CandidateVerdict(qint64 candidateId, const CompletenessCheck::LinkedLineSink& line)
        : m_candidateId(candidateId)
        , m_line(line)
    {
    }

    void setName(const QString& name) { m_name = name; }
    void check(const Row& row, const QStringList& columns, const QString& what, const Places& places)
    {
        for (int i = 0; i < columns.size(); ++i) {
            if (CompletenessCheck::isMissing(row.at(i)))
                missing(what, columns.at(i), places.value(columns.at(i)));
        }
    }
    void missing(const QString& what, const QString& column, const Place& place)
    {
        FieldLink link;
        if (place.fieldName) {
            link = {m_candidateId, QString::fromLatin1(place.tabClass), QString::fromLatin1(place.fieldName)};
        }
        m_line({QStringLiteral("信息:%1 %2 %3").arg(m_name, what, CompletenessCheck::label(column)), link});
        m_complete = false;
    }
    bool finish()
    {
        m_line({m_complete ? QStringLiteral("信息:%1 数据校验成功！").arg(m_name)
                           : QStringLiteral("信息:%1 数据校验不成功，请仔细核对！").arg(m_name),
                {}});
        return m_complete;
    }

private:
    qint64 m_candidateId;
    const CompletenessCheck::LinkedLineSink& m_line;
    QString m_name;
    bool m_complete = true;
};

bool isAcademicianChannel(const QVariant& channel)
{
    return !channel.isNull() && channel.toString().trimmed() == QLatin1String("1");
}

} // namespace

CompletenessCheck::CompletenessCheck(db::Connection& connection)
    : m_connection(connection)
{
}

bool CompletenessCheck::isMissing(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return true;
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    for (const QChar c : text) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

QString CompletenessCheck::label(const QString& column)
{
    QString label = column;
    if (column == QStringLiteral("学风道德"))
        label = QStringLiteral("学风道德声明");
    else if (column == QStringLiteral("机关干部"))
        label = QStringLiteral("党政机关任职情况");
    else if (column == QStringLiteral("军队干部"))
        label = QStringLiteral("军队任职情况");
    return label.remove(QStringLiteral("ID"));
}

QString CompletenessCheck::closingLine(bool allComplete)
{
    return allComplete
        ? QStringLiteral("数据校验成功!")
        : QStringLiteral("信息：以上数据内容不完整，请仔细核对。校验结果不影响数据导出，确认无误后可忽略此提示。");
}

bool CompletenessCheck::run(const QList<qint64>& candidateIds, const LineSink& line)
{
    return runLinked(candidateIds, [&line](const CheckLine& checked) { line(checked.text); });
}

bool CompletenessCheck::runLinked(const QList<qint64>& candidateIds, const LinkedLineSink& line)
{
    CheckRows rows;
    {
        const ChosenForCheck chosen(m_connection, candidateIds);
        rows = readAll(m_connection);
    }
    bool allComplete = true;
    for (const qint64 id : candidateIds) {
        CandidateVerdict verdict(id, line);
        for (const Row& row : rows.basic.value(id)) {
            verdict.setName(row.at(0).toString());
            verdict.check(row, kBasicColumns, QStringLiteral("未填写基本信息"), kBasicPlaces);
        }
        for (const Row& row : rows.contact.value(id))
            verdict.check(row, kContactColumns, QStringLiteral("未填写联系信息"), kContactPlaces);
        for (const Row& row : rows.employer.value(id))
            verdict.check(row, kEmployerColumns, QStringLiteral("未填写单位信息"), kEmployerPlaces);
        const QVector<Row> supplements = rows.supplement.value(id);
        for (const Row& row : supplements) {
            const QStringList& list
                = isAcademicianChannel(row.at(0)) ? kAcademicianChannelColumns : kOtherChannelColumns;
            for (const QString& column : list) {
                if (isMissing(row.at(1 + kSupplementColumns.indexOf(column))))
                    verdict.missing(QStringLiteral("未填写信息"), column, kSupplementPlaces.value(column));
            }
        }
        // As an outer join of the candidate with its nominating academicians: a candidate without
        // any has one row whose opinion is missing.
        if (!supplements.isEmpty() && isAcademicianChannel(supplements.front().at(0))) {
            const QVector<Row> academicians = rows.academicians.value(id);
            if (academicians.isEmpty())
                verdict.missing(QStringLiteral("未填写信息"), QStringLiteral("提名院士意见"), kNoAcademicianPlace);
            for (const Row& row : academicians) {
                if (isMissing(row.at(0)))
                    verdict.missing(QStringLiteral("未填写信息"), QStringLiteral("提名院士意见"),
                                    kAcademicianOpinionPlace);
            }
        }
        allComplete = verdict.finish() && allComplete;
    }
    return allComplete;
}

} // namespace exchange
