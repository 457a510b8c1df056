/*
 * Fills the Word templates of the nomination forms for one candidate from the database and hands
 * them to RunDocumentPrint. DescribeNominationPrint chooses the template, output suffix and error
 * caption from the print kind and nomination channel, and print passes a callback that sends the
 * document to the fill method for that kind. Each fill method opens its queries with :id bound to
 * the candidate, gathers placeholder replacements or bookmark texts, and writes them into the
 * document. The table rows of the personal information form come from PlaceholderRowSet
 * definitions built once, and the stored achievements document is inserted at a bookmark,
 * converted to .docx first when it is in an older format.
 */
#include "printing/nomination_forms.h"

#include "core/app_error.h"
#include "db/connection.h"
#include "db/query.h"
#include "printing/document_converter.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>

namespace printing {

namespace {

// Country name left out of places, so domestic addresses start with the province.
const QString kChina = QStringLiteral("中国");
// Number of academician slots on the cover and in the opinions form; unused opinion slots are
// deleted.
constexpr int kAcademicianSlots = 6;

// A read-only query for one fill step, open on its first record (no record: every value Null).
std::unique_ptr<db::Query> openFirst(db::Connection& connection, const QString& sql, qint64 candidateId)
{
    // The caller owns the query through the unique_ptr, and the record stays readable only while
    // it is kept.
    auto query = std::make_unique<db::Query>(&connection);
    query->setSql(sql);
    query->setParam(QStringLiteral("id"), candidateId);
    query->open();
    query->first();
    return query;
}

QString text(db::Query& query, const QString& column)
{
    return query.field(column).asString();
}

// Leading and trailing blanks and control characters removed, as a blank test needs.
QString trimBlanks(const QString& value)
{
    // Every character up to U+0020 counts as blank, so tabs, newlines and other control characters
    // go with the spaces; the ideographic space U+3000 is kept. Example: "\t x \n" gives "x".
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && value.at(start) <= QLatin1Char(' '))
        ++start;
    while (end > start && value.at(end - 1) <= QLatin1Char(' '))
        --end;
    return value.mid(start, end - start);
}

// The dictionary's name, or the hand-typed companion when the entry is "（手工填写）".
QString dictionaryText(db::Query& query, const QString& nameColumn, const QString& otherColumn)
{
    // Used for fields whose dictionary offers a hand-filled entry; any other name, empty included,
    // is printed as it is.
    const QString name = text(query, nameColumn);
    return name == kHandFilled ? text(query, otherColumn) : name;
}

// A place: the country unless it is 中国, then the rest, joined without separators.
QString placeText(const QString& country, const QStringList& rest)
{
    // Example: 中国 with 北京市 and 海淀区 gives 北京市海淀区, while 法国 with 巴黎 gives 法国巴黎; empty parts simply
    // add nothing.
    return (country == kChina ? QString() : country) + rest.join(QString());
}

QString birthDateText(db::Query& query)
{
    // An invalid value gives an empty text; otherwise the date alone in the default locale's short
    // format, the time dropped.
    const QDateTime birth = query.field(QStringLiteral("出生日期")).asDateTime();
    if (!birth.isValid())
        return {};
    return QLocale().toString(birth.date(), QLocale::ShortFormat);
}

// LEFT JOINs keep the candidate row when a dictionary ID matches nothing; the aliases are the
// column names fillCover reads.
const QString kCoverSql = QStringLiteral(
    "SELECT 候选人.*, 字典职称.名称 AS 技术职称, 字典学科.名称 AS 学科名称, 字典学部.名称 AS 拟提名学部, "
    "视图省市部委.名称 AS 遴选部门 "
    "FROM ((((候选人 LEFT JOIN 字典职称 ON 候选人.技术职称ID = 字典职称.ID) "
    "LEFT JOIN 字典学科 ON 候选人.学科ID = 字典学科.ID) "
    "LEFT JOIN 字典学部 ON 候选人.拟提名学部ID = 字典学部.ID) "
    "LEFT JOIN 视图省市部委 ON 候选人.遴选部门ID = 视图省市部委.ID) "
    "WHERE 候选人.ID=:id");

// Nominating academicians in slot order, the name under the alias 院 that fillCover passes as the
// row field.
const QString kCoverAcademiciansSql
    = QStringLiteral("SELECT 院士.姓名 AS 院 FROM 候选人提名院士, 院士 "
                     "WHERE 候选人提名院士.候选人ID=:id AND 院士.ID=候选人提名院士.提名院士ID "
                     "ORDER BY 候选人提名院士.序号, 候选人提名院士.ID");

// 字典国家 and 字典省市地区 are each joined twice under different aliases, so birthplace and native place
// get their own names.
const QString kPersonSql = QStringLiteral(
    "SELECT 候选人.*, 字典学科.名称 AS 学科名称, 字典民族.名称 AS 民族, 字典职称.名称 AS 技术职称, "
    "字典国家出生地.名称 AS 出生地国家, 字典国家籍贯.名称 AS 籍贯国家, 字典省市出生地.名称 AS 出生地省市, "
    "字典省市籍贯.名称 AS 籍贯省市, 字典提名渠道.名称 AS 提名渠道, 视图省市部委.名称 AS 遴选部门 "
    "FROM ((((((((候选人 "
    "LEFT JOIN 字典国家 AS 字典国家出生地 ON 候选人.出生地国家ID = 字典国家出生地.ID) "
    "LEFT JOIN 字典学科 ON 候选人.学科ID = 字典学科.ID) "
    "LEFT JOIN 字典国家 AS 字典国家籍贯 ON 候选人.籍贯国家ID = 字典国家籍贯.ID) "
    "LEFT JOIN 字典省市地区 AS 字典省市出生地 ON 候选人.出生地省市ID = 字典省市出生地.ID) "
    "LEFT JOIN 字典省市地区 AS 字典省市籍贯 ON 候选人.籍贯省市ID = 字典省市籍贯.ID) "
    "LEFT JOIN 字典民族 ON 候选人.民族ID = 字典民族.ID) "
    "LEFT JOIN 字典提名渠道 ON 候选人.提名渠道ID = 字典提名渠道.ID) "
    "LEFT JOIN 字典职称 ON 候选人.技术职称ID = 字典职称.ID) "
    "LEFT JOIN 视图省市部委 ON 候选人.遴选部门ID = 视图省市部委.ID "
    "WHERE 候选人.ID=:id");

// Only parties whose end date is 至今, so parties the candidate has left are not printed.
const QString kPartiesSql = QStringLiteral("SELECT 党派名称 FROM 候选人所属党派 WHERE 候选人ID=:id AND 截止日期='至今' "
                                           "ORDER BY 候选人所属党派.序号, 候选人所属党派.ID");

const QString kContactSql = QStringLiteral("SELECT * FROM 候选人联系信息 WHERE 候选人ID=:id");

// One employer record; its country, province and department names feed the address and location
// placeholders.
const QString kEmployerSql = QStringLiteral(
    "SELECT 候选人工作单位.*, 字典国家.名称 AS 单位国家, 字典省市地区.名称 AS 单位省市, 视图省市部委.名称 AS 所属部门 "
    "FROM ((候选人工作单位 LEFT JOIN 字典国家 ON 候选人工作单位.国家ID = 字典国家.ID) "
    "LEFT JOIN 字典省市地区 ON 候选人工作单位.省市ID = 字典省市地区.ID) "
    "LEFT JOIN 视图省市部委 ON 候选人工作单位.所属部门ID = 视图省市部委.ID "
    "WHERE 候选人ID=:id");

// The stored achievements document, read as bytes from column 0.
const QString kAchievementsSql = QStringLiteral("SELECT 主要成就文档 FROM 候选人补充信息 WHERE 候选人ID=:id");

const QString kEmployerReviewSql = QStringLiteral(
    "SELECT 单位附件册数, 单位附件密级, 单位审核意见, 单位审核意见条形码 FROM 候选人补充信息 WHERE 候选人ID=:id");

const QString kAcademicianOpinionsSql
    = QStringLiteral("SELECT 院士.姓名 AS 姓名, 候选人提名院士.提名院士意见 AS 意见 "
                     "FROM 候选人提名院士 LEFT JOIN 院士 ON 院士.ID = 候选人提名院士.提名院士ID "
                     "WHERE 候选人提名院士.候选人ID=:id ORDER BY 候选人提名院士.序号, 候选人提名院士.ID");

const QString kRecommendationSql
    = QStringLiteral("SELECT 推荐单位意见, 推荐单位意见条形码 FROM 候选人补充信息 WHERE 候选人ID=:id");

const QString kSelectionOpinionSql = QStringLiteral("SELECT * FROM 候选人补充信息 WHERE 候选人ID=:id");

// 投票人数 comes from the candidate's committee; the LEFT JOIN keeps the candidate row when no
// committee matches.
const QString kVotersSql
    = QStringLiteral("SELECT 遴选委员会.投票人数, 候选人.遴选得票数 FROM 候选人 "
                     "LEFT JOIN 遴选委员会 ON 候选人.遴选委员会UUID = 遴选委员会.遴选委员会UUID WHERE 候选人.ID=:id");

// Only live candidates stand on an official form.
const QString kVoteListSql = QStringLiteral(
    "SELECT 候选人.姓名, 候选人.遴选得票数 FROM 候选人 "
    "WHERE 候选人.遴选委员会UUID IN (SELECT 遴选委员会UUID FROM 候选人 WHERE ID=:id) AND 候选人.是否删除='否' "
    "ORDER BY 候选人.遴选得票数 DESC, 候选人.姓名 COLLATE PINYIN, 候选人.ID");

// Members of the candidate's committee in their own order, the title name as 职务 and the hand-typed
// title as 职务其他.
const QString kCommitteeSql = QStringLiteral(
    "SELECT 新表.姓名 AS 姓名, 新表.工作单位 AS 工作单位, 新表.职务 AS 职务, 新表.技术职称其他 AS 职务其他 "
    "FROM (SELECT 遴选委员会成员.*, 字典职称.名称 AS 职务 FROM 遴选委员会成员 "
    "LEFT JOIN 字典职称 ON 遴选委员会成员.技术职称ID = 字典职称.ID) AS 新表, 候选人 "
    "WHERE 候选人.遴选委员会UUID = 新表.遴选委员会UUID AND 候选人.ID=:id "
    "ORDER BY 新表.序号, 新表.ID");

// A text part that appears only when the column is not blank: prefix || column, else ''.
QString whenNotBlank(const QString& prefix, const QString& column)
{
    // Example: prefix "，排名：" with 排名 = 3 yields '，排名：3'; a blank or NULL column yields '', since
    // length(trim(NULL)) is NULL and the CASE falls through to ELSE.
    return QStringLiteral("CASE WHEN length(trim(%2))>0 THEN '%1'||%2 ELSE '' END").arg(prefix, column);
}

// Example: table 候选人主要学历 appends WHERE 候选人主要学历.候选人ID=:id ORDER BY 候选人主要学历.序号, 候选人主要学历.ID to the
// select.
PlaceholderRowSet rowSet(const char* prefix, int rows, QStringList fields, const QString& select, const char* table)
{
    const QString name = QString::fromUtf8(table);
    return {QString::fromUtf8(prefix), rows, std::move(fields),
            select + QStringLiteral(" WHERE %1.候选人ID=:id ORDER BY %1.序号, %1.ID").arg(name)};
}

// Each set is a placeholder prefix, a number of template rows, the fields to fill and its SQL.
// 起止年月 example: 2001.09 and 2005.07 give 2001.09-2005.07, and a missing end gives 2001.09-.
std::vector<PlaceholderRowSet> buildRowSets()
{
    const QString period = QStringLiteral("coalesce(开始年月,'')||'-'||coalesce(结束年月,'') AS 起止年月");
    // Example: award A, blank category, level 一等奖, rank 2, year 2010, no certificate or partners
    // gives A，一等奖，排名：2，2010年。
    const QString award = QStringLiteral("coalesce(奖项名称,'')||")
        + whenNotBlank(QStringLiteral("，"), QStringLiteral("获奖类别")) + QStringLiteral("||")
        + whenNotBlank(QStringLiteral("，"), QStringLiteral("获奖等级")) + QStringLiteral("||")
        + whenNotBlank(QStringLiteral("，排名："), QStringLiteral("排名"))
        + QStringLiteral("||'，'||coalesce(获奖年份,'')||'年'||")
        + whenNotBlank(QStringLiteral("，证书号码："), QStringLiteral("证书号码")) + QStringLiteral("||")
        + whenNotBlank(QStringLiteral("，主要合作者："), QStringLiteral("主要合作者")) + QStringLiteral("||'。'");
    // Example: patent P from 2015 with only 专利号 123 filled gives P，2015年，专利号：123。
    const QString patent = QStringLiteral("coalesce(名称,'')||'，'||coalesce(年份,'')||'年'||")
        + whenNotBlank(QStringLiteral("，专利类型："), QStringLiteral("专利类型")) + QStringLiteral("||")
        + whenNotBlank(QStringLiteral("，专利号："), QStringLiteral("专利号")) + QStringLiteral("||")
        + whenNotBlank(QStringLiteral("，发明（设计）人："), QStringLiteral("发明人")) + QStringLiteral("||")
        + whenNotBlank(QStringLiteral("，排名："), QStringLiteral("排名")) + QStringLiteral("||")
        + whenNotBlank(QStringLiteral("，主要合作者："), QStringLiteral("主要合作者")) + QStringLiteral("||'。'");
    // 通讯作者 adds its clause only when its trimmed value is exactly 是.
    const QString paper = QStringLiteral("coalesce(著作名称,'')||'，'||coalesce(发表年份,'')||'年'||")
        + whenNotBlank(QStringLiteral("，排名："), QStringLiteral("排名"))
        + QStringLiteral("||CASE WHEN trim(通讯作者)='是' THEN '，是通讯作者' ELSE '' END||")
        + whenNotBlank(QStringLiteral("，主要合作者："), QStringLiteral("主要合作者")) + QStringLiteral("||")
        + whenNotBlank(QStringLiteral("，发表刊物（出版社）："), QStringLiteral("发表刊物")) + QStringLiteral("||'。'");
    // Field list shared by the award, patent and paper sets.
    const QStringList records{QStringLiteral("序号"), QStringLiteral("基本信息"), QStringLiteral("作用贡献")};
    return {
        rowSet("学", 6,
               {QStringLiteral("起止年月"), QStringLiteral("学校"), QStringLiteral("专业"), QStringLiteral("学位")},
               QStringLiteral("SELECT 候选人主要学历.*, %1, 字典学位.名称 AS 学位 FROM 候选人主要学历 "
                              "LEFT JOIN 字典学位 ON 候选人主要学历.学位ID = 字典学位.ID")
                   .arg(period),
               "候选人主要学历"),
        rowSet("经", 10, {QStringLiteral("起止年月"), QStringLiteral("工作单位"), QStringLiteral("职务职称")},
               QStringLiteral("SELECT 候选人主要经历.*, %1, 候选人主要经历.单位 AS 工作单位, "
                              "coalesce(候选人主要经历.行政职务,'')||'/'||coalesce(候选人主要经历.技术职务,'')||'/'||"
                              "coalesce(CASE WHEN 字典职称.名称='（手工填写）' THEN 候选人主要经历.职称其他 "
                              "ELSE 字典职称.名称 END,'') AS 职务职称 "
                              "FROM 候选人主要经历 LEFT JOIN 字典职称 ON 候选人主要经历.职称ID = 字典职称.ID")
                   .arg(period),
               "候选人主要经历"),
        rowSet("兼", 6, {QStringLiteral("起止年月"), QStringLiteral("团体名称"), QStringLiteral("兼职职称")},
               QStringLiteral("SELECT 候选人主要兼职.*, %1, 单位名称 AS 团体名称, 职务 AS 兼职职称 FROM 候选人主要兼职")
                   .arg(period),
               "候选人主要兼职"),
        rowSet("科", 6, records,
               QStringLiteral("SELECT 候选人科技奖项.*, %1 AS 基本信息, 主要贡献 AS 作用贡献 FROM 候选人科技奖项")
                   .arg(award),
               "候选人科技奖项"),
        rowSet("专", 6, records,
               QStringLiteral("SELECT 候选人发明专利.*, %1 AS 基本信息, 主要贡献 AS 作用贡献 FROM 候选人发明专利")
                   .arg(patent),
               "候选人发明专利"),
        rowSet("论", 10, records,
               QStringLiteral("SELECT %1 AS 基本信息, 主要贡献 AS 作用贡献 FROM 候选人论文专著").arg(paper),
               "候选人论文专著"),
        rowSet("成", 5, {QStringLiteral("序号"), QStringLiteral("简介"), QStringLiteral("作用贡献")},
               QStringLiteral("SELECT 成果简介 AS 简介, 个人主要贡献 AS 作用贡献 FROM 候选人主要成果"),
               "候选人主要成果"),
    };
}

} // namespace

// Channel 1 picks the academician variant and channel 5 the special one; any other channel gets
// the third. Example: Cover with channel 5 uses the template 提名书封皮特别.
NominationPrintKind DescribeNominationPrint(NominationPrint print, qint64 channel)
{
    const auto byChannel = [channel](const char* academicians, const char* special, const char* other) {
        return QString::fromUtf8(channel == 1 ? academicians : channel == 5 ? special : other);
    };
    switch (print) {
    case NominationPrint::Cover:
        return {byChannel("提名书封皮院士", "提名书封皮特别", "提名书封皮苍岳"), QStringLiteral("的提名书封皮"),
                QStringLiteral("打印提名书封皮过程中发生错误")};
    case NominationPrint::PersonalInformation:
        return {QStringLiteral("提名书个人信息"), QStringLiteral("的提名书"),
                QStringLiteral("打印提名书过程中发生错误")};
    case NominationPrint::EmployerReview:
        return {QStringLiteral("提名书单位审核意见"), QStringLiteral("的单位审核意见"),
                QStringLiteral("打印单位审核意见过程中发生错误")};
    case NominationPrint::AcademicianOpinions:
        return {QStringLiteral("提名书院士推荐意见"), QStringLiteral("的提名意见"),
                QStringLiteral("打印院士意见过程中发生错误")};
    case NominationPrint::Recommendation:
        return {channel == 5 ? QStringLiteral("提名书部门推荐意见") : QStringLiteral("提名书学术团体推荐意见"),
                QStringLiteral("的推荐意见"), QStringLiteral("打印推荐意见过程中发生错误")};
    case NominationPrint::SelectionOpinion:
        return {channel == 5 ? QStringLiteral("提名书特别小组评审意见") : QStringLiteral("提名书苍岳遴选意见"),
                QStringLiteral("的提名意见"), QStringLiteral("打印遴选意见过程中发生错误")};
    }
    // Reached only for a value outside the enumerators; an empty kind is returned.
    return {};
}

// Channel 1 offers only academician opinions. Other channels offer the recommendation, its caption
// chosen by whether the channel is 5, and the selection opinion only when isNominatingUnit is 0.
OfferedPrints PrintsOfferedFor(qint64 channel, qint64 isNominatingUnit)
{
    OfferedPrints offered;
    if (channel == 1) {
        offered.academicianOpinions = true;
        return offered;
    }
    offered.recommendation = true;
    offered.recommendationCaption
        = channel == 5 ? QStringLiteral("打印部门（单位）推荐意见") : QStringLiteral("打印学术团体推荐意见");
    offered.selectionOpinion = isNominatingUnit == 0;
    return offered;
}

// Built on the first call; the language initialises the local static once even when first calls
// run concurrently.
const std::vector<PlaceholderRowSet>& PersonalInformationRowSets()
{
    static const std::vector<PlaceholderRowSet> sets = buildRowSets();
    return sets;
}

QString CoverName(const QString& name)
{
    const QList<uint> codePoints = name.toUcs4();
    if (codePoints.size() != 2)
        return name;
    const char32_t first = codePoints[0];
    const char32_t second = codePoints[1];
    return QString::fromUcs4(&first, 1) + QChar(0x3000) + QString::fromUcs4(&second, 1);
}

// Example: discipline X with speciality Y gives X(Y); a speciality of only blanks gives X.
QString SpecialityText(const QString& discipline, const QString& speciality)
{
    if (trimBlanks(speciality).isEmpty())
        return discipline;
    return discipline + QLatin1Char('(') + speciality + QLatin1Char(')');
}

NominationForms::NominationForms(const core::CoreContext& context, DocumentConverter* converter)
    : m_context(context)
    , m_converter(converter)
{
}

// The callback captures print and candidate by reference, so it must only run while this call is
// in progress.
PrintOutcome NominationForms::print(NominationPrint print, const PrintCandidate& candidate) const
{
    const NominationPrintKind kind = DescribeNominationPrint(print, candidate.channel);
    const DocumentPrintJob job{kind.templateName, kind.outputSuffix, kind.errorCaption,
                               [&](DocxDocument& document) { fill(print, document, candidate); }};
    return RunDocumentPrint(m_context, job, candidate.name);
}

void NominationForms::fill(NominationPrint print, DocxDocument& document, const PrintCandidate& candidate) const
{
    switch (print) {
    case NominationPrint::Cover:
        return fillCover(document, candidate);
    case NominationPrint::PersonalInformation:
        return fillPersonalInformation(document, candidate);
    case NominationPrint::EmployerReview:
        return fillEmployerReview(document, candidate);
    case NominationPrint::AcademicianOpinions:
        return fillAcademicianOpinions(document, candidate);
    case NominationPrint::Recommendation:
        return fillRecommendation(document, candidate);
    case NominationPrint::SelectionOpinion:
        return fillSelectionOpinion(document, candidate);
    }
}

// A single candidate row gives the spaced name, the title, the speciality and the division.
// Channel 1 lists up to kAcademicianSlots nominating academicians under the 候 prefix; other
// channels print the recommending unit's name instead. All replacements go in in one replaceAll.
void NominationForms::fillCover(DocxDocument& document, const PrintCandidate& candidate) const
{
    db::Connection& connection = m_context.connection();
    const auto record = openFirst(connection, kCoverSql, candidate.id);
    db::Query& q = *record;
    Replacements values{
        {QStringLiteral("$候选人$姓名$"), CoverName(text(q, QStringLiteral("姓名")))},
        {QStringLiteral("$候选人$技术职务$"),
         dictionaryText(q, QStringLiteral("技术职称"), QStringLiteral("技术职称其他"))},
        {QStringLiteral("$候选人$专业专长$"),
         SpecialityText(text(q, QStringLiteral("学科名称")), text(q, QStringLiteral("专业专长")))},
        {QStringLiteral("$候选人$拟提名学部$"), text(q, QStringLiteral("拟提名学部"))},
    };
    if (candidate.channel == 1)
        CollectPlaceholderRows(connection, values, kCoverAcademiciansSql, {{QStringLiteral("id"), candidate.id}},
                               QStringLiteral("候"), kAcademicianSlots, {QStringLiteral("院")});
    else
        values.emplace_back(QStringLiteral("$候选人$推荐部门学术团体$"), text(q, QStringLiteral("推荐单位名称")));
    document.replaceAll(values);
}

// Each query lives in its own block, so it is released before the next one opens. 接受提名 follows the
// candidate's own 提名渠道ID: 1 gives 院士, 5 gives 特别提名小组, and Null or any other ID the remaining
// default text.
void NominationForms::fillPersonalInformation(DocxDocument& document, const PrintCandidate& candidate) const
{
    db::Connection& connection = m_context.connection();
    Replacements values;
    {
        const auto record = openFirst(connection, kPersonSql, candidate.id);
        db::Query& q = *record;
        const QVariant channel = q.field(QStringLiteral("提名渠道ID")).value();
        const QString accepted = channel.isNull() ? QStringLiteral("苍岳联合会")
            : channel.toLongLong() == 1           ? QStringLiteral("院士")
            : channel.toLongLong() == 5           ? QStringLiteral("特别提名小组")
                                                  : QStringLiteral("苍岳联合会");
        values = {
            {QStringLiteral("$候$姓名$"), text(q, QStringLiteral("姓名"))},
            {QStringLiteral("$候$性别$"), text(q, QStringLiteral("性别"))},
            {QStringLiteral("$候$出生日期$"), birthDateText(q)},
            {QStringLiteral("$候$民族$"), text(q, QStringLiteral("民族"))},
            {QStringLiteral("$候$学风道德$"), text(q, QStringLiteral("学风道德"))},
            {QStringLiteral("$候$领导干部$"), QStringLiteral(" ")},
            {QStringLiteral("$候$机关干部$"), text(q, QStringLiteral("机关干部"))},
            {QStringLiteral("$候$军队干部$"), text(q, QStringLiteral("军队干部"))},
            {QStringLiteral("$候$出生地$"),
             placeText(text(q, QStringLiteral("出生地国家")),
                       {text(q, QStringLiteral("出生地省市")), text(q, QStringLiteral("出生地地区"))})},
            {QStringLiteral("$候$籍贯$"),
             placeText(text(q, QStringLiteral("籍贯国家")),
                       {text(q, QStringLiteral("籍贯省市")), text(q, QStringLiteral("籍贯地区"))})},
            {QStringLiteral("$候$证件类型$"), text(q, QStringLiteral("证件类型"))},
            {QStringLiteral("$候$证件号码$"), text(q, QStringLiteral("证件号码"))},
            {QStringLiteral("$候$专业专长$"),
             SpecialityText(text(q, QStringLiteral("学科名称")), text(q, QStringLiteral("专业专长")))},
            {QStringLiteral("$候$专业技术职务$"),
             dictionaryText(q, QStringLiteral("技术职称"), QStringLiteral("技术职称其他"))},
            {QStringLiteral("$候$接受提名$"), accepted},
            {QStringLiteral("$候$提名渠道$"), text(q, QStringLiteral("提名渠道"))},
            {QStringLiteral("$侯$玄苑提名历史$"), text(q, QStringLiteral("玄苑提名历史"))},
            {QStringLiteral("$侯$紫垣提名历史$"), text(q, QStringLiteral("紫垣提名历史"))},
        };
    }
    {
        db::Query parties(&connection);
        parties.setSql(kPartiesSql);
        parties.setParam(QStringLiteral("id"), candidate.id);
        parties.open();
        // Each current party name is followed by one space, then 中国共产党 is shortened to 中共
        // throughout; one such row gives "中共 ", and no rows give an empty text.
        QString names;
        for (parties.first(); !parties.eof(); parties.next())
            names += text(parties, QStringLiteral("党派名称")) + QLatin1Char(' ');
        names.replace(QStringLiteral("中国共产党"), QStringLiteral("中共"));
        values.emplace_back(QStringLiteral("$候$党派$"), names);
    }
    {
        // Only the first contact record is used; with none, every contact value is Null.
        const auto record = openFirst(connection, kContactSql, candidate.id);
        db::Query& q = *record;
        values.emplace_back(QStringLiteral("$候$手机$"), text(q, QStringLiteral("移动电话")));
        values.emplace_back(QStringLiteral("$候$住宅电话$"), text(q, QStringLiteral("固定电话")));
        values.emplace_back(QStringLiteral("$候$传真$"), text(q, QStringLiteral("传真")));
        values.emplace_back(QStringLiteral("$候$电子信箱$"), text(q, QStringLiteral("电子邮箱")));
    }
    {
        const auto record = openFirst(connection, kEmployerSql, candidate.id);
        db::Query& q = *record;
        // Country, province and district serve both the mailing address, which adds the street
        // address, and the location, which does not.
        const QString country = text(q, QStringLiteral("单位国家"));
        const QString province = text(q, QStringLiteral("单位省市"));
        const QString district = text(q, QStringLiteral("地区"));
        values.emplace_back(QStringLiteral("$候$工作单位$"), text(q, QStringLiteral("全称")));
        values.emplace_back(QStringLiteral("$候$单位电话$"), text(q, QStringLiteral("电话")));
        values.emplace_back(QStringLiteral("$候$行政职务$"), text(q, QStringLiteral("行政职务")));
        values.emplace_back(QStringLiteral("$候$单位所属部门$"), text(q, QStringLiteral("所属部门")));
        values.emplace_back(QStringLiteral("$候$单位通讯地址$"),
                            placeText(country, {province, district, text(q, QStringLiteral("通讯地址"))}));
        values.emplace_back(QStringLiteral("$候$单位所在地$"), placeText(country, {province, district}));
        values.emplace_back(QStringLiteral("$候$单位邮编$"), text(q, QStringLiteral("邮编")));
        values.emplace_back(QStringLiteral("$候$单位$"), text(q, QStringLiteral("电话")));
    }
    // Rows for education, experience, part-time posts, awards, patents, papers and results are
    // added after the single values, all against the same candidate id.
    for (const PlaceholderRowSet& set : PersonalInformationRowSets())
        CollectPlaceholderRows(connection, values, set.sql, {{QStringLiteral("id"), candidate.id}}, set.prefix,
                               set.rowCount, set.fields);
    // The achievements are read and converted before the document changes, so an unknown format or
    // a missing converter throws before any placeholder is replaced.
    const QByteArray achievements = achievementsDocx(candidate.id);
    document.replaceAll(values);
    // Inserted after replaceAll, so placeholder-like text inside the achievements document is left
    // as it is.
    document.insertDocumentAtBookmark(QStringLiteral("主要成就"), achievements);
}

// Empty and .docx data are returned unchanged; unknown data throws; an older format needs
// m_converter and is converted in the temporary folder.
QByteArray NominationForms::achievementsDocx(qint64 candidateId) const
{
    const auto record = openFirst(m_context.connection(), kAchievementsSql, candidateId);
    const QByteArray stored = record->field(0).value().toByteArray();
    const StoredDocumentKind kind = RecogniseDocument(stored);
    if (kind == StoredDocumentKind::Empty || kind == StoredDocumentKind::Docx)
        return stored;
    if (kind == StoredDocumentKind::Unknown)
        throw core::AppError(
            QStringLiteral("候选人的主要成就文档不是 Word 文档，无法打印。请在“主要成就”中重新编辑后保存。"));
    if (!m_converter)
        throw core::AppError(QStringLiteral("候选人的主要成就文档是旧格式（.%1），需要用 LibreOffice 转换后才能打印，"
                                            "请安装软件包 libreoffice-writer。")
                                 .arg(ExtensionOf(kind)));

    return ConvertToDocx(*m_converter, stored, kind, m_context.folders().tempFolder());
}

// A volume count of exactly "0" leaves out the classification clause; any other text, empty
// included, is followed by "，密级情况为：" and the level, e.g. 2 volumes of level L give "，密级情况为：L".
void NominationForms::fillEmployerReview(DocxDocument& document, const PrintCandidate& candidate) const
{
    const auto record = openFirst(m_context.connection(), kEmployerReviewSql, candidate.id);
    db::Query& q = *record;
    document.insertTextAfterBookmark(QStringLiteral("意见"), text(q, QStringLiteral("单位审核意见")));
    const QString volumes = text(q, QStringLiteral("单位附件册数"));
    const QString classification = volumes == QStringLiteral("0")
        ? QString()
        : QStringLiteral("，密级情况为：") + text(q, QStringLiteral("单位附件密级"));
    document.replaceAll({{QStringLiteral("$提$附件$"), volumes}, {QStringLiteral("$提$密级$"), classification}});
}

// FillBookmarkRows returns how many opinions it filled; the bookmarks 院士意见 from that number up to
// 5 are then deleted, so two opinions remove slots 2 to 5 and six or more remove none.
void NominationForms::fillAcademicianOpinions(DocxDocument& document, const PrintCandidate& candidate) const
{
    const int filled
        = FillBookmarkRows(m_context.connection(), document, kAcademicianOpinionsSql,
                           {{QStringLiteral("id"), candidate.id}}, QStringLiteral("院士"), {QStringLiteral("意见")});
    for (int slot = filled; slot < kAcademicianSlots; ++slot)
        document.deleteBookmarkRows(QStringLiteral("院士意见%1").arg(slot));
}

void NominationForms::fillRecommendation(DocxDocument& document, const PrintCandidate& candidate) const
{
    const auto record = openFirst(m_context.connection(), kRecommendationSql, candidate.id);
    document.insertTextAfterBookmark(QStringLiteral("意见"), text(*record, QStringLiteral("推荐单位意见")));
}

// The selection opinion goes in at its bookmark first; the voter count, vote list and committee
// rows are then replaced in one pass.
void NominationForms::fillSelectionOpinion(DocxDocument& document, const PrintCandidate& candidate) const
{
    db::Connection& connection = m_context.connection();
    {
        const auto record = openFirst(connection, kSelectionOpinionSql, candidate.id);
        document.insertTextAfterBookmark(QStringLiteral("意见"), text(*record, QStringLiteral("遴选部门意见")));
    }
    Replacements values;
    {
        const auto record = openFirst(connection, kVotersSql, candidate.id);
        values.emplace_back(QStringLiteral("$遴选$投票人数$"), text(*record, QStringLiteral("投票人数")));
    }
    {
        db::Query votes(&connection);
        votes.setSql(kVoteListSql);
        votes.setParam(QStringLiteral("id"), candidate.id);
        votes.open();
        QString list;
        // Each entry is name, votes in brackets and three spaces, e.g. A(12票)   B(9票)   for two
        // candidates.
        for (votes.first(); !votes.eof(); votes.next())
            list += text(votes, QStringLiteral("姓名")) + QLatin1Char('(') + text(votes, QStringLiteral("遴选得票数"))
                + QStringLiteral("票)   ");
        values.emplace_back(QStringLiteral("$遴选$得票数$"), list);
    }
    // The serial numbers are filled too, so that only the rows with a member carry a number.
    CollectPlaceholderRows(
        connection, values, kCommitteeSql, {{QStringLiteral("id"), candidate.id}}, QStringLiteral("遴选"), 20,
        {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("职务"), QStringLiteral("工作单位")});
    document.replaceAll(values);
}

} // namespace printing
