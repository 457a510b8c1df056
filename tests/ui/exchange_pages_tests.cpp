/*
 * Drives the three exchange pages of the main window end to end: sending chosen candidates into an
 * exchange file, receiving candidates from one or several files, and validating candidate data
 * into a log whose lines lead into the candidate editor. Each test opens its page through the
 * navigation button of the same id, seeds candidates with DossierFixture and steers the scripted
 * FileDialog, which hands out the names queued with setNextFileName or setNextFileNames and
 * records each requested caption. Message boxes are collected by takeShown and takeShownTexts for
 * comparison, and answerNextMessageBox sets the reply to the next question.
 */
#include "app/file_dialog.h"
#include "candidates/ui/base_tab.h"
#include "candidates/ui/page_candedit.h"
#include "db/connection.h"
#include "exchange/exchange_exporter.h"
#include "exchange/exchange_file.h"
#include "exchange/ui/page_receive.h"
#include "exchange/ui/page_send.h"
#include "exchange/ui/page_sendtoqzv.h"
#include "shell_fixture.h"
#include "support/full_dossier.h"
#include "widgets/multi_row_tab_widget.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

using testing_support::takeShown;
using testing_support::takeShownTexts;

class ExchangePagesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        // The shell fixture is set up before the dialog script starts, and TearDown stops the
        // script before tearing the shell down, keeping the two in reverse order.
        ShellTest::SetUp();
        // While scripted, a dialog request with no queued name counts as cancelled, which the send
        // test checks first.
        app::FileDialog::startScript();
        // Both settings are stored before the main window is constructed, because its first
        // showing reads them.
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("2"));
        setSetting(QStringLiteral("遴选部门ID"), QStringLiteral("12"));
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        // Tests check keyboard focus, so the window must be active and not merely exposed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    void TearDown() override
    {
        app::FileDialog::stopScript();
        ShellTest::TearDown();
    }

    // Clicks the navigation button with this id and casts the current page; if the page is of
    // another type the failure is recorded without stopping the test and null is returned.
    template<class TPage> TPage* open(const QString& id)
    {
        testing_support::clickButton(main, id);
        auto* page = qobject_cast<TPage*>(main->CurrentPage());
        EXPECT_NE(page, nullptr);
        return page;
    }

    // Adds a candidate with the given document number and a birth date of 1960-05-04, which the
    // receive grid later shows as a plain date.
    qint64 addCandidate(const QString& name, const QString& number)
    {
        testing_support::DossierFixture fixture(globalData->connection());
        const qint64 id = fixture.addCandidate(name, 2);
        fixture.execute(
            QStringLiteral("UPDATE 候选人 SET 证件号码=:n, 出生日期='1960-05-04 00:00:00.000' WHERE ID=:id"),
            {{QStringLiteral("n"), number}, {QStringLiteral("id"), id}});
        return id;
    }

    static QStringList headers(QTableView* grid)
    {
        QStringList titles;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            titles << grid->model()->headerData(i, Qt::Horizontal).toString();
        return titles;
    }

    // Clicks the centre of the row's first cell in the viewport; modifiers such as Control extend
    // a selection.
    static void clickRow(QTableView* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(grid->model()->index(row, 0)).center());
    }

    // Exports the candidates directly through ExchangeExporter, without the send page, to 交换.mdb
    // in the test folder, and records a failure if the export does not succeed.
    QString exportedFile(const QList<qint64>& ids)
    {
        const QString path = folder.filePath(QStringLiteral("交换.mdb"));
        EXPECT_TRUE(exchange::ExchangeExporter(globalData->context()).exportCandidates(ids, path).succeeded());
        return path;
    }

    QTemporaryDir folder;
    app::TFormMain* main = nullptr;
};

TEST_F(ExchangePagesTest, SendWritesTheChosenCandidatesIntoTheNamedFile)
{
    addCandidate(QStringLiteral("张三"), QStringLiteral("A1"));
    addCandidate(QStringLiteral("李四"), QStringLiteral("A2"));
    auto* page = open<exchange::TPageSend>(QStringLiteral("数据存盘"));
    EXPECT_EQ(page->dxLayoutControl1Group1->title(), QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"));
    EXPECT_EQ(headers(page->DBGrid1), (QStringList{"姓名", "证件类型", "证件号码", "性别", "拟提名学部"}));
    // The fifth column shows the name from 字典学部 with ID 1, so a looked-up name is displayed rather
    // than a key.
    EXPECT_EQ(page->DBGrid1->model()->index(0, 4).data().toString(),
              globalData->connection().scalar(QStringLiteral("SELECT 名称 FROM 字典学部 WHERE ID=1")).toString());
    EXPECT_EQ(QApplication::focusWidget(), page->DBGrid1);
    // Action enablement follows an idle update, so the test waits for it before checking that
    // nothing selected leaves save and select-none disabled.
    testing_support::waitForIdleUpdate(main);
    EXPECT_FALSE(page->ActionSave->isEnabled());
    EXPECT_FALSE(page->ActionSelectNone->isEnabled());

    // Selecting the second row enables save only after the next idle pass, hence the polling
    // check.
    clickRow(page->DBGrid1, 1);
    QTRY_EXPECT_TRUE(page->ActionSave->isEnabled());
    // A cancelled dialog writes nothing.
    testing_support::click(page->BtnSave);
    // No name is queued, so the dialog is cancelled: its caption is recorded and no message
    // appears.
    EXPECT_EQ(app::FileDialog::requestedCaptions(), QStringList{QStringLiteral("导出数据到文件")});
    EXPECT_TRUE(takeShown().isEmpty());

    // The queued name lacks an extension; the file is expected as 李四.mdb.
    app::FileDialog::setNextFileName(folder.filePath(QStringLiteral("李四")));
    testing_support::click(page->BtnSave);
    EXPECT_EQ(takeShownTexts(), QStringList{QStringLiteral("数据导出成功")});
    const QString written = folder.filePath(QStringLiteral("李四.mdb"));
    ASSERT_TRUE(QFileInfo::exists(written));
    // Reading the written file back, it holds only the selected candidate.
    const auto file = exchange::ExchangeFile::openForReading(written, globalData->connection().info().filePath);
    ASSERT_EQ(file->candidates(true).size(), 1u);
    EXPECT_EQ(file->candidates(true)[0].name, QStringLiteral("李四"));

    // The working database is never the target.
    app::FileDialog::setNextFileName(globalData->connection().info().filePath);
    // Choosing the working database file itself produces exactly one error box naming 工作数据库.
    testing_support::click(page->BtnSave);
    const auto shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, app::MessageBox::Icon::Error);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("工作数据库")));
}

TEST_F(ExchangePagesTest, ReceiveListsOneFileAndImportsTheChosenCandidatesAskingBeforeReplacing)
{
    const qint64 a = addCandidate(QStringLiteral("张三"), QStringLiteral("A1"));
    const qint64 b = addCandidate(QStringLiteral("李四"), QStringLiteral("A2"));
    const QString path = exportedFile({a, b});
    auto* page = open<exchange::TPageReceive>(QStringLiteral("数据读取"));
    EXPECT_EQ(page->dxLayoutControl1Group1->title(),
              QStringLiteral("导入候选人数据（按住Ctrl可多选文件，多选时默认导入每个文件中的全部候选人）"));
    // The grid stays empty until a file is chosen, so select-all and import start disabled.
    EXPECT_EQ(page->DBGrid1->model()->rowCount(), 0);
    testing_support::waitForIdleUpdate(main);
    EXPECT_FALSE(page->ActionSelectAll->isEnabled());
    EXPECT_FALSE(page->ActionImport->isEnabled());

    app::FileDialog::setNextFileNames({path});
    testing_support::click(page->BtnChooseFile);
    EXPECT_EQ(app::FileDialog::requestedCaptions(), QStringList{QStringLiteral("请选择要导入的文件")});
    EXPECT_EQ(page->EditFileName->text(), path);
    // The receive grid adds 出生日期 and orders its columns differently from the send grid.
    EXPECT_EQ(headers(page->DBGrid1), (QStringList{"姓名", "性别", "证件类型", "证件号码", "出生日期", "拟提名学部"}));
    ASSERT_EQ(page->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(page->DBGrid1->model()->index(0, 4).data().toString(), QStringLiteral("1960-05-04"));
    QTRY_EXPECT_TRUE(page->ActionSelectAll->isEnabled());

    // Only 张三 is selected; since he already exists, import asks once, the queued answer is yes,
    // and a completion message follows.
    clickRow(page->DBGrid1, 0);
    QTRY_EXPECT_TRUE(page->ActionImport->isEnabled());
    testing_support::answerNextMessageBox(true);
    testing_support::click(page->BtnImport);
    EXPECT_EQ(takeShownTexts(),
              (QStringList{QStringLiteral("候选人张三[证件号码：A1]的信息已存在，是否替换现有数据？"),
                           QStringLiteral("数据导入完成")}));
    // The count stays at 2, yet 张三's ID is now greater than b, so the replaced candidate was
    // written as a new record.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 2);
    EXPECT_GT(scalar(QStringLiteral("SELECT ID FROM 候选人 WHERE 姓名='张三'")).toLongLong(), b);
    // After import the list is emptied and the page's read connection is released.
    EXPECT_EQ(page->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(page->ReadConn(), nullptr);

    // A file that is no exchange file is named with its cause; nothing is listed.
    const QString bad = folder.filePath(QStringLiteral("bad.mdb"));
    // Opening for writing creates an empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(bad).open(QIODevice::WriteOnly);
    app::FileDialog::setNextFileNames({bad});
    testing_support::click(page->BtnChooseFile);
    const auto shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, app::MessageBox::Icon::Error);
    // The error text begins with the file path followed by the cause.
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("无法读取数据文件“%1”：").arg(bad)));
    EXPECT_EQ(page->DBGrid1->model()->rowCount(), 0);
}

TEST_F(ExchangePagesTest, SeveralFilesAreImportedWholeAndAMissingOneIsReported)
{
    const qint64 a = addCandidate(QStringLiteral("张三"), QStringLiteral("A1"));
    const QString path = exportedFile({a});
    // With all candidates deleted, the question below still appears: the same file is listed
    // twice, so the first copy inserts 张三 and the second finds him present.
    execute(QStringLiteral("DELETE FROM 候选人"));
    const QString gone = folder.filePath(QStringLiteral("gone.mdb"));
    auto* page = open<exchange::TPageReceive>(QStringLiteral("数据读取"));
    // With several files chosen, import starts without a row selection; the missing file is
    // reported first and the others are still imported.
    app::FileDialog::setNextFileNames({path, gone, path});
    // One question is expected, so one yes answer is queued.
    testing_support::answerNextMessageBox(true);
    testing_support::click(page->BtnChooseFile);
    EXPECT_EQ(takeShownTexts(),
              (QStringList{QStringLiteral("找不到要导入的数据文件！\n") + gone,
                           QStringLiteral("候选人张三[证件号码：A1]的信息已存在，是否替换现有数据？"),
                           QStringLiteral("数据导入完成")}));
    // The duplicated file leaves one candidate, and no contact-information rows are imported.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 候选人联系信息")).toInt(), 0);
}

TEST_F(ExchangePagesTest, ValidationWritesItsLinesAndNoClosingLineAfterAFailure)
{
    addCandidate(QStringLiteral("张三"), QStringLiteral("A1"));
    auto* page = open<exchange::TPageSendtoQZV>(QStringLiteral("数据校验"));
    EXPECT_EQ(page->BtnSave->text(), QStringLiteral("数据校验"));
    EXPECT_EQ(page->ActionSave->text(), QStringLiteral("验证数据"));
    testing_support::waitForIdleUpdate(main);
    // Save starts disabled with nothing selected and becomes enabled after select-all and an idle
    // update.
    EXPECT_FALSE(page->BtnSave->isEnabled());
    testing_support::click(page->BtnSelectAll);
    QTRY_EXPECT_TRUE(page->BtnSave->isEnabled());
    testing_support::click(page->BtnSave);
    // The first line names the first missing item, the second-last is the candidate's failure
    // line, and the last is the closing notice.
    const QStringList lines = page->memoLog->toPlainText().split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("信息:张三 未填写基本信息 民族"));
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("信息:张三 数据校验不成功，请仔细核对！"));
    EXPECT_EQ(lines.last(),
              QStringLiteral("信息：以上数据内容不完整，请仔细核对。校验结果不影响数据导出，确认无误后可忽略此提示。"));

    // Dropping a table used by validation makes the run fail: one error box is shown and no
    // closing notice is written.
    execute(QStringLiteral("DROP TABLE 候选人联系信息"));
    testing_support::click(page->BtnSave);
    const auto shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, app::MessageBox::Icon::Error);
    EXPECT_FALSE(page->memoLog->toPlainText().contains(QStringLiteral("以上数据内容不完整")));
}

TEST_F(ExchangePagesTest, AValidationLineOpensTheCandidatesEditorAtTheMissingItem)
{
    // Rows with only 候选人ID and 候选人UUID are inserted into the three dependent tables, so they exist
    // with their other fields blank.
    testing_support::DossierFixture fixture(globalData->connection());
    const qint64 id = fixture.addCandidate(QStringLiteral("张三"), 1);
    for (const char* table : {"候选人联系信息", "候选人工作单位", "候选人补充信息"})
        fixture.execute(
            QStringLiteral("INSERT INTO %1 (候选人ID, 候选人UUID) SELECT ID, 候选人UUID FROM 候选人 WHERE ID=:id")
                .arg(QString::fromUtf8(table)),
            {{QStringLiteral("id"), id}});
    auto* page = open<exchange::TPageSendtoQZV>(QStringLiteral("数据校验"));
    // The validation tab's index is kept so each case can return to it.
    const int validationTab = main->TabControlMain->currentIndex();
    testing_support::click(page->BtnSelectAll);
    QTRY_EXPECT_TRUE(page->BtnSave->isEnabled());
    testing_support::click(page->BtnSave);
    const QString log = page->memoLog->toPlainText();

    // Each case pairs a log line with the editor tab and focused field it should open, and whether
    // Return or a double click opens it.
    struct Case
    {
        const char* line;
        const char* tab; // empty: nothing opens
        const char* field;
        bool byEnter;
    };
    const Case cases[] = {
        {"信息:张三 未填写基本信息 民族", "TTabCandInfo", "LCBNation", false},
        {"信息:张三 未填写基本信息 学风道德声明", "TTabPromise", "MemoEthics", true},
        {"信息:张三 未填写联系信息 移动电话", "TTabContact", "TEMobile", false},
        {"信息:张三 未填写单位信息 通讯地址", "TTabCompany", "TEAddress", true},
        {"信息:张三 未填写信息 单位审核意见", "TTabCompanySugg", "MemoCompanySugg", false},
        {"信息:张三 未填写信息 主要成就文档", "TTabWord", "BtnEdit", true},
        // No nominating academician at all: the list where one is added.
        {"信息:张三 未填写信息 提名院士意见", "TTabSugg2", "DBGrid1", false},
        {"信息:张三 数据校验不成功，请仔细核对！", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The log line's index is used as the block number to place the cursor on.
        const int line = static_cast<int>(log.split(u'\n').indexOf(QString::fromUtf8(c.line)));
        ASSERT_GE(line, 0) << log.toStdString();
        // Returning from the editor must leave the log unchanged, otherwise the block numbers
        // found above would not match.
        EXPECT_EQ(page->memoLog->toPlainText(), log) << "the lines stay as they were written";
        // The cursor is placed on that block and the log focused, so Return acts on this line and
        // the double click lands inside its rectangle.
        QTextCursor cursor(page->memoLog->document()->findBlockByNumber(line));
        page->memoLog->setTextCursor(cursor);
        page->memoLog->ensureCursorVisible();
        page->memoLog->setFocus();
        if (c.byEnter)
            QTest::keyClick(page->memoLog, Qt::Key_Return);
        else
            QTest::mouseDClick(page->memoLog->viewport(), Qt::LeftButton, Qt::NoModifier,
                               page->memoLog->cursorRect(cursor).center());
        // The candidate's failure line opens nothing and leaves the validation page current.
        if (!*c.tab) {
            EXPECT_EQ(main->CurrentPage(), page);
            continue;
        }
        auto* editor = qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage());
        ASSERT_NE(editor, nullptr);
        // The editor's Tag is the candidate's ID.
        EXPECT_EQ(editor->Tag(), id);
        EXPECT_EQ(editor->Tabs().at(editor->PCCand->currentIndex())->objectName(), QString::fromUtf8(c.tab));
        // Focus may move after the tab switch, so the test waits for a focused widget before
        // naming it.
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.field));
        // The focused field must lie inside the tab that was selected.
        EXPECT_TRUE(editor->Tabs().at(editor->PCCand->currentIndex())->isAncestorOf(QApplication::focusWidget()));
        testing_support::clickTab(main->TabControlMain, validationTab);
        ASSERT_EQ(main->CurrentPage(), page);
    }
    // Following lines never shows a message box.
    EXPECT_TRUE(takeShown().isEmpty());
}

} // namespace
