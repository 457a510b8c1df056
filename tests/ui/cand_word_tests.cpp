/*
 * Drives the achievements tab of a candidate's editor end to end, with a scripted editing session
 * in place of the word processor and a fake page counter. The fixture installs a services factory
 * on TTabWord before the editor opens. Each session the tab starts is then captured in m_session,
 * so the test can make the user save, close, quit or crash. Results are read back from the
 * dossier's CDSExtraInfo copy, the tab's label, buttons and timer, and the message boxes shown.
 */
#include "candidates/achievement_editing.h"
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/ui/page_candedit.h"
#include "candidates/ui/tab_word.h"
#include "core/printing_fixtures.h"
#include "db/table_copy.h"
#include "printing/scripted_editing_session.h"
#include "shell_fixture.h"
#include "support/editor_round_trip.h"
#include "support/fake_page_counter.h"
#include "widgets/multi_row_tab_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using printing_fixtures::makeDocx;
using printing_fixtures::paragraph;
using testing_support::child;

// Builds a .docx with one paragraph per line, so lines(30) holds 30 paragraphs and 60 characters
// of the default two-character text.
QByteArray lines(int count, const QString& text = QStringLiteral("成就"))
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += paragraph(text);
    return makeDocx(body);
}

// Counts the w:p children directly under the document body, which is how the tests check padding
// to whole pages.
int paragraphCount(const QByteArray& docx)
{
    const printing::DocxDocument document = printing::DocxDocument::fromBytes(docx);
    int count = 0;
    for (pugi::xml_node node : document.body().children("w:p"))
        count += node ? 1 : 0;
    return count;
}

// The achievements tab of a candidate's editor, with the word processor played by the test and
// pages counted 22 lines a page.
class WordTabTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Installed before the editor page opens so the tab picks up these services; makeSession
        // keeps a raw pointer while the returned unique_ptr hands ownership to the caller.
        candidates::TTabWord::SetServicesFactory([this](const core::CoreContext&) {
            candidates::AchievementServices services;
            // Returns m_unavailable, which stays empty unless a test sets it to simulate a missing
            // word processor.
            services.unavailableReason = [this] { return m_unavailable; };
            services.makeSession = [this] {
                auto session = std::make_unique<printing::ScriptedEditingSession>();
                m_session = session.get();
                return session;
            };
            services.makePageCounter = [] { return std::make_unique<testing_support::FakePageCounter>(); };
            return services;
        });
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        m_id = candidates::CandidateCreator(globalData->context())
                   .create({QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 5, 4), candidates::kIdCard,
                            QStringLiteral("110105196005041234"), 1});
        m_main = new app::TFormMain;
        m_main->show();
        // Opens the new candidate's editor page by id; the tab is then shown by class name so its
        // widgets exist for the checks.
        m_main->NewPage(QStringLiteral("编辑候选人"), static_cast<int>(m_id), false);
        m_editor = qobject_cast<candidates::TPageCandEdit*>(m_main->CurrentPage());
        ASSERT_NE(m_editor, nullptr);
        m_tab = qobject_cast<candidates::TTabWord*>(testing_support::showEditorTab(m_editor, "TTabWord"));
        ASSERT_NE(m_tab, nullptr);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // Cleared after the base teardown so that no later test's tab calls lambdas bound to this
        // destroyed fixture.
        candidates::TTabWord::SetServicesFactory(nullptr);
    }

    QPushButton* button(const char* name) const { return child<QPushButton>(m_tab, name); }
    QTimer* timer() const { return child<QTimer>(m_tab, "Timer1"); }
    void clickEdit() { QTest::mouseClick(button("BtnEdit"), Qt::LeftButton); }
    QString lblCount() const { return child<QLabel>(m_tab, "LblCount")->text(); }
    // Reads the achievement document from the dossier's in-memory copy, not from the database;
    // null means nothing has been stored yet.
    QVariant storedInCopy() const
    {
        return m_editor->Dossier().copy(QStringLiteral("CDSExtraInfo"))->value(QStringLiteral("主要成就文档"));
    }
    // Lists the message boxes shown so far without taking them, unlike takeShownTexts.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : app::MessageBox::shown())
            texts << shown.text;
        return texts;
    }

    qint64 m_id = 0;
    app::TFormMain* m_main = nullptr;
    candidates::TPageCandEdit* m_editor = nullptr;
    candidates::TTabWord* m_tab = nullptr;
    printing::ScriptedEditingSession* m_session = nullptr;
    QString m_unavailable;
};

TEST_F(WordTabTest, LaidOutAsDesignedAndIdleAtFirst)
{
    // The achievements tab sits at index 8 of the editor's multi-row tab widget.
    EXPECT_EQ(child<widgets::MultiRowTabWidget>(m_editor, "PCCand")->tabText(8), QStringLiteral("主要成就"));
    EXPECT_EQ(button("BtnEdit")->text(), QStringLiteral("单击此按钮编辑“主要成就和贡献”"));
    EXPECT_EQ(button("BtnClear")->text(), QStringLiteral("清空当前文档"));
    EXPECT_TRUE(button("BtnEdit")->isEnabled());
    EXPECT_TRUE(button("BtnClear")->isEnabled());
    EXPECT_TRUE(lblCount().isEmpty());
    // A one-minute timer that should run only while a session is open.
    EXPECT_EQ(timer()->interval(), 60000);
    EXPECT_FALSE(timer()->isActive());
    QStringList shown;
    for (const QLabel* label : m_tab->findChildren<QLabel*>())
        if (!label->isHidden() && !label->text().isEmpty())
            shown << label->text();
    EXPECT_EQ(shown,
              QStringList({"“主要成就和贡献”内容限填写4页，文字不超过3000字。",
                           "点击下方按钮可编辑文字内容（请勿调整word页边距），保存关闭后系统将自动调整格式。",
                           "文档格式： 1.标题、正文宋体四号，标题加粗",
                           "           2.各级标题序号：一级标题“一、XXXXX”；二级标题“(一)XXXXX”",
                           "           三级标题“1.XXXXXXX”；四级标题（1）XXXXXX”"}));
}

TEST_F(WordTabTest, AClosedDocumentWithinTheLimitsIsStoredAsTheUsersChange)
{
    const QString stampBefore = m_editor->Dossier().candidate().text(QStringLiteral("候选人信息条形码"));
    button("BtnEdit")->setFocus();
    QTest::keyClick(button("BtnEdit"), Qt::Key_Return); // Enter presses the focused button
    ASSERT_NE(m_session, nullptr);
    EXPECT_FALSE(button("BtnEdit")->isEnabled());
    EXPECT_FALSE(button("BtnClear")->isEnabled()) << "clearing now would be undone by the returning file";
    EXPECT_TRUE(timer()->isActive());
    // The file handed to the word processor always carries the fixed document name.
    EXPECT_TRUE(m_tab->DocFile().endsWith(QStringLiteral("/主要成就和贡献.docx")));

    // While the session is open, closing the editor is refused and the user is told why.
    EXPECT_FALSE(m_editor->CloseQuery()) << "the document is open in the word processor";
    EXPECT_EQ(testing_support::takeShownTexts(),
              QStringList({"“主要成就和贡献”文档正在文字处理程序中编辑，请先保存并关闭该文档。"}));

    // 30 lines fit on 2 pages at 22 lines a page, so the stored copy is padded to the four-page
    // limit, 4 × 22 = 88 paragraphs, and the label counts 30 × 2 = 60 characters.
    m_session->userSaves(lines(30));
    m_session->userCloses();
    QTRY_VERIFY(button("BtnEdit")->isEnabled());
    EXPECT_TRUE(button("BtnClear")->isEnabled());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(paragraphCount(storedInCopy().toByteArray()), 88) << "padded to four pages";
    EXPECT_EQ(lblCount(), QStringLiteral("当前字数（不含空格）：60，当前页数：4"));
    // Storing the document also changes the candidate's barcode stamp, which keeps the "1@"
    // prefix.
    const QString stamp = m_editor->Dossier().candidate().text(QStringLiteral("候选人信息条形码"));
    EXPECT_TRUE(stamp.startsWith(QStringLiteral("1@")));
    EXPECT_NE(stamp, stampBefore);

    auto* save = child<QPushButton>(m_editor, "BtnSave");
    // The save button's state is checked only after the main window's idle update has refreshed
    // it.
    testing_support::waitForIdleUpdate(m_main);
    ASSERT_TRUE(save->isEnabled());
    testing_support::click(save);
    // After saving, the database row holds exactly the bytes from the copy, and the editor may
    // close.
    EXPECT_EQ(globalData->connection()
                  .scalar(QStringLiteral("SELECT 主要成就文档 FROM 候选人补充信息 WHERE 候选人ID=:id"),
                          {{QStringLiteral("id"), m_id}})
                  .toByteArray(),
              storedInCopy().toByteArray());
    EXPECT_TRUE(m_editor->CloseQuery());
}

TEST_F(WordTabTest, OverTheLimitsTheUserIsToldAndTheDocumentOpensAgain)
{
    clickEdit();
    // 100 lines are 5 pages at 22 lines a page (100 / 22 rounded up) and 200 characters, over the
    // 4-page limit. After quitting, the tab therefore reopens the same session instead of storing.
    m_session->userSaves(lines(100));
    m_session->userQuits();
    QTRY_COMPARE(m_session->calls(), QStringList({"start", "reopen"}));
    EXPECT_EQ(shownTexts(),
              QStringList({"主要成就与贡献不得超过4页3000字，您已经写了5页200字，系统无法保存，请您继续修改。"}));
    EXPECT_EQ(testing_support::takeShown().first().icon, app::MessageBox::Icon::Error);
    EXPECT_FALSE(button("BtnEdit")->isEnabled());
    EXPECT_TRUE(storedInCopy().isNull()) << "nothing stored";

    // 40 lines are 2 pages, within the limits, so this close stores a document padded to 88
    // paragraphs.
    m_session->userSaves(lines(40));
    m_session->userCloses();
    QTRY_VERIFY(button("BtnEdit")->isEnabled());
    EXPECT_EQ(paragraphCount(storedInCopy().toByteArray()), 88);
}

TEST_F(WordTabTest, AJunkFileOrAMissingTemplateNeverReplacesTheStoredDocument)
{
    // A three-paragraph document is already in the copy, so the session opens it rather than the
    // template.
    const QByteArray stored = lines(3);
    m_editor->Dossier().copy(QStringLiteral("CDSExtraInfo"))->setValue(QStringLiteral("主要成就文档"), stored);
    clickEdit();
    EXPECT_EQ(paragraphCount(m_session->openedBytes()), 3) << "the stored document is edited";
    // Unparseable bytes followed by a crash leave the stored value untouched and produce a single
    // message saying the saved document did not change.
    m_session->userSaves("junk");
    m_session->crashes();
    QTRY_VERIFY(button("BtnEdit")->isEnabled());
    EXPECT_EQ(storedInCopy().toByteArray(), stored);
    const QStringList junkMessages = testing_support::takeShownTexts();
    ASSERT_EQ(junkMessages.size(), 1);
    EXPECT_TRUE(junkMessages.first().contains(QStringLiteral("已保存的文档没有改变")));

    // With no stored document the tab falls back to the print template, so deleting the template
    // makes the edit fail with a message before any session starts.
    m_editor->Dossier().copy(QStringLiteral("CDSExtraInfo"))->setValue(QStringLiteral("主要成就文档"), QVariant());
    execute(QStringLiteral("DELETE FROM 打印模板 WHERE 名称='提名书主要成就'"));
    clickEdit();
    EXPECT_EQ(testing_support::takeShownTexts(), QStringList({"数据库中没有名为“提名书主要成就”的打印模板"}));
    EXPECT_TRUE(button("BtnEdit")->isEnabled()) << "the user may try again";
    // Nothing is open in the word processor, so the tab allows closing.
    EXPECT_TRUE(m_tab->CloseQuery());
}

TEST_F(WordTabTest, WithoutTheWordProcessorTheMessageNamesThePackage)
{
    // The reason from the services is shown verbatim, and no session, timer or stored value
    // follows.
    m_unavailable = QStringLiteral("未找到文字处理程序 LibreOffice Writer，无法编辑“主要成就和贡献”。请安装软件包 "
                                   "libreoffice-writer 后再试。");
    clickEdit();
    EXPECT_EQ(testing_support::takeShownTexts(), QStringList({m_unavailable}));
    EXPECT_EQ(m_session, nullptr);
    EXPECT_TRUE(button("BtnEdit")->isEnabled());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_TRUE(storedInCopy().isNull());
}

TEST_F(WordTabTest, ClearingAsksFirst)
{
    db::TableCopy* extra = m_editor->Dossier().copy(QStringLiteral("CDSExtraInfo"));
    extra->setValue(QStringLiteral("主要成就文档"), lines(3));
    // Posted so that the document is in the copy's committed row before clearing is tried.
    extra->post();
    // The next question is answered No, so the first click must leave the document in place.
    app::MessageBox::setNextAnswer(false);
    QTest::mouseClick(button("BtnClear"), Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList({"您确定要清空已经填写的主要成就与贡献文档吗？"}));
    EXPECT_EQ(app::MessageBox::shown().first().icon, app::MessageBox::Icon::Question);
    EXPECT_FALSE(storedInCopy().isNull());

    // Answered Yes, the document becomes empty and the count label is cleared.
    app::MessageBox::setNextAnswer(true);
    QTest::mouseClick(button("BtnClear"), Qt::LeftButton);
    EXPECT_TRUE(storedInCopy().toByteArray().isEmpty());
    EXPECT_TRUE(lblCount().isEmpty());
}

} // namespace
