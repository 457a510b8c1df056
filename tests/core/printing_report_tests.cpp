/*
 * Tests the printing report library against a working database. It covers the template store,
 * numbered output file names, file-safe candidate names, filling placeholder and bookmark rows
 * from queries, the whole print sequence with its presenter, and the Excel candidate list. The
 * PrintingDatabaseTest fixture wires a TGlobalData to private work and temporary folders and a
 * ScriptedPresenter. Tests can therefore check which paths were presented and that no temporary
 * template copy is left behind. Output base names carry a per-test random part so numbered file
 * names in the shared work folder do not collide.
 */
#include "printing_fixtures.h"

#include "core/app_error.h"
#include "core/lib.h"
#include "data/global_data.h"
#include "printing/document_presenter.h"
#include "printing/report_lib.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

using namespace printing;
using namespace printing_fixtures;

namespace {

// A working database with the data module on it, a private temporary folder, and base names of
// output documents that no other test uses (their files are removed afterwards).
class PrintingDatabaseTest : public ::testing::Test
{
protected:
    // Temporary files go to m_temp, which is what temporaryFiles() lists. Each test gets an empty
    // 测试学历 table with one column, 学位其他, beyond the three field names in kEducationFields.
    void SetUp() override
    {
        m_data = std::make_unique<data::TGlobalData>(m_database.path(), nullptr);
        m_data->setEnvironment(core::Folders(m_work.path() + QStringLiteral("/QZV2009"), m_temp.path()), m_presenter);
        connection().execute(
            QStringLiteral("CREATE TABLE 测试学历 (序号 INTEGER, 学校 TEXT, 学位 TEXT, 学位其他 TEXT)"));
    }

    db::Connection& connection() { return m_data->connection(); }
    const core::CoreContext& context() const { return m_data->context(); }
    // Output paths are built as workFolder() + base name, so the folder string ends with a
    // separator.
    QString workFolder() const { return context().folders().workFolder(); }

    // Puts a test template in place of the delivered one of that name.
    void addTemplate(const QString& name, const QByteArray& content)
    {
        // Deleting first replaces a delivered template of the same name. Name and content are
        // bound values.
        connection().execute(QStringLiteral("DELETE FROM 打印模板 WHERE 名称=:name"), {{QStringLiteral("name"), name}});
        connection().execute(QStringLiteral("INSERT INTO 打印模板 (名称, 内容) VALUES (:name, :content)"),
                             {{QStringLiteral("name"), name}, {QStringLiteral("content"), content}});
    }
    // The fourth column defaults to an invalid QVariant, which stores NULL.
    void addEducation(int order, const QVariant& school, const QVariant& degree, const QVariant& other = {})
    {
        connection().execute(QStringLiteral("INSERT INTO 测试学历 VALUES (:o, :s, :d, :x)"),
                             {{QStringLiteral("o"), order},
                              {QStringLiteral("s"), school},
                              {QStringLiteral("d"), degree},
                              {QStringLiteral("x"), other}});
    }
    // Lists only files, by name relative to the temporary folder, so an empty list means no
    // template copy was left.
    QStringList temporaryFiles() const { return QDir(m_temp.path()).entryList(QDir::Files); }
    // A candidate name of this test only.
    QString candidate() const { return m_unique; }

    testing_support::WorkingDatabase m_database;
    QTemporaryDir m_work;
    QTemporaryDir m_temp;
    ScriptedPresenter m_presenter;
    std::unique_ptr<data::TGlobalData> m_data;
    // "测试" plus the first 8 hex digits of a random UUID, e.g. "测试1a2b3c4d".
    QString m_unique = QStringLiteral("测试") + QUuid::createUuid().toString(QUuid::Id128).left(8);
};

// Rows come back in key order, not insertion order.
const QString kEducationSql = QStringLiteral("SELECT * FROM 测试学历 ORDER BY 序号");
const QStringList kEducationFields{QStringLiteral("序号"), QStringLiteral("学校"), QStringLiteral("学位")};

// Each row is one paragraph holding three placeholders "$学$<field><i>$" separated by "|", with i
// counting from 0. Row 0 is "$学$序号0$|$学$学校0$|$学$学位0$". The empty paragraph after the table
// produces the last, empty entry in lines().
QString educationRows(int count)
{
    QString rows;
    for (int i = 0; i < count; ++i)
        rows += tableRow(paragraph(QStringLiteral("$学$序号%1$|$学$学校%1$|$学$学位%1$").arg(i)));
    return QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid>%1</w:tbl><w:p/>").arg(rows);
}

QStringList lines(const DocxDocument& document)
{
    // Serializing and reparsing checks the saved XML, not just the in-memory edit. Each paragraph
    // becomes one line.
    return DocxDocument::fromBytes(document.toBytes()).plainText().split(QLatin1Char('\n'));
}

} // namespace

// --- template store -------------------------------------------------------------------------

TEST_F(PrintingDatabaseTest, LoadPrintTemplateWritesTheContentToANewTemporaryFile)
{
    const QByteArray content = makeDocx(paragraph(QStringLiteral("模板")));
    addTemplate(QStringLiteral("提名书个人信息"), content);
    addTemplate(QStringLiteral("it's"), QByteArray("quoted"));

    // Each call writes a new copy of the same template, ending in .tmp.docx, in the temporary
    // folder.
    const QString first = LoadPrintTemplate(context(), QStringLiteral("提名书个人信息"), kWordTemplateExt);
    const QString second = LoadPrintTemplate(context(), QStringLiteral("提名书个人信息"), kWordTemplateExt);
    EXPECT_TRUE(first.endsWith(QStringLiteral(".tmp.docx")));
    EXPECT_NE(first, second);
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    // Compares absolute forms because the temporary path may be given in a different form.
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(m_temp.path()).absoluteFilePath());

    // The name is a bound value: a quote in it is just a character.
    const QString quoted = LoadPrintTemplate(context(), QStringLiteral("it's"), kExcelTemplateExt);
    EXPECT_TRUE(quoted.endsWith(QStringLiteral(".tmp.xlsx")));
    // An unknown template name gives an empty path, not an error.
    EXPECT_TRUE(LoadPrintTemplate(context(), QStringLiteral("不存在"), kWordTemplateExt).isEmpty());
}

TEST_F(PrintingDatabaseTest, OpeningATemplateCopyRemovesIt)
{
    addTemplate(QStringLiteral("t"), makeDocx(paragraph(QStringLiteral("x"))));
    const QString path = LoadPrintTemplate(context(), QStringLiteral("t"), kWordTemplateExt);
    // Opening the copy also deletes it from the temporary folder. An empty path throws.
    const DocxDocument document = OpenTemplateDocument(path, QStringLiteral("t"));
    EXPECT_EQ(document.plainText(), QStringLiteral("x"));
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(u' ').toStdString();
    EXPECT_THROW(OpenTemplateDocument(QString(), QStringLiteral("t")), core::AppError);
}

// --- output names ---------------------------------------------------------------------------

TEST_F(PrintingDatabaseTest, OutputNamesAreNumberedAndReusedAfterDeletion)
{
    const QString base = candidate() + QStringLiteral("的提名书");
    const QString folder = workFolder();
    const DocxDocument document = DocxDocument::fromBytes(makeDocx(paragraph(QStringLiteral("x"))));

    // The first save uses the bare base name, and later saves append 2, 3 and so on before
    // ".docx".
    const QString first = SaveNewOutputDocument(context().folders(), document, base);
    const QString second = SaveNewOutputDocument(context().folders(), document, base);
    const QString third = SaveNewOutputDocument(context().folders(), document, base);
    EXPECT_EQ(first, folder + base + QStringLiteral(".docx"));
    EXPECT_EQ(second, folder + base + QStringLiteral("2.docx"));
    EXPECT_EQ(third, folder + base + QStringLiteral("3.docx"));

    // Once the unnumbered file is deleted, that name is free again. MakeOutputDocName only
    // proposes a name and does not create the file, so the save that follows gets the same path.
    // With base, 2 and 3 now taken, the next free name is number 4.
    ASSERT_TRUE(QFile::remove(first));
    EXPECT_EQ(MakeOutputDocName(context().folders(), base), first);
    EXPECT_EQ(SaveNewOutputDocument(context().folders(), document, base), first);
    EXPECT_EQ(MakeOutputDocName(context().folders(), base), folder + base + QStringLiteral("4.docx"));
}

TEST(PrintingNames, CandidateNamesAreMadeSafeForFileNames)
{
    struct Case
    {
        QString name;
        QString safe;
    };
    // A "/" becomes "_", a leading dot becomes "_" (only the first of ".."), a NUL character is
    // dropped, and dots inside the name are kept.
    for (const Case& c :
         {Case{QStringLiteral("张三"), QStringLiteral("张三")}, Case{QStringLiteral("A/B"), QStringLiteral("A_B")},
          Case{QStringLiteral(".hidden"), QStringLiteral("_hidden")},
          Case{QStringLiteral("..上级"), QStringLiteral("_.上级")},
          Case{QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("ab")},
          Case{QStringLiteral("a.b"), QStringLiteral("a.b")}})
        EXPECT_EQ(SafeFileBaseName(c.name), c.safe) << c.name.toStdString();
}

// --- row sets -------------------------------------------------------------------------------

TEST_F(PrintingDatabaseTest, RowSetFillsRecordsInOrderAndBlanksTheRestOfTheRows)
{
    // Order keys that differ from the positions: the serial number counts rows, not keys.
    addEducation(20, QStringLiteral("乙大学"), QStringLiteral("硕士"));
    // A degree of exactly "（手工填写）" is printed from the 学位其他 column, while a degree that only
    // contains that text is printed as is and its 学位其他 value is ignored. The record with NULL
    // school and degree still gets its serial number, giving "4||".
    addEducation(10, QStringLiteral("甲大学"), QStringLiteral("（手工填写）"), QStringLiteral("自填学位"));
    addEducation(35, QStringLiteral("丙大学"), QStringLiteral("博士（手工填写）"), QStringLiteral("不用"));
    addEducation(47, QVariant(), QVariant());
    DocxDocument document = DocxDocument::fromBytes(makeDocx(educationRows(6)));

    // Returns the number of records (4). Rows 5 and 6 have no record, so all their placeholders,
    // serial included, are blanked.
    EXPECT_EQ(FillPlaceholderRows(connection(), document, kEducationSql, {}, QStringLiteral("学"), 6, kEducationFields),
              4);
    EXPECT_EQ(lines(document),
              (QStringList{QStringLiteral("1|甲大学|自填学位"), QStringLiteral("2|乙大学|硕士"),
                           QStringLiteral("3|丙大学|博士（手工填写）"), QStringLiteral("4||"), QStringLiteral("||"),
                           QStringLiteral("||"), QString()}));
}

TEST_F(PrintingDatabaseTest, RowSetWithoutRecordsComesOutEmpty)
{
    DocxDocument document = DocxDocument::fromBytes(makeDocx(educationRows(6)));
    // With no records, every placeholder is erased and all six rows read "||".
    EXPECT_EQ(FillPlaceholderRows(connection(), document, kEducationSql, {}, QStringLiteral("学"), 6, kEducationFields),
              0);
    EXPECT_FALSE(document.plainText().contains(u'$'));
    EXPECT_EQ(lines(document).count(QStringLiteral("||")), 6);
}

TEST_F(PrintingDatabaseTest, RecordsBeyondTheRowCountDoNotAppear)
{
    for (int i = 1; i <= 8; ++i)
        addEducation(i, QStringLiteral("学校%1").arg(i), QStringLiteral("学士"));
    DocxDocument document = DocxDocument::fromBytes(makeDocx(educationRows(6)));
    // The count is 8, the number of records read, although only 6 rows exist. Records 7 and 8 are
    // dropped without error.
    EXPECT_EQ(FillPlaceholderRows(connection(), document, kEducationSql, {}, QStringLiteral("学"), 6, kEducationFields),
              8);
    const QString text = document.plainText();
    EXPECT_TRUE(text.contains(QStringLiteral("6|学校6|学士")));
    EXPECT_FALSE(text.contains(QStringLiteral("学校7")));
    EXPECT_FALSE(text.contains(u'$'));
}

TEST_F(PrintingDatabaseTest, RowSetQueryTakesBoundParameters)
{
    addEducation(1, QStringLiteral("O'Hara 学院"), QStringLiteral("学士"));
    addEducation(2, QStringLiteral("别的"), QStringLiteral("学士"));
    DocxDocument document = DocxDocument::fromBytes(makeDocx(educationRows(2)));
    // The school value, which contains a quote, is bound as a parameter. Only one record matches,
    // so the second row stays blank.
    FillPlaceholderRows(connection(), document, QStringLiteral("SELECT * FROM 测试学历 WHERE 学校=:school"),
                        {{QStringLiteral("school"), QStringLiteral("O'Hara 学院")}}, QStringLiteral("学"), 2,
                        kEducationFields);
    EXPECT_EQ(lines(document).mid(0, 2), (QStringList{QStringLiteral("1|O'Hara 学院|学士"), QStringLiteral("||")}));
}

TEST_F(PrintingDatabaseTest, BookmarkRowsReceiveWholeValuesAndAMissingSlotFails)
{
    connection().execute(QStringLiteral("CREATE TABLE 测试意见 (序号 INTEGER, 意见 TEXT)"));
    const QString longOpinion = QString(300, QChar(u'赞'));
    connection().execute(QStringLiteral("INSERT INTO 测试意见 VALUES (1, :v), (2, '第二'), (3, NULL)"),
                         {{QStringLiteral("v"), longOpinion}});
    QString rows;
    // Slots are bookmarks named "院士意见0", "院士意见1" and "院士意见2", each row followed by a signature row
    // that must stay untouched.
    for (int slot = 0; slot < 3; ++slot)
        rows += tableRow(bookmarkParagraph(QStringLiteral("院士意见%1").arg(slot), slot))
            + tableRow(paragraph(QStringLiteral("签名")));
    DocxDocument document = DocxDocument::fromBytes(
        makeDocx(QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid>%1</w:tbl><w:p/>").arg(rows)));

    // Values go in whole: the 300-character opinion is not cut, and the NULL opinion leaves an
    // empty paragraph.
    EXPECT_EQ(FillBookmarkRows(connection(), document, QStringLiteral("SELECT 意见 FROM 测试意见 ORDER BY 序号"), {},
                               QStringLiteral("院士"), {QStringLiteral("意见")}),
              3);
    EXPECT_EQ(lines(document).mid(0, 6),
              (QStringList{longOpinion, QStringLiteral("签名"), QStringLiteral("第二"), QStringLiteral("签名"),
                           QString(), QStringLiteral("签名")}));

    connection().execute(QStringLiteral("INSERT INTO 测试意见 VALUES (4, 'x')"));
    try {
        FillBookmarkRows(connection(), document, QStringLiteral("SELECT 意见 FROM 测试意见 ORDER BY 序号"), {},
                         QStringLiteral("院士"), {QStringLiteral("意见")});
        // Reached only if the fourth record, which needs bookmark "院士意见3", did not throw.
        FAIL() << "no error for the missing slot";
    } catch (const core::AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("院士意见3")));
    }
}

// --- the print sequence ---------------------------------------------------------------------

TEST_F(PrintingDatabaseTest, PrintSavesFilledDocumentUnderTheCandidatesNameAndPresentsIt)
{
    // The template has two placeholders in one paragraph and a bookmark, 主要成就, where the fill
    // callback inserts a separate document.
    addTemplate(QStringLiteral("提名书个人信息"),
                makeDocx(paragraph(QStringLiteral("$候$姓名$/$候$学风道德$"))
                         + bookmarkParagraph(QStringLiteral("主要成就"), 1)));
    const QString statement = QString(300, QChar(u'德'));
    // The job holds the template name, the suffix appended to the candidate name for the output
    // file, the error caption, and the fill callback.
    DocumentPrintJob job{QStringLiteral("提名书个人信息"), QStringLiteral("的提名书"),
                         QStringLiteral("打印提名书过程中发生错误"), [&](DocxDocument& document) {
                             document.replaceAll({{QStringLiteral("$候$姓名$"), candidate()},
                                                  {QStringLiteral("$候$学风道德$"), statement}});
                             document.insertDocumentAtBookmark(QStringLiteral("主要成就"),
                                                               makeDocx(paragraph(QStringLiteral("成就正文"))));
                         }};

    // On success the filled document is saved as workFolder + candidate + suffix + ".docx" and
    // presented once. The temporary template copy is gone.
    const PrintOutcome outcome = RunDocumentPrint(context(), job, candidate());
    ASSERT_TRUE(outcome.succeeded()) << outcome.errorText.toStdString();
    EXPECT_EQ(outcome.outputPath, workFolder() + candidate() + QStringLiteral("的提名书.docx"));
    EXPECT_EQ(m_presenter.presented, QStringList{outcome.outputPath});
    EXPECT_EQ(DocxDocument::open(outcome.outputPath).plainText(),
              candidate() + QLatin1Char('/') + statement + QStringLiteral("\n成就正文\n"));
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(u' ').toStdString();

    // A second print for the same candidate gets the next number instead of overwriting.
    EXPECT_EQ(RunDocumentPrint(context(), job, candidate()).outputPath,
              workFolder() + candidate() + QStringLiteral("的提名书2.docx"));
}

TEST_F(PrintingDatabaseTest, FailedPrintsReportTheirCaptionAndLeaveNoOutputFile)
{
    addTemplate(QStringLiteral("提名书单位审核意见"), makeDocx(paragraph(QStringLiteral("无书签"))));
    struct Case
    {
        QString templateName;
        std::function<void(DocxDocument&)> fill;
        QString errorNames;
    };
    // The first case fails at template lookup. The second fails in the fill, because the template
    // has no bookmark 意见.
    const std::vector<Case> cases{
        {QStringLiteral("没有这个模板"), {}, QStringLiteral("没有这个模板")},
        {QStringLiteral("提名书单位审核意见"),
         [](DocxDocument& document) { document.insertTextAfterBookmark(QStringLiteral("意见"), QStringLiteral("x")); },
         QStringLiteral("意见")},
    };
    for (const Case& c : cases) {
        // Whatever fails, the outcome carries the job's caption and an error text naming what was
        // missing. No path is returned, nothing is presented, no output file is written and no
        // temporary copy is left.
        const PrintOutcome outcome = RunDocumentPrint(
            context(),
            {c.templateName, QStringLiteral("的提名意见"), QStringLiteral("打印院士意见过程中发生错误"), c.fill},
            candidate());
        EXPECT_FALSE(outcome.succeeded());
        EXPECT_EQ(outcome.errorCaption, QStringLiteral("打印院士意见过程中发生错误"));
        EXPECT_TRUE(outcome.errorText.contains(c.errorNames)) << outcome.errorText.toStdString();
        EXPECT_TRUE(outcome.outputPath.isEmpty());
        EXPECT_TRUE(m_presenter.presented.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(workFolder() + candidate() + QStringLiteral("的提名意见.docx")));
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(u' ').toStdString();
    }
}

// --- the candidate list ---------------------------------------------------------------------

TEST_F(PrintingDatabaseTest, ListReportWritesTheStatementFromA5AndSavesOverTheOldFile)
{
    connection().execute(QStringLiteral("CREATE TABLE 测试名单 (姓名 TEXT, 性别 TEXT, 专业专长 TEXT, 技术职称 TEXT, "
                                        "拟提名学部 TEXT, 推荐单位名称 TEXT)"));
    connection().execute(QStringLiteral("INSERT INTO 测试名单 VALUES ('乙', '女', NULL, '研究员', '数理', '某学会'), "
                                        "('甲', '男', '化学(催化)', '教授', '化学', '某部')"));
    db::Query records(&connection());
    records.setSql(QStringLiteral("SELECT * FROM 测试名单 ORDER BY 姓名"));
    records.open();

    ExcelReport report{QString()};
    // Writes the records from row 5, column 1, one column per query column in order. The result is
    // the record count, which FormatCandidateListRows then uses.
    const int count = report.FillSheet(records, 5, 1);
    FormatCandidateListRows(report.workbook(), count);
    QTemporaryDir dir;
    const QString path = dir.filePath(CandidateListFileName(2));
    // Saving twice to the same path must overwrite the existing file, not fail.
    report.SaveAs(path);
    report.SaveAs(path);
    ScriptedPresenter presenter;
    report.Show(presenter);

    EXPECT_EQ(count, 2);
    EXPECT_EQ(presenter.presented, QStringList{path});
    const XlsxWorkbook saved = XlsxWorkbook::fromTemplate(path);
    EXPECT_EQ(saved.cellValue(5, 1).toString(), QStringLiteral("乙"));
    // A NULL field leaves the cell without a value.
    EXPECT_FALSE(saved.cellValue(5, 3).isValid());
    EXPECT_EQ(saved.cellValue(6, 3).toString(), QStringLiteral("化学(催化)"));
    EXPECT_EQ(saved.cellValue(6, 6).toString(), QStringLiteral("某部"));
    // Two records starting at row 5 end at row 6.
    EXPECT_EQ(saved.lastRow(), 6);
}

TEST(PrintingNames, ListTemplatesAndFilesFollowTheDepartmentKind)
{
    struct Case
    {
        qint64 kind;
        const char* templateName;
        const char* fileName;
    };
    // Kind 0 maps to the same template and file names as kind 2.
    for (const Case& c :
         {Case{1, "提名名单院士", "提名名单院士.xlsx"}, Case{5, "提名名单特别", "提名名单特别提名小组.xlsx"},
          Case{2, "提名名单苍岳", "提名名单苍岳联合会.xlsx"}, Case{0, "提名名单苍岳", "提名名单苍岳联合会.xlsx"}}) {
        EXPECT_EQ(CandidateListTemplateName(c.kind), QString::fromUtf8(c.templateName));
        EXPECT_EQ(CandidateListFileName(c.kind), QString::fromUtf8(c.fileName));
    }
}
