// The delivered discipline dictionary against the GB/T 13745-2009 list it is made from.
#include "data/csv_reader.h"
#include "data/global_data.h"
#include "db/query.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>

#include <stdexcept>

namespace {

struct Discipline
{
    QString name;
    QString parentCode;

    bool operator==(const Discipline&) const = default;
};

using Disciplines = QMap<QString, Discipline>;

std::vector<QStringList> readCsv(const QString& fileName)
{
    QFile file(QDir(testing_support::referenceDir()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    std::vector<QStringList> rows = data::parseCsv(QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r')));
    rows.erase(rows.begin()); // header
    return rows;
}

// The first-level disciplines of the natural sciences, engineering, agriculture and medicine.
bool nominatedIn(const QString& code)
{
    const int first = code.left(3).toInt();
    return first >= 110 && first <= 630;
}

// The standard's list (编码, 名称, 原始文本) with the reviewed corrections (编码, 处理, 值, 说明).
Disciplines expectedDisciplines()
{
    QHash<QString, QHash<QString, QString>> corrections;
    for (const QStringList& c : readCsv(QStringLiteral("source/gbt13745-2009-corrections.csv")))
        corrections[c.at(0)][c.at(1)] = c.at(2);

    Disciplines expected;
    for (const QStringList& row : readCsv(QStringLiteral("source/gbt13745-2009.csv"))) {
        const QString code = row.at(0);
        const QHash<QString, QString> fix = corrections.value(code);
        if (!nominatedIn(code) || fix.contains(QStringLiteral("略去")))
            continue;
        const QString parent
            = fix.value(QStringLiteral("上级"), code.length() > 3 ? code.left(code.length() - 2) : QString());
        expected.insert(code, {fix.value(QStringLiteral("名称"), row.at(1)), parent});
    }
    return expected;
}

Disciplines deliveredDisciplines(db::Connection& connection)
{
    db::Query query(&connection);
    query.setSql(
        QStringLiteral("SELECT d.编码, d.名称, p.编码 FROM 字典学科 d LEFT JOIN 字典学科 p ON p.ID = d.父学科ID"));
    query.open();
    Disciplines delivered;
    for (query.first(); !query.eof(); query.next())
        delivered.insert(query.field(0).asString(), {query.field(1).asString(), query.field(2).asString()});
    return delivered;
}

TEST(DisciplineDictionary, HoldsEveryNominatedDisciplineOfTheStandardWithItsCodeNameAndParent)
{
    testing_support::WorkingDatabase database;
    data::TGlobalData data(database.path(), nullptr);
    const Disciplines expected = expectedDisciplines();
    const Disciplines delivered = deliveredDisciplines(data.connection());

    ASSERT_GT(expected.size(), 2000) << "the standard's list was not read";
    QStringList differences;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!delivered.contains(it.key()))
            differences << it.key() + QStringLiteral(" missing");
        else if (delivered.value(it.key()) != it.value())
            differences << QStringLiteral("%1 is %2 under %3, the standard has %4 under %5")
                               .arg(it.key(), delivered.value(it.key()).name, delivered.value(it.key()).parentCode,
                                    it.value().name, it.value().parentCode);
    }
    for (auto it = delivered.cbegin(); it != delivered.cend(); ++it)
        if (!expected.contains(it.key()))
            differences << it.key() + QStringLiteral(" is not a nominated discipline of the standard");
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences, first: "
                                       << qPrintable(differences.mid(0, 10).join(QStringLiteral("; ")));
}

} // namespace
