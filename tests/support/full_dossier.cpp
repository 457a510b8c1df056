#include "support/full_dossier.h"

#include "db/connection.h"
#include "printing/docx_document.h"

#include <QDate>
#include <QUuid>
#include <QVariantMap>

namespace testing_support {

namespace {

QString uuid()
{
    return QUuid::createUuid().toString().toUpper();
}

// INSERT INTO table (columns…) VALUES (:c0, :c1, …) with the map's values.
void insertRow(db::Connection& connection, const QString& table, const QVariantMap& row)
{
    QStringList columns;
    QStringList names;
    db::Params params;
    int i = 0;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it, ++i) {
        columns << it.key();
        names << QStringLiteral(":c%1").arg(i);
        params.insert(QStringLiteral("c%1").arg(i), it.value());
    }
    connection.execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), names.join(u',')), params);
}

} // namespace

DossierFixture::DossierFixture(db::Connection& connection)
    : connection(connection)
{
}

void DossierFixture::execute(const QString& sql, const QVariantMap& values) const
{
    connection.execute(sql, values);
}

qint64 DossierFixture::idOf(const QString& table, const QString& name) const
{
    const QString column = table == QStringLiteral("院士") ? QStringLiteral("姓名") : QStringLiteral("名称");
    return connection
        .scalar(QStringLiteral("SELECT ID FROM %1 WHERE %2=:n").arg(table, column), {{QStringLiteral("n"), name}})
        .toLongLong();
}

QString DossierFixture::opinionText(int length)
{
    static const QString sentence
        = QStringLiteral("该同志长期从事计算力学与工程结构安全研究，学风严谨，成果突出，在国内外学术界有重要影响，");
    QString text;
    int paragraph = 0;
    while (text.size() < length) {
        const int room = length - static_cast<int>(text.size());
        const QString next = sentence.left(std::min<int>(room, static_cast<int>(sentence.size())));
        text += next;
        paragraph += static_cast<int>(next.size());
        if (paragraph >= 200 && text.size() < length) {
            text[text.size() - 1] = QChar(u'。');
            text += QLatin1Char('\n');
            paragraph = 0;
        }
    }
    if (!text.isEmpty())
        text[text.size() - 1] = QChar(u'。');
    return text;
}

qint64 DossierFixture::addCandidate(const QString& name, qint64 channel, const QString& committeeUuid)
{
    QVariantMap row{{QStringLiteral("姓名"), name},
                    {QStringLiteral("性别"), QStringLiteral("男")},
                    {QStringLiteral("证件类型"), QStringLiteral("身份证")},
                    {QStringLiteral("证件号码"), uuid().mid(1, 18)},
                    {QStringLiteral("拟提名学部ID"), 1},
                    {QStringLiteral("是否删除"), QStringLiteral("否")},
                    {QStringLiteral("增选年度"), QStringLiteral("2017")},
                    {QStringLiteral("提名渠道ID"), channel},
                    {QStringLiteral("候选人UUID"), uuid()}};
    if (!committeeUuid.isEmpty())
        row.insert(QStringLiteral("遴选委员会UUID"), committeeUuid);
    insertRow(connection, QStringLiteral("候选人"), row);
    return connection.lastInsertId();
}

qint64 DossierFixture::addListCandidate(int index)
{
    const qint64 id = addCandidate(QStringLiteral("候选人%1").arg(index, 4, 10, QLatin1Char('0')), 1);
    execute(QStringLiteral(
                "UPDATE 候选人 SET 学科ID=(SELECT min(ID) FROM 字典学科 WHERE 级别=1), 专业专长=:s, 技术职称ID=1, "
                "提名院士列表=:a WHERE ID=:id"),
            {{QStringLiteral("s"), QStringLiteral("计算固体力学%1").arg(index % 17)},
             {QStringLiteral("a"), QStringLiteral("芮书璞、卜雨韬、欧阳明远、李明、王芳、赵强")},
             {QStringLiteral("id"), id}});
    return id;
}

void DossierFixture::setOpinions(qint64 candidateId, int length)
{
    const QString text = opinionText(length);
    execute(QStringLiteral(
                "UPDATE 候选人补充信息 SET 单位审核意见=:t, 推荐单位意见=:t, 遴选部门意见=:t WHERE 候选人ID=:id"),
            {{QStringLiteral("t"), text}, {QStringLiteral("id"), candidateId}});
    execute(QStringLiteral("UPDATE 候选人提名院士 SET 提名院士意见=:t WHERE 候选人ID=:id"),
            {{QStringLiteral("t"), text}, {QStringLiteral("id"), candidateId}});
}

qint64 DossierFixture::addFullDossier(const QString& name, qint64 channel, int opinionLength)
{
    db::Transaction transaction(connection);
    const QString committee = uuid();
    insertRow(connection, QStringLiteral("遴选委员会"),
              {{QStringLiteral("增选年度"), QStringLiteral("2017")},
               {QStringLiteral("名称"), QStringLiteral("第一组")},
               {QStringLiteral("投票人数"), 19},
               {QStringLiteral("序号"), 1},
               {QStringLiteral("遴选委员会UUID"), committee}});
    const qint64 committeeId = connection.lastInsertId();
    const qint64 china = idOf(QStringLiteral("字典国家"), QStringLiteral("中国"));
    const qint64 professor = idOf(QStringLiteral("字典职称"), QStringLiteral("教授"));
    const qint64 handFilled = idOf(QStringLiteral("字典职称"), QStringLiteral("（手工填写）"));
    const qint64 jiangsu = idOf(QStringLiteral("字典省市地区"), QStringLiteral("江苏省"));
    const qint64 zhejiang = idOf(QStringLiteral("字典省市地区"), QStringLiteral("浙江省"));
    const qint64 discipline
        = connection.scalar(QStringLiteral("SELECT min(ID) FROM 字典学科 WHERE 级别=1")).toLongLong();

    const qint64 id = addCandidate(name, channel, committee);
    const QString candidateUuid
        = connection.scalar(QStringLiteral("SELECT 候选人UUID FROM 候选人 WHERE ID=:id"), {{QStringLiteral("id"), id}})
              .toString();
    execute(
        QStringLiteral(
            "UPDATE 候选人 SET 出生日期=:birth, 民族ID=:nation, 学风道德=:ethics, 领导干部='曾任东吴市科技局局长', "
            "机关干部=:posts, "
            "军队干部='无', 出生地国家ID=:china, 出生地省市ID=:jiangsu, 出生地地区='苏州市吴中区', "
            "籍贯国家ID=:china, 籍贯省市ID=:zhejiang, 籍贯地区='绍兴市', 学科ID=:discipline, "
            "专业专长='计算固体力学、结构优化设计', 技术职称ID=:title, 玄苑提名历史='2013,2015', 紫垣提名历史='2011', "
            "推荐单位名称='中华力学学会', 提名院士列表=:academicians, 遴选得票数=15, 遴选部门ID=2 WHERE ID=:id"),
        {{QStringLiteral("birth"), QStringLiteral("1962-03-15 00:00:00.000")},
         {QStringLiteral("nation"), idOf(QStringLiteral("字典民族"), QStringLiteral("汉族"))},
         {QStringLiteral("ethics"), QStringLiteral("本人恪守学术道德规范，无任何违反科学道德和学术不端的行为。")},
         {QStringLiteral("posts"), QStringLiteral("江苏省政协委员（2013-2018）")},
         {QStringLiteral("china"), china},
         {QStringLiteral("jiangsu"), jiangsu},
         {QStringLiteral("zhejiang"), zhejiang},
         {QStringLiteral("discipline"), discipline},
         {QStringLiteral("title"), professor},
         {QStringLiteral("academicians"), QStringLiteral("芮书璞、卜雨韬")},
         {QStringLiteral("id"), id}});

    const QVariantMap owner{{QStringLiteral("候选人ID"), id},
                            {QStringLiteral("候选人UUID"), candidateUuid},
                            {QStringLiteral("增选年度"), QStringLiteral("2017")}};
    auto withOwner = [&](QVariantMap row) {
        row.insert(owner);
        return row;
    };
    insertRow(connection, QStringLiteral("候选人联系信息"),
              withOwner({{QStringLiteral("移动电话"), QStringLiteral("13901234567")},
                         {QStringLiteral("固定电话"), QStringLiteral("0512-66881234")},
                         {QStringLiteral("传真"), QStringLiteral("0512-66885678")},
                         {QStringLiteral("电子邮箱"), QStringLiteral("ouyang@dongwu-tech.edu.cn")}}));
    insertRow(connection, QStringLiteral("候选人工作单位"),
              withOwner({{QStringLiteral("全称"), QStringLiteral("东吴理工大学航空航天学院")},
                         {QStringLiteral("电话"), QStringLiteral("0512-66880000")},
                         {QStringLiteral("行政职务"), QStringLiteral("院长")},
                         {QStringLiteral("所属部门ID"), 2},
                         {QStringLiteral("国家ID"), china},
                         {QStringLiteral("省市ID"), jiangsu},
                         {QStringLiteral("地区"), QStringLiteral("苏州市")},
                         {QStringLiteral("通讯地址"), QStringLiteral("工业园区仁爱路99号")},
                         {QStringLiteral("邮编"), QStringLiteral("215123")}}));
    insertRow(connection, QStringLiteral("候选人所属党派"),
              withOwner({{QStringLiteral("序号"), 1},
                         {QStringLiteral("党派名称"), QStringLiteral("中国共产党")},
                         {QStringLiteral("截止日期"), QStringLiteral("至今")}}));
    insertRow(connection, QStringLiteral("候选人所属党派"),
              withOwner({{QStringLiteral("序号"), 2},
                         {QStringLiteral("党派名称"), QStringLiteral("九三学社")},
                         {QStringLiteral("截止日期"), QStringLiteral("2001.5")}}));
    const qint64 doctor = idOf(QStringLiteral("字典学位"), QStringLiteral("博士"));
    for (int i = 0; i < 6; ++i)
        insertRow(connection, QStringLiteral("候选人主要学历"),
                  withOwner({{QStringLiteral("序号"), i + 1},
                             {QStringLiteral("开始年月"), QStringLiteral("%1.9").arg(1978 + 4 * i)},
                             {QStringLiteral("结束年月"), QStringLiteral("%1.7").arg(1982 + 4 * i)},
                             {QStringLiteral("学校"), QStringLiteral("清源大学（第%1段）").arg(i + 1)},
                             {QStringLiteral("专业"), QStringLiteral("工程力学")},
                             {QStringLiteral("学位ID"), doctor}}));
    for (int i = 0; i < 10; ++i)
        insertRow(connection, QStringLiteral("候选人主要经历"),
                  withOwner({{QStringLiteral("序号"), i + 1},
                             {QStringLiteral("开始年月"), QStringLiteral("%1.3").arg(1990 + 3 * i)},
                             {QStringLiteral("结束年月"),
                              i == 9 ? QStringLiteral("至今") : QStringLiteral("%1.2").arg(1993 + 3 * i)},
                             {QStringLiteral("单位"), QStringLiteral("东吴理工大学力学系（第%1段）").arg(i + 1)},
                             {QStringLiteral("行政职务"), QStringLiteral("系主任")},
                             {QStringLiteral("技术职务"), QStringLiteral("教授")},
                             {QStringLiteral("职称ID"), i % 2 ? professor : handFilled},
                             {QStringLiteral("职称其他"), QStringLiteral("首席科学家")}}));
    for (int i = 0; i < 6; ++i)
        insertRow(connection, QStringLiteral("候选人主要兼职"),
                  withOwner({{QStringLiteral("序号"), i + 1},
                             {QStringLiteral("开始年月"), QStringLiteral("2010.1")},
                             {QStringLiteral("结束年月"), QStringLiteral("至今")},
                             {QStringLiteral("单位名称"), QStringLiteral("中华力学学会（第%1项）").arg(i + 1)},
                             {QStringLiteral("职务"), QStringLiteral("常务理事")}}));
    const QString contribution = QStringLiteral(
        "提出了多尺度耦合计算的新方法，解决了工程结构长期服役性能预测的关键难题，主持完成全部理论工作。");
    for (int i = 0; i < 6; ++i) {
        insertRow(connection, QStringLiteral("候选人科技奖项"),
                  withOwner({{QStringLiteral("序号"), i + 1},
                             {QStringLiteral("奖项名称"),
                              QStringLiteral("复杂工程结构多尺度计算理论与方法（%1）").arg(i + 1)},
                             {QStringLiteral("获奖类别"), QStringLiteral("国家自然科学奖")},
                             {QStringLiteral("获奖等级"), QStringLiteral("二等奖")},
                             {QStringLiteral("排名"), QStringLiteral("1")},
                             {QStringLiteral("获奖年份"), QStringLiteral("2015")},
                             {QStringLiteral("证书号码"), QStringLiteral("2015-Z-103-2-01-R01")},
                             {QStringLiteral("主要合作者"), QStringLiteral("李明、王芳、赵强")},
                             {QStringLiteral("主要贡献"), contribution}}));
        insertRow(
            connection, QStringLiteral("候选人发明专利"),
            withOwner({{QStringLiteral("序号"), i + 1},
                       {QStringLiteral("名称"), QStringLiteral("一种结构健康监测的多尺度计算方法（%1）").arg(i + 1)},
                       {QStringLiteral("年份"), QStringLiteral("2012")},
                       {QStringLiteral("专利类型"), QStringLiteral("发明专利")},
                       {QStringLiteral("专利号"), QStringLiteral("ZL201210012345.6")},
                       {QStringLiteral("发明人"), QStringLiteral("欧阳明远、李明")},
                       {QStringLiteral("排名"), QStringLiteral("1")},
                       {QStringLiteral("主要合作者"), QStringLiteral("李明")},
                       {QStringLiteral("主要贡献"), contribution}}));
    }
    for (int i = 0; i < 10; ++i)
        insertRow(
            connection, QStringLiteral("候选人论文专著"),
            withOwner({{QStringLiteral("序号"), i + 1},
                       {QStringLiteral("著作名称"),
                        QStringLiteral("Multiscale analysis of engineering structures, part %1").arg(i + 1)},
                       {QStringLiteral("发表年份"), QStringLiteral("2008")},
                       {QStringLiteral("排名"), QStringLiteral("1")},
                       {QStringLiteral("通讯作者"), QStringLiteral("是")},
                       {QStringLiteral("主要合作者"), QStringLiteral("Li M, Wang F")},
                       {QStringLiteral("发表刊物"), QStringLiteral("Journal of the Mechanics and Physics of Solids")},
                       {QStringLiteral("主要贡献"), contribution}}));
    for (int i = 0; i < 5; ++i)
        insertRow(connection, QStringLiteral("候选人主要成果"),
                  withOwner({{QStringLiteral("序号"), i + 1},
                             {QStringLiteral("成果简介"),
                              QStringLiteral("建立了复杂工程结构多尺度分析的理论框架（%1）。").arg(i + 1)},
                             {QStringLiteral("个人主要贡献"), contribution}}));
    for (int i = 0; i < 6; ++i)
        insertRow(connection, QStringLiteral("候选人提名院士"),
                  withOwner({{QStringLiteral("序号"), i + 1}, {QStringLiteral("提名院士ID"), i + 1}}));

    const QByteArray achievementsTemplate
        = connection.scalar(QStringLiteral("SELECT 内容 FROM 打印模板 WHERE 名称='提名书主要成就'")).toByteArray();
    QByteArray achievements;
    if (!achievementsTemplate.isEmpty()) {
        printing::DocxDocument document = printing::DocxDocument::fromBytes(achievementsTemplate);
        document.replaceAll(
            QStringLiteral("正文。"),
            QStringLiteral("候选人长期从事计算力学研究，建立了复杂结构多尺度分析的理论框架，成果应用于大型工程。"));
        achievements = document.toBytes();
    }
    insertRow(connection, QStringLiteral("候选人补充信息"),
              withOwner({{QStringLiteral("单位附件册数"), QStringLiteral("2")},
                         {QStringLiteral("单位附件密级"), QStringLiteral("不涉密")},
                         {QStringLiteral("主要成就文档"), achievements}}));
    setOpinions(id, opinionLength);

    for (int i = 0; i < 20; ++i)
        insertRow(connection, QStringLiteral("遴选委员会成员"),
                  {{QStringLiteral("增选年度"), QStringLiteral("2017")},
                   {QStringLiteral("遴选委员会ID"), committeeId},
                   {QStringLiteral("遴选委员会UUID"), committee},
                   {QStringLiteral("序号"), 20 - i},
                   {QStringLiteral("姓名"), QStringLiteral("委员%1").arg(20 - i)},
                   {QStringLiteral("工作单位"), QStringLiteral("苍岳联合会第%1单位").arg(20 - i)},
                   {QStringLiteral("技术职称ID"), i % 3 ? professor : handFilled},
                   {QStringLiteral("技术职称其他"), QStringLiteral("首席专家")}});
    const qint64 second = addCandidate(QStringLiteral("卜同组"), channel, committee);
    const qint64 third = addCandidate(QStringLiteral("安同组"), channel, committee);
    const qint64 deleted = addCandidate(QStringLiteral("已删除同组"), channel, committee);
    execute(QStringLiteral("UPDATE 候选人 SET 遴选得票数=12 WHERE ID=:a OR ID=:b"),
            {{QStringLiteral("a"), second}, {QStringLiteral("b"), third}});
    execute(QStringLiteral("UPDATE 候选人 SET 遴选得票数=18, 是否删除='是' WHERE ID=:id"),
            {{QStringLiteral("id"), deleted}});
    transaction.commit();
    return id;
}

} // namespace testing_support
