/*
 * Tests the achievement document rules, its editing through a word processor, and real LibreOffice
 * page counting and conversion. The first group works on documents in memory with FakePageCounter,
 * where 88 plain paragraphs make four full pages, 22 to a page. The fixture drives
 * AchievementEditing through a ScriptedEditingSession and a ScriptedPresenter, recording the
 * session's calls and the signals AchievementEditing emits. The last group runs only where a
 * headless LibreOffice is usable and is skipped elsewhere. Together they fix the limits of four
 * pages and 3000 characters, padding with plain empty lines to exactly four pages, and that a
 * failed edit returns nothing and leaves no working folder behind.
 */
#include "candidates/achievement_document.h"
#include "candidates/achievement_editing.h"
#include "candidates/candidate_creator.h"
#include "core/app_error.h"
#include "data/global_data.h"
#include "printing/document_converter.h"
#include "printing/document_presenter.h"
#include "printing/docx_text.h"
#include "printing/legacy_conversion.h"
#include "printing/libreoffice_setup.h"
#include "printing/lok_page_counter.h"
#include "printing/ooxml_package.h"
#include "printing/scripted_editing_session.h"
#include "printing/uniform_format.h"
#include "printing_fixtures.h"
#include "support/fake_page_counter.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace candidates;
using namespace printing_fixtures;
using printing::RecogniseDocument;
using printing::StoredDocumentKind;
using testing_support::FakePageCounter;

namespace {

// An empty `text` gives blank paragraphs, which several tests add to show that trailing blank
// lines are dropped.
QString textParagraphs(int count, const QString& text = QStringLiteral("正文"))
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += paragraph(text);
    return body;
}

// Only the body's direct paragraphs are counted; paragraphs inside tables are not.
int paragraphCount(const QByteArray& docx)
{
    const printing::DocxDocument document = printing::DocxDocument::fromBytes(docx);
    int count = 0;
    for (pugi::xml_node node : document.body().children("w:p"))
        count += node ? 1 : 0;
    return count;
}

// The event loop runs in 20 ms slices so that queued signals and background results arrive; the
// condition is checked once more at the end, so success at the last moment still counts.
bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

printing::LibreOfficeSetup installedLibreOffice()
{
    // Looks for LibreOffice starting from the test executable's folder.
    return printing::LibreOfficeSetup::find(QCoreApplication::applicationDirPath());
}

} // namespace

// --- the document -------------------------------------------------------------------------

TEST(AchievementDocumentTest, AnythingButAWordDocumentIsRefused)
{
    // Neither an arbitrary byte string nor a broken package becomes a document.
    EXPECT_THROW(AchievementDocument::fromStored("junk", nullptr), core::AppError);
    EXPECT_THROW(AchievementDocument::fromDocx("PK\x03\x04 broken"), core::AppError);
}

TEST(AchievementDocumentTest, PaddingFillsExactlyFourPagesWithPlainLinesFoundByBisection)
{
    QTemporaryDir scratch;
    FakePageCounter counter;
    // A heading with a style and a list ends the text: the padding must not take either.
    AchievementDocument document = AchievementDocument::fromDocx(
        makeDocx(textParagraphs(30)
                 + QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:numPr><w:numId w:val=\"1\"/></w:numPr>"
                                  "</w:pPr><w:r><w:t>一、结语</w:t></w:r></w:p>")));
    // 30 text paragraphs and the heading make 31, so 57 padding lines bring the document to 88.
    document.normalise();
    EXPECT_EQ(document.padTo(4, counter, scratch.filePath(QStringLiteral("c.docx"))), 4);
    EXPECT_EQ(paragraphCount(document.bytes()), 4 * 22);
    // About log2(88), or 7, counts are enough for a bisection over the number of added lines.
    EXPECT_LE(counter.counts.load(), 10) << "a binary search, not a line at a time";

    const printing::DocxDocument padded = printing::DocxDocument::fromBytes(document.bytes());
    int plain = 0;
    for (pugi::xml_node p : padded.body().children("w:p"))
        plain += !p.child("w:pPr").child("w:pStyle") && !p.child("w:pPr").child("w:numPr") && !p.child("w:r") ? 1 : 0;
    EXPECT_EQ(plain, 4 * 22 - 31) << "every padding line plain, the heading kept as it was";

    // Exactly 88 lines already fill four pages, and 89 overflow onto a fifth; padTo then reports 5
    // pages and adds nothing.
    AchievementDocument full = AchievementDocument::fromDocx(makeDocx(textParagraphs(88)));
    EXPECT_EQ(full.padTo(4, counter, scratch.filePath(QStringLiteral("c.docx"))), 4);
    EXPECT_EQ(paragraphCount(full.bytes()), 88) << "four full pages take no line";
    AchievementDocument longer = AchievementDocument::fromDocx(makeDocx(textParagraphs(89)));
    EXPECT_EQ(longer.padTo(4, counter, scratch.filePath(QStringLiteral("c.docx"))), 5);
    EXPECT_EQ(paragraphCount(longer.bytes()), 89);
}

// One limit case: the text it builds, whether it should be accepted, and the pages and characters
// the check must report.
struct LimitCase
{
    const char* name;
    int paragraphs;
    int charactersEach;
    bool within;
    int pages;
    int characters;
};

class AchievementLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(AchievementLimitTest, FourPagesAndThreeThousandCharactersAtMost)
{
    const LimitCase& c = GetParam();
    QTemporaryDir scratch;
    FakePageCounter counter;
    // Five blank paragraphs follow every text. The expected counts leave them out, so they are
    // dropped from the checked document, and they count neither as characters nor as lines.
    const AchievementCheck check = CheckAchievementDocument(
        makeDocx(textParagraphs(c.paragraphs, QString(c.charactersEach, QChar(u'字'))) + textParagraphs(5, {})),
        counter, scratch.filePath(QStringLiteral("c.docx")));
    EXPECT_EQ(check.withinLimits(), c.within);
    EXPECT_EQ(check.pages, c.pages);
    EXPECT_EQ(check.characters, c.characters);
    EXPECT_EQ(paragraphCount(check.document), c.within ? 88 : c.paragraphs) << "padded only when accepted";
}

// 75 paragraphs of 40 characters make exactly 3000 characters and are still accepted; one
// paragraph of 3001 is refused on characters alone, and 89 one-character paragraphs are refused on
// pages. The name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(AchievementLimits, AchievementLimitTest,
                         ::testing::Values(LimitCase{"twoPages", 30, 10, true, 4, 300},
                                           LimitCase{"fourFullPages", 88, 1, true, 4, 88},
                                           LimitCase{"fourPagesAnd3000Characters", 75, 40, true, 4, 3000},
                                           LimitCase{"threeThousandAndOne", 1, 3001, false, 1, 3001},
                                           LimitCase{"fivePages", 89, 1, false, 5, 89}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(AchievementDocumentTest, StoredPaddingIsNotCountedAgainstTheDocument)
{
    QTemporaryDir scratch;
    FakePageCounter counter;
    const QString file = scratch.filePath(QStringLiteral("c.docx"));
    // The first check pads 80 lines to 88.
    const AchievementCheck first = CheckAchievementDocument(makeDocx(textParagraphs(80)), counter, file);
    ASSERT_EQ(paragraphCount(first.document), 88);
    // The user adds a line in front of the padding: it still fits once the padding is gone.
    AchievementDocument again = AchievementDocument::fromDocx(first.document);
    again.normalise();
    // Normalising takes the 8 padding lines off again, so they are not counted against the user's
    // text.
    EXPECT_EQ(paragraphCount(again.bytes()), 80);
    const AchievementCheck second = CheckAchievementDocument(again.bytes(), counter, file);
    EXPECT_TRUE(second.withinLimits());
    // Checking the normalised text again gives exactly the bytes of the first check.
    EXPECT_EQ(second.document, first.document);
}

// --- editing with a scripted word processor -----------------------------------------------

class AchievementEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data.setEnvironment(core::Folders(m_work.path(), m_temp.path()), m_presenter);
        // Each new edit records its session here and clears the call log, so m_calls and m_session
        // hold only the latest edit.
        m_services.makeSession = [this] {
            auto session = std::make_unique<printing::ScriptedEditingSession>();
            m_session = session.get();
            m_calls.clear();
            session->setCallLog(&m_calls);
            return session;
        };
        // 22 lines to a page; m_countFails is read by the counter through a pointer, and is atomic
        // because statistics are counted in the background.
        m_services.makePageCounter = [this] { return std::make_unique<FakePageCounter>(22, &m_countFails); };
        m_editing = std::make_unique<AchievementEditing>(m_data.context(), m_services);
        QObject::connect(m_editing.get(), &AchievementEditing::documentReturned,
                         [this](const QByteArray& bytes) { m_returned = bytes; });
        QObject::connect(m_editing.get(), &AchievementEditing::limitsExceeded, [this](int pages, int characters) {
            m_refusals << QString("%1/%2").arg(pages).arg(characters);
        });
        QObject::connect(m_editing.get(), &AchievementEditing::editingFailed,
                         [this](const QString& message) { m_failures << message; });
    }

    bool waitIdle()
    {
        return waitFor([this] { return m_editing->isIdle(); });
    }
    QStringList leftInTemp() const
    {
        // Hidden folders are listed as well, so that no working folder of an edit can escape the
        // checks for leftovers.
        return QDir(m_temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    testing_support::WorkingDatabase m_database;
    // Built from m_database's path, so m_database must be declared first.
    data::TGlobalData m_data{m_database.path(), nullptr};
    QTemporaryDir m_work;
    QTemporaryDir m_temp;
    printing::ScriptedPresenter m_presenter;
    AchievementServices m_services;
    printing::ScriptedEditingSession* m_session = nullptr; // valid until the edit has ended
    QStringList m_calls;
    std::unique_ptr<AchievementEditing> m_editing;
    std::atomic<bool> m_countFails{false};
    QByteArray m_returned;
    QStringList m_refusals;
    QStringList m_failures;
};

TEST_F(AchievementEditingTest, ANewDocumentStartsFromTheTemplateAndReturnsPaddedToFourPages)
{
    // Empty bytes start a new document from the stored template.
    m_editing->start({});
    ASSERT_EQ(m_editing->state(), AchievementEditing::State::Editing);
    const QFileInfo file(m_session->documentPath());
    EXPECT_EQ(file.fileName(), QStringLiteral("主要成就和贡献.docx"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    // The working folder allows no access to group or others.
    EXPECT_EQ(QFile::permissions(file.absolutePath()) & others, QFile::Permissions()) << "a private folder";
    const printing::DocxDocument opened = printing::DocxDocument::fromBytes(m_session->openedBytes());
    EXPECT_TRUE(opened.plainText().startsWith(QStringLiteral("主要成就和贡献"))) << "the template";
    // The template reaches the word processor already formatted, with its East Asian font set.
    EXPECT_TRUE(QString::fromUtf8(opened.package().part(QStringLiteral("word/document.xml")))
                    .contains(QStringLiteral("w:eastAsia=\"宋体\"")))
        << "formatted before it is shown";

    // 30 lines saved and the window closed: the returned document is padded to 88, the session was
    // only started and finished, and its folder is gone.
    m_session->userSaves(makeDocx(textParagraphs(30)));
    m_session->userCloses();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(paragraphCount(m_returned), 88);
    EXPECT_EQ(m_calls, QStringList({"start", "finish"}));
    EXPECT_TRUE(m_refusals.isEmpty());
    EXPECT_TRUE(m_failures.isEmpty());
    EXPECT_FALSE(file.absoluteDir().exists()) << "working files deleted";
}

TEST_F(AchievementEditingTest, OverTheLimitsTheSameFileIsOpenedAgainAndNothingIsReturned)
{
    m_editing->start(makeDocx(textParagraphs(10)));
    const QString path = m_session->documentPath();
    // 100 lines of two characters each are 200 characters on five pages of 22 lines, hence
    // "5/200"; the three blank lines count for neither.
    m_session->userSaves(makeDocx(textParagraphs(100) + textParagraphs(3, {})));
    m_session->userQuits();
    ASSERT_TRUE(waitFor([this] { return !m_refusals.isEmpty(); }));
    EXPECT_EQ(m_refusals, QStringList({"5/200"}));
    // The same session is reopened on the same file, with the trailing blank lines removed, and
    // the edit stays in progress until a document within the limits is saved.
    EXPECT_EQ(m_calls, QStringList({"start", "reopen"}));
    EXPECT_EQ(m_session->documentPath(), path);
    EXPECT_EQ(paragraphCount(m_session->openedBytes()), 100) << "opened again normalised";
    EXPECT_TRUE(m_returned.isEmpty());
    EXPECT_EQ(m_editing->state(), AchievementEditing::State::Editing);

    m_session->userSaves(makeDocx(textParagraphs(60)));
    m_session->userCloses();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(paragraphCount(m_returned), 88);
}

TEST_F(AchievementEditingTest, JunkMissingFilesAndCrashesEndTheEditWithoutReturningAnything)
{
    // Four failures: junk saved, the file deleted before a crash, a half-written package before a
    // crash, and a session that cannot start.
    const std::vector<std::function<void(printing::ScriptedEditingSession&)>> mishaps = {
        [](printing::ScriptedEditingSession& session) {
            session.userSaves("not a document");
            session.userCloses();
        },
        [](printing::ScriptedEditingSession& session) {
            QFile::remove(session.documentPath());
            session.crashes();
        },
        [](printing::ScriptedEditingSession& session) {
            session.userSaves("PK\x03\x04 half written");
            session.crashes();
        },
        [](printing::ScriptedEditingSession& session) { session.failsToStart(QStringLiteral("无法启动文字处理程序")); },
    };
    for (const auto& mishap : mishaps) {
        // Each pass starts a new edit, so m_session points at that edit's session.
        m_editing->start(makeDocx(textParagraphs(10)));
        mishap(*m_session);
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_TRUE(m_returned.isEmpty());
    ASSERT_EQ(m_failures.size(), 4);
    // The junk save fails with its own message, while a session that cannot start passes its
    // message on unchanged.
    EXPECT_TRUE(m_failures[0].contains(QStringLiteral("已保存的文档没有改变"))) << m_failures[0].toStdString();
    EXPECT_EQ(m_failures[3], QStringLiteral("无法启动文字处理程序"));
    EXPECT_EQ(leftInTemp().filter(QStringLiteral("qz-achievements")), QStringList());
}

TEST_F(AchievementEditingTest, ADocumentThatCannotBeCountedIsTakenUpAgainNotLost)
{
    m_editing->start(makeDocx(textParagraphs(10)));
    m_countFails = true;
    m_session->userSaves(makeDocx(textParagraphs(12, QStringLiteral("新写的"))));
    m_session->userQuits();
    // Counting fails, so the edit ends with a failure and returns nothing.
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(m_failures.size(), 1);
    EXPECT_TRUE(m_failures[0].startsWith(QStringLiteral("无法统计文档页数"))) << m_failures[0].toStdString();
    EXPECT_TRUE(m_returned.isEmpty());

    m_countFails = false;
    // The bytes passed to start hold 10 lines, yet the session opens the 12 lines saved before, so
    // the user's text survives the failed count.
    m_editing->start(makeDocx(textParagraphs(10)));
    EXPECT_EQ(paragraphCount(m_session->openedBytes()), 12) << "the edited text, not the stored one";
    EXPECT_TRUE(
        printing::DocxDocument::fromBytes(m_session->openedBytes()).plainText().startsWith(QStringLiteral("新写的")));
}

TEST_F(AchievementEditingTest, NothingStartsWithoutTheTemplateOrTheWordProcessor)
{
    // With the template row deleted, start throws an error that names the template.
    m_data.connection().execute(QStringLiteral("DELETE FROM 打印模板 WHERE 名称='提名书主要成就'"));
    try {
        m_editing->start({});
        FAIL() << "started without a template";
    } catch (const core::AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("提名书主要成就"))) << error.message().toStdString();
    }
    EXPECT_TRUE(m_editing->isIdle());
    // No session was made, because the session factory never ran.
    EXPECT_EQ(m_session, nullptr);

    // With the word processor reported as unavailable, start throws before any working folder is
    // made.
    m_services.unavailableReason = [] { return QStringLiteral("请安装软件包 libreoffice-writer 后再试。"); };
    AchievementEditing withoutWriter(m_data.context(), m_services);
    EXPECT_THROW(withoutWriter.start(makeDocx(textParagraphs(1))), core::AppError);
    EXPECT_TRUE(withoutWriter.isIdle());
    EXPECT_EQ(leftInTemp().filter(QStringLiteral("qz-achievements")), QStringList());
}

TEST_F(AchievementEditingTest, StatisticsAreCountedInTheBackgroundWhenTheFileChanged)
{
    QList<std::pair<int, int>> counted;
    // The signal gives characters first and pages second.
    QObject::connect(m_editing.get(), &AchievementEditing::statisticsCounted, [&](int characters, int pages) {
        counted.push_back({characters, pages});
    });
    m_editing->start(makeDocx(textParagraphs(1, QStringLiteral("开始"))));
    ASSERT_TRUE(waitFor([&] { return counted.size() == 1; }));
    // Opening counts once: the two-character paragraph on one page.
    EXPECT_EQ(counted.back(), std::make_pair(2, 1));
    // Without a change to the file, refreshing emits nothing, so the count stays at one.
    m_editing->refreshStatistics();
    QCoreApplication::processEvents();
    m_session->userSaves(makeDocx(textParagraphs(30, QStringLiteral("成就"))));
    m_editing->refreshStatistics();
    ASSERT_TRUE(waitFor([&] { return counted.size() == 2; }));
    // 30 paragraphs of two characters make 60 characters, and at 22 lines to a page 30 lines make
    // 2 pages.
    EXPECT_EQ(counted.back(), std::make_pair(60, 2));
    EXPECT_EQ(m_editing->state(), AchievementEditing::State::Editing);
}

// --- LibreOffice itself ----------------------------------------------------------------------

#define SKIP_WITHOUT_LIBREOFFICE(setup)                                                                                \
    if (const QString reason = (setup).headlessUnavailableReason(); !reason.isEmpty())                                 \
    GTEST_SKIP() << "LibreOffice is not usable here, skipping: " << reason.toStdString()

TEST(LibreOfficeTest, PhysicalPagesOfOneFourAndFivePageDocuments)
{
    const printing::LibreOfficeSetup setup = installedLibreOffice();
    SKIP_WITHOUT_LIBREOFFICE(setup);
    QTemporaryDir folder;
    printing::LokPageCounter counter(setup, folder.path());
    const QString pageBreak = QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    // Each page after the first begins after an explicit page break, so the document has exactly
    // `pages` pages.
    for (int pages : {1, 4, 5}) {
        QString body = paragraph(QStringLiteral("第1页"));
        for (int page = 2; page <= pages; ++page)
            body += pageBreak + paragraph(QStringLiteral("第%1页").arg(page));
        const QString path = folder.filePath(QStringLiteral("页数%1.docx").arg(pages));
        printing::saveBytesToFile(path, makeDocx(body));
        EXPECT_EQ(counter.countPages(path), pages);
    }
    // A missing file throws instead of reporting zero pages.
    EXPECT_THROW(counter.countPages(folder.filePath(QStringLiteral("missing.docx"))), core::AppError);
}

TEST(LibreOfficeTest, TheTemplatePaddedByLibreOfficeFillsExactlyFourPages)
{
    const printing::LibreOfficeSetup setup = installedLibreOffice();
    SKIP_WITHOUT_LIBREOFFICE(setup);
    QTemporaryDir folder;
    printing::LokPageCounter counter(setup, folder.path());
    // The template is packed from its unpacked folder in the source tree.
    const QByteArray templateDocx
        = printing::packDirectory(QStringLiteral(QZ_SOURCE_DIR) + QStringLiteral("/data/templates/")
                                  + kAchievementTemplate + QStringLiteral(".docx"));
    const QString file = folder.filePath(QStringLiteral("c.docx"));
    const AchievementCheck check = CheckAchievementDocument(templateDocx, counter, file);
    ASSERT_TRUE(check.withinLimits());
    EXPECT_EQ(check.pages, 4);
    AchievementDocument padded = AchievementDocument::fromDocx(check.document);
    // Counting the padded document again with real layout confirms the four pages.
    EXPECT_EQ(padded.countPages(counter, file), 4);
    printing::DocxDocument oneMore = printing::DocxDocument::fromBytes(check.document);
    // One more empty line in the same format spills onto a fifth page, so the padding added as
    // many lines as fit.
    printing::UniformFormat::achievements().appendEmptyLines(oneMore, 1);
    oneMore.saveAs(file);
    EXPECT_EQ(counter.countPages(file), 5) << "the most lines that fit";
}

TEST(LibreOfficeTest, LegacyWordAndRtfFilesAreConvertedToDocx)
{
    const printing::LibreOfficeSetup setup = installedLibreOffice();
    SKIP_WITHOUT_LIBREOFFICE(setup);
    QTemporaryDir folder;
    // A Word 97-2003 file made by LibreOffice from a .docx of ours.
    const QString source = folder.filePath(QStringLiteral("旧文档.docx"));
    printing::saveBytesToFile(source, makeDocx(paragraph(QStringLiteral("旧文档的成就"))));
    QProcess office;
    office.setProcessEnvironment(setup.environment());
    // LibreOffice runs headless with its own profile folder under the temporary folder and writes
    // the .doc next to the source.
    office.start(setup.soffice(),
                 {QStringLiteral("--headless"),
                  printing::LibreOfficeSetup::profileArgument(folder.filePath(QStringLiteral("p"))),
                  QStringLiteral("--convert-to"), QStringLiteral("doc"), QStringLiteral("--outdir"), folder.path(),
                  source});
    // Up to two minutes for the conversion.
    ASSERT_TRUE(office.waitForFinished(120000));
    QFile doc(folder.filePath(QStringLiteral("旧文档.doc")));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray legacy = doc.readAll();
    // The stored bytes are recognised as a legacy Word file before they are converted.
    ASSERT_EQ(RecogniseDocument(legacy), StoredDocumentKind::LegacyWord);

    const printing::ToDocxConversion convert = printing::HeadlessLibreOfficeToDocx(setup, folder.path());
    AchievementDocument fromDoc = AchievementDocument::fromStored(legacy, convert);
    EXPECT_EQ(printing::DocxDocument::fromBytes(fromDoc.bytes()).plainText(), QStringLiteral("旧文档的成就"));
    // An RTF document written with Unicode escapes converts to text that begins with the expected
    // characters.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}}\\f0 \\u26087?\\u25991?\\u26723? RTF\\par}";
    AchievementDocument fromRtf = AchievementDocument::fromStored(rtf, convert);
    EXPECT_TRUE(
        printing::DocxDocument::fromBytes(fromRtf.bytes()).plainText().startsWith(QStringLiteral("旧文档 RTF")));
    // A legacy header followed by junk cannot be converted and throws AppError.
    EXPECT_THROW(AchievementDocument::fromStored(QByteArray::fromHex("D0CF11E0A1B11AE1") + "junk", convert),
                 core::AppError);
}
