// The completeness check's lines.

#include "exchange/completeness_check.h"

#include "data/global_data.h"
#include "db/connection.h"
#include "support/full_dossier.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own working database, a global-data object opened on that database's path,
// and a dossier fixture on that object's connection. Members are built in declaration order, so
// m_database must come before m_data and m_data before m_fixture, since each uses the one before
// it.
class ValidationTest : public ::testing::Test
{
protected:
    // A dossier with every checked value filled.
    qint64 completeDossier(const QString& name, qint64 channel)
    {
        // addFullDossier returns the new candidate's id. The updates below fill the contact,
        // work-unit and supplementary values, so the dossier passes the check (as the first test
        // shows), and each test can then clear just the values it wants reported.
        const qint64 id = m_fixture.addFullDossier(name, channel);
        m_fixture.execute(
            QStringLiteral("UPDATE 候选人联系信息 SET 通讯地址='仁爱路99号', 邮政编码='215123' WHERE 候选人ID=:id"),
            {{"id", id}});
        m_fixture.execute(
            QStringLiteral("UPDATE 候选人工作单位 SET 单位性质ID=1, 产业性质ID=1, 部门类别ID=1 WHERE 候选人ID=:id"),
            {{"id", id}});
        m_fixture.execute(QStringLiteral("UPDATE 候选人补充信息 SET 照片=x'424D' WHERE 候选人ID=:id"), {{"id", id}});
        return id;
    }
    // Builds "UPDATE table SET assignment WHERE key=:id". The 候选人 table is keyed by ID and the
    // child tables by 候选人ID. The assignment is spliced into the SQL text rather than bound, so it
    // can set several columns or literal blobs. For example, set("电子邮箱=NULL", id, "候选人联系信息") runs
    // "UPDATE 候选人联系信息 SET 电子邮箱=NULL WHERE 候选人ID=:id".
    void set(const QString& assignment, qint64 id, const QString& table = QStringLiteral("候选人"))
    {
        const QString key = table == QStringLiteral("候选人") ? QStringLiteral("ID") : QStringLiteral("候选人ID");
        m_fixture.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3=:id").arg(table, assignment, key), {{"id", id}});
    }
    // Collects, in order, every line the check passes to its callback, and hands run's boolean
    // result back through complete when a pointer is given.
    QStringList run(const QList<qint64>& ids, bool* complete = nullptr)
    {
        QStringList lines;
        const bool result
            = exchange::CompletenessCheck(m_data.connection()).run(ids, [&](const QString& line) { lines << line; });
        if (complete)
            *complete = result;
        return lines;
    }

    testing_support::WorkingDatabase m_database;
    data::TGlobalData m_data{m_database.path(), nullptr};
    testing_support::DossierFixture m_fixture{m_data.connection()};
};

// A vote count of 0, an ideographic space and an empty blob all count as filled, so the dossier
// gets only the single success line.
TEST_F(ValidationTest, ACompleteDossierPassesWithWhatCountsAsFilled)
{
    const qint64 id = completeDossier(QStringLiteral("欧阳明远"), 5);
    set(QStringLiteral("遴选得票数=0, 军队干部='\u3000'"), id);
    set(QStringLiteral("主要成就文档=x''"), id, QStringLiteral("候选人补充信息"));
    bool complete = false;
    EXPECT_EQ(run({id}, &complete), QStringList{QStringLiteral("信息:欧阳明远 数据校验成功！")});
    EXPECT_TRUE(complete);
    EXPECT_EQ(exchange::CompletenessCheck::closingLine(true), QStringLiteral("数据校验成功!"));
}

TEST_F(ValidationTest, MissingItemsAreListedWithTheirLabels)
{
    // NULL, a string of spaces, tabs and line breaks, an empty string, and a control character
    // followed by a space all count as missing. The expected lines show the report order: basic,
    // contact, work-unit and supplementary items, then the failure line.
    const qint64 id = completeDossier(QStringLiteral("欧阳明远"), 5);
    set(QStringLiteral("民族ID=NULL, 学风道德=' \t\r\n', 机关干部=''"), id);
    set(QStringLiteral("电子邮箱=NULL"), id, QStringLiteral("候选人联系信息"));
    set(QStringLiteral("遴选部门意见='\x01 '"), id, QStringLiteral("候选人补充信息"));
    // This second work-unit row has only 全称 filled, so nine unit labels are reported. The first
    // row is complete, which shows that every work-unit row is checked, not only the first.
    m_fixture.execute(QStringLiteral("INSERT INTO 候选人工作单位 (候选人ID, 全称) VALUES (:id, '第二单位')"),
                      {{"id", id}});
    bool complete = true;
    const QStringList lines = run({id}, &complete);
    const QString p = QStringLiteral("信息:欧阳明远 ");
    QStringList expected{p + "未填写基本信息 民族", p + "未填写基本信息 学风道德声明",
                         p + "未填写基本信息 党政机关任职情况", p + "未填写联系信息 电子邮箱"};
    for (const char* label :
         {"国家", "省市", "通讯地址", "邮编", "电话", "单位性质", "产业性质", "部门类别", "所属部门"})
        expected << p + "未填写单位信息 " + QString::fromUtf8(label);
    expected << p + "未填写信息 遴选部门意见" << p + "数据校验不成功，请仔细核对！";
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(complete);
}

TEST_F(ValidationTest, MissingRowsByChannel)
{
    // Channel 1 without nominating academicians and without supplementary information; no contact row.
    const qint64 academicians = completeDossier(QStringLiteral("甲"), 1);
    // With no nominating-academician rows, channel 1 reports 提名院士意见 once. A missing contact row
    // produces no contact lines at all, while a missing supplementary row reports each of its
    // items.
    m_fixture.execute(QStringLiteral("DELETE FROM 候选人提名院士 WHERE 候选人ID=:id"), {{"id", academicians}});
    m_fixture.execute(QStringLiteral("DELETE FROM 候选人补充信息 WHERE 候选人ID=:id"), {{"id", academicians}});
    m_fixture.execute(QStringLiteral("DELETE FROM 候选人联系信息 WHERE 候选人ID=:id"), {{"id", academicians}});
    // Channel 5 without supplementary information and without votes.
    const qint64 other = completeDossier(QStringLiteral("乙"), 5);
    m_fixture.execute(QStringLiteral("DELETE FROM 候选人补充信息 WHERE 候选人ID=:id"), {{"id", other}});
    set(QStringLiteral("遴选得票数=NULL"), other);
    const qint64 fine = completeDossier(QStringLiteral("丙"), 5);

    bool complete = true;
    // 999999 has no candidate and still gets a success line with an empty name. Channel 5 (乙)
    // reports 推荐单位意见, 遴选部门意见 and 遴选得票数 but not 提名院士意见; channel 1 (甲) reports the reverse.
    const QStringList lines = run({academicians, 999999, other, fine}, &complete);
    QStringList expected;
    for (const char* label : {"单位附件册数", "单位附件密级", "单位审核意见", "照片", "主要成就文档", "提名院士意见"})
        expected << QStringLiteral("信息:甲 未填写信息 ") + QString::fromUtf8(label);
    expected << QStringLiteral("信息:甲 数据校验不成功，请仔细核对！");
    // A key without a candidate names nobody rather than the candidate before it.
    expected << QStringLiteral("信息: 数据校验成功！");
    for (const char* label : {"单位附件册数", "单位附件密级", "单位审核意见", "推荐单位意见", "照片", "主要成就文档",
                              "遴选部门意见", "遴选得票数"})
        expected << QStringLiteral("信息:乙 未填写信息 ") + QString::fromUtf8(label);
    expected << QStringLiteral("信息:乙 数据校验不成功，请仔细核对！") << QStringLiteral("信息:丙 数据校验成功！");
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(complete);
    // closingLine(false) is a separate summary and does not repeat the per-candidate failure text.
    EXPECT_EQ(exchange::CompletenessCheck::closingLine(false),
              QStringLiteral("信息：以上数据内容不完整，请仔细核对。校验结果不影响数据导出，确认无误后可忽略此提示。"));
}

TEST_F(ValidationTest, ChannelOneChecksEveryNominatingAcademician)
{
    const qint64 id = completeDossier(QStringLiteral("甲"), 1);
    // Rows 2 and 5 lose their opinion, which gives two identical lines, one per row. The lines
    // carry no row number.
    m_fixture.execute(
        QStringLiteral("UPDATE 候选人提名院士 SET 提名院士意见=NULL WHERE 序号 IN (2, 5) AND 候选人ID=:id"),
        {{"id", id}});
    EXPECT_EQ(run({id}),
              (QStringList{QStringLiteral("信息:甲 未填写信息 提名院士意见"),
                           QStringLiteral("信息:甲 未填写信息 提名院士意见"),
                           QStringLiteral("信息:甲 数据校验不成功，请仔细核对！")}));
}

} // namespace
