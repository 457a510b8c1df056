// The candidate list of the chosen candidates, from the delivered list templates.

#include "data/global_data.h"
#include "data/settings.h"
#include "db/connection.h"
#include "printing/candidate_list_print.h"
#include "printing/document_presenter.h"
#include "printing/ooxml_package.h"
#include "printing/xlsx_workbook.h"
#include "printing_fixtures.h"
#include "support/full_dossier.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace printing;

namespace {

// Each test gets its own working database and two temporary folders. SetUp creates TGlobalData
// over that database and sets a work folder below m_work, so printed files land where the tests
// read them back; the scripted presenter records every file that a print presents.
class CandidateListPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data = std::make_unique<data::TGlobalData>(m_database.path(), nullptr);
        // The first Folders argument becomes the work folder; the first test expects the list file
        // directly inside context().folders().workFolder().
        m_data->setEnvironment(core::Folders(m_work.path() + QStringLiteral("/QZV2009"), m_temp.path()), m_presenter);
    }

    // This setting decides which list is printed. The tests expect "1", "2" and "5" to give
    // different output file names and sixth-column contents, and "x" to make the print fail.
    void setKind(const QString& kind) { m_data->SetSetting(QStringLiteral("遴选部门类别ID"), kind); }
    testing_support::DossierFixture fixture() { return testing_support::DossierFixture(m_data->connection()); }

    // A failed print is recorded as a test failure with its error text, but the outcome is still
    // returned, so the test keeps running.
    PrintOutcome printList(const QList<qint64>& ids)
    {
        const PrintOutcome outcome = PrintCandidateList(m_data->context(), ids);
        EXPECT_TRUE(outcome.succeeded()) << outcome.errorText.toStdString();
        return outcome;
    }

    // "thick"/"thin"/"" for one side of a saved cell's border.
    static QString side(const OoxmlPackage& package, int row, int column, const char* name)
    {
        pugi::xml_document sheet;
        pugi::xml_document styles;
        printing_fixtures::loadPart(sheet, package, QStringLiteral("xl/worksheets/sheet1.xml"));
        printing_fixtures::loadPart(styles, package, QStringLiteral("xl/styles.xml"));
        // The XPath selects the cell element by its reference in the saved sheet.
        const QByteArray query = QStringLiteral("//c[@r='%1']").arg(cellReference(row, column)).toUtf8();
        // The cell's s attribute indexes cellXfs; pugixml's as_int gives 0 when the attribute or
        // node is missing, so an unstyled cell reads style 0.
        const int xf = sheet.select_node(query.constData()).node().attribute("s").as_int();
        // pugixml has no child-by-index lookup, so find_child with a counter that starts at 0
        // stops at the xf-th child; xf 3, for example, matches the fourth xf element.
        const int borderId = styles.document_element()
                                 .child("cellXfs")
                                 .find_child([&, i = 0](pugi::xml_node) mutable { return i++ == xf; })
                                 .attribute("borderId")
                                 .as_int();
        // The same counting lookup picks the borderId-th entry of the borders list.
        const pugi::xml_node border = styles.document_element().child("borders").find_child(
            [&, i = 0](pugi::xml_node) mutable { return i++ == borderId; });
        // Returns an empty string when that side has no element or no style attribute, which is
        // how a side without a line reads.
        return QString::fromUtf8(border.child(name).attribute("style").value());
    }

    testing_support::WorkingDatabase m_database;
    QTemporaryDir m_work;
    QTemporaryDir m_temp;
    ScriptedPresenter m_presenter;
    // Declared last so it is destroyed first, while the database file and the folders it uses
    // still exist.
    std::unique_ptr<data::TGlobalData> m_data;
};

} // namespace

TEST_F(CandidateListPrintTest, ChosenCandidatesInChineseOrderWithTheirComposedColumns)
{
    setKind(QStringLiteral("1"));
    testing_support::DossierFixture rows = fixture();
    // The one full dossier provides the discipline, title, division and academician columns that
    // rows 8 and 6 are checked against.
    const qint64 zhang = rows.addFullDossier(QStringLiteral("张伟"), 1);
    const qint64 an = rows.addCandidate(QStringLiteral("安然"), 1);
    const qint64 li = rows.addCandidate(QStringLiteral("李四"), 1);
    const qint64 li2 = rows.addCandidate(QStringLiteral("李四"), 1);
    // Created but not passed to the print, so the list must show exactly the four ids passed in.
    rows.addCandidate(QStringLiteral("不在名单"), 1);
    // The second candidate gets the hand-filled title with typed text, a specialty with a NULL
    // discipline, and a long academician list, which gives row 5 its typed title, "(specialty)"
    // alone in column 3, and wrapped text.
    rows.execute(
        QStringLiteral("UPDATE 候选人 SET 技术职称ID=:h, 技术职称其他='自填职称', 专业专长='断裂力学', 学科ID=NULL, "
                       "提名院士列表='芮书璞、卜雨韬、欧阳明远、李明、王芳、赵强、孙丽、周杰、吴刚、郑华、冯雪、陈晨' "
                       "WHERE ID=:id"),
        {{QStringLiteral("h"), rows.idOf(QStringLiteral("字典职称"), QStringLiteral("（手工填写）"))},
         {QStringLiteral("id"), an}});
    // The third candidate takes the full dossier's discipline with a whitespace-only specialty, so
    // its column 3 is expected to equal row 8's discipline without the parenthesised part.
    rows.execute(QStringLiteral("UPDATE 候选人 SET 学科ID=:d, 专业专长='  ' WHERE ID=:id"),
                 {{QStringLiteral("d"),
                   rows.connection.scalar(QStringLiteral("SELECT 学科ID FROM 候选人 WHERE ID=:z"),
                                          {{QStringLiteral("z"), zhang}})},
                  {QStringLiteral("id"), li}});

    // The ids go in an arbitrary order; the rows come out sorted by name, and equal names by key.
    const PrintOutcome outcome = printList({li2, zhang, an, li});
    EXPECT_EQ(outcome.outputPath, m_data->context().folders().workFolder() + QStringLiteral("提名名单院士.xlsx"));
    EXPECT_EQ(m_presenter.presented, QStringList{outcome.outputPath});
    const XlsxWorkbook list = XlsxWorkbook::fromTemplate(outcome.outputPath);
    // Data rows start at row 5, so four candidates end at row 8.
    EXPECT_EQ(list.lastRow(), 8);
    EXPECT_EQ(list.cellValue(1, 1).toString(), QStringLiteral("玄圃学苑院士候选人提名名单"))
        << "the template's titles stay";
    // 安 < 李 < 张 in pinyin; the two 李四 by key.
    EXPECT_EQ(list.cellValue(5, 1).toString(), QStringLiteral("安然"));
    EXPECT_EQ(list.cellValue(6, 1).toString(), QStringLiteral("李四"));
    EXPECT_EQ(list.cellValue(7, 1).toString(), QStringLiteral("李四"));
    EXPECT_EQ(list.cellValue(8, 1).toString(), QStringLiteral("张伟"));
    EXPECT_EQ(list.cellValue(5, 3).toString(), QStringLiteral("(断裂力学)"));
    EXPECT_EQ(list.cellValue(5, 4).toString(), QStringLiteral("自填职称"));
    const QString discipline = list.cellValue(8, 3).toString();
    EXPECT_TRUE(discipline.endsWith(QStringLiteral("(计算固体力学、结构优化设计)"))) << discipline.toStdString();
    EXPECT_EQ(list.cellValue(6, 3).toString(), discipline.left(discipline.indexOf(u'(')));
    EXPECT_EQ(list.cellValue(8, 4).toString(), QStringLiteral("教授"));
    EXPECT_EQ(list.cellValue(8, 5).toString(), QStringLiteral("数学物理学部"));
    // The full dossier's sixth column shows only the first two academician names.
    EXPECT_EQ(list.cellValue(8, 6).toString(), QStringLiteral("芮书璞、卜雨韬"));

    const OoxmlPackage package = OoxmlPackage::fromFile(outcome.outputPath);
    // A row whose text wraps is as high as its lines; one line keeps the default height.
    pugi::xml_document sheet;
    printing_fixtures::loadPart(sheet, package, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Row 5 wraps because of the long academician list, so it gets an explicit height of at least
    // 48; the single-line row 6 has no ht attribute.
    EXPECT_GE(sheet.select_node("//row[@r='5']").node().attribute("ht").as_double(), 48.0);
    EXPECT_FALSE(sheet.select_node("//row[@r='6']").node().attribute("ht"));
    // The list draws a thick frame around the data block and thin lines between rows: row 5 top is
    // thick and its bottom thin; row 8 column 6 is the corner with thick right and bottom.
    EXPECT_EQ(side(package, 5, 1, "top"), QStringLiteral("thick"));
    EXPECT_EQ(side(package, 5, 1, "bottom"), QStringLiteral("thin"));
    EXPECT_EQ(side(package, 8, 6, "right"), QStringLiteral("thick"));
    EXPECT_EQ(side(package, 8, 6, "bottom"), QStringLiteral("thick"));
}

TEST_F(CandidateListPrintTest, FileNamesFollowTheSettingAndASingleRowGetsNoInsideLines)
{
    testing_support::DossierFixture rows = fixture();
    // Created with channel 5, yet the file name and sixth column follow the kind setting in each
    // case.
    const qint64 id = rows.addFullDossier(QStringLiteral("张伟"), 5);
    struct Case
    {
        const char* kind;
        const char* file;
        const char* last;
    };
    for (const Case& c :
         {Case{"5", "提名名单特别提名小组.xlsx", "中华力学学会"}, Case{"2", "提名名单苍岳联合会.xlsx", "中华力学学会"},
          Case{"1", "提名名单院士.xlsx", "芮书璞、卜雨韬"}}) {
        setKind(QString::fromUtf8(c.kind));
        const PrintOutcome outcome = printList({id});
        EXPECT_EQ(QFileInfo(outcome.outputPath).fileName(), QString::fromUtf8(c.file));
        const XlsxWorkbook list = XlsxWorkbook::fromTemplate(outcome.outputPath);
        // A single candidate occupies only row 5.
        EXPECT_EQ(list.lastRow(), 5);
        EXPECT_EQ(list.cellValue(5, 6).toString(), QString::fromUtf8(c.last));
        const OoxmlPackage package = OoxmlPackage::fromFile(outcome.outputPath);
        // With one row, every outer side of that row is thick, bottom included, because it is both
        // the first and the last row.
        EXPECT_EQ(side(package, 5, 1, "left"), QStringLiteral("thick"));
        EXPECT_EQ(side(package, 5, 3, "bottom"), QStringLiteral("thick"));
        // The inside verticals stay as row 5 of the template has them (thin), not set by the list.
        EXPECT_EQ(side(package, 5, 3, "left"), QStringLiteral("thin"));
    }
    // A second list with the same setting replaces the first.
    rows.addCandidate(QStringLiteral("第二"), 1);
    // The second added candidate is left out of the ids, so the reprint has two rows (5 and 6);
    // the setting is still "1" from the last case.
    const qint64 second = rows.addCandidate(QStringLiteral("第三"), 1);
    const PrintOutcome again = printList({id, second});
    EXPECT_EQ(XlsxWorkbook::fromTemplate(again.outputPath).lastRow(), 6);
}

TEST_F(CandidateListPrintTest, AThousandChosenCandidatesAndAnUnreadableSetting)
{
    setKind(QStringLiteral("2"));
    testing_support::DossierFixture rows = fixture();
    QList<qint64> ids;
    // Wraps the thousand inserts in one transaction, committed before the print reads them.
    db::Transaction transaction(m_data->connection());
    for (int i = 0; i < 1000; ++i)
        ids << rows.addCandidate(QStringLiteral("候选人%1").arg(i, 4, 10, QLatin1Char('0')), 2);
    transaction.commit();
    const PrintOutcome outcome = printList(ids);
    const XlsxWorkbook list = XlsxWorkbook::fromTemplate(outcome.outputPath);
    // A thousand rows starting at row 5 end at row 1004.
    EXPECT_EQ(list.lastRow(), 1004);
    EXPECT_EQ(list.cellValue(5, 1).toString(), QStringLiteral("候选人0000"));
    EXPECT_EQ(list.cellValue(1004, 1).toString(), QStringLiteral("候选人0999"));

    setKind(QStringLiteral("x"));
    // Cleared so the check below shows that the refused print presented nothing.
    m_presenter.presented.clear();
    const PrintOutcome refused = PrintCandidateList(m_data->context(), ids);
    EXPECT_FALSE(refused.succeeded());
    // The refusal comes with no error caption.
    EXPECT_TRUE(refused.errorCaption.isEmpty());
    EXPECT_TRUE(m_presenter.presented.isEmpty());
}
