/*
 * Tests the two print pages opened from the main window. On the single-candidate page
 * (TPagePrintOne), the print buttons appear once a row is chosen, and they depend on that
 * candidate's channel and the named-unit setting. The list page (TPagePrintList) prints the
 * selected candidates into one spreadsheet. Each printed file reaches the scripted presenter in
 * the global context, whose presented list the tests read. PDF export hands the printed document
 * to a DocumentConverter on a background thread. ScriptedPdfConverter lets a test hold, fail or
 * finish that conversion, and a callback passed to setPdfConverter tells the page whether the
 * converter is installed.
 */
#include "core/app_error.h"
#include "data/settings.h"
#include "db/connection.h"
#include "db/query.h"
#include "printing/document_presenter.h"
#include "printing/ui/page_printlist.h"
#include "printing/ui/page_printone.h"
#include "printing/xlsx_workbook.h"
#include "shell_fixture.h"
#include "support/full_dossier.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>
#include <QTest>

namespace {

using testing_support::child;

// Converts on the page's background thread as told: writes "<name>.pdf", or fails; while held,
// it waits until released.
class ScriptedPdfConverter : public printing::DocumentConverter
{
public:
    // Records the input under the mutex, because the test reads inputs() from the GUI thread. It
    // then throws AppError if told to fail; otherwise it writes a small file named from the
    // input's base name and the format in outputFolder. For example, ".../欧阳明远的提名意见.docx" with
    // "pdf" gives ".../欧阳明远的提名意见.pdf".
    QString convert(const QString& input, const QString& format, const QString& outputFolder) override
    {
        if (held)
            m_release.acquire();
        {
            const QMutexLocker lock(&m_mutex);
            m_inputs << input;
        }
        if (fail)
            throw core::AppError(QStringLiteral("转换失败：文件已损坏"));
        const QString output = QDir(outputFolder).filePath(QFileInfo(input).completeBaseName() + '.' + format);
        QFile file(output);
        if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.7") < 0)
            throw core::AppError(QStringLiteral("无法写入 %1").arg(output));
        return output;
    }
    void release() { m_release.release(); }
    QStringList inputs()
    {
        const QMutexLocker lock(&m_mutex);
        return m_inputs;
    }

    // Both flags are atomic because the test sets them on the GUI thread while convert() reads
    // them on the worker thread.
    std::atomic<bool> held = false;
    std::atomic<bool> fail = false;

private:
    QSemaphore m_release;
    QMutex m_mutex;
    QStringList m_inputs;
};

class PrintPagesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A channel is stored before the main window is built; the splash tests do the same so
        // that no settings dialog is forced.
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("2"));
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        // The window must be active for the focus checks, such as the grid having focus when a
        // page opens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    testing_support::DossierFixture fixture() { return testing_support::DossierFixture(globalData->connection()); }

    // Clicks the navigation button and casts the resulting current page. On a mismatch the failure
    // names the class actually shown, and null is returned.
    template<class TPage> TPage* open(const QString& id)
    {
        testing_support::clickButton(main, id);
        auto* page = qobject_cast<TPage*>(main->CurrentPage());
        EXPECT_NE(page, nullptr) << (main->CurrentPage() ? main->CurrentPage()->metaObject()->className() : "none");
        return page;
    }

    // Clicks the centre of the row's first cell; Ctrl as a modifier adds the row to the selection.
    static void clickRow(QTableView* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    printing::ScriptedPresenter& presenter()
    {
        // A reference dynamic_cast throws std::bad_cast if the context's presenter is not the
        // scripted one.
        return dynamic_cast<printing::ScriptedPresenter&>(globalData->context().presenter());
    }

    static QTableView* grid(const QWidget* page) { return child<QTableView>(page, "DBGrid1"); }
    static QGroupBox* buttonsGroup(const QWidget* page) { return child<QGroupBox>(page, "dxLayoutControl1Group2"); }
    static QPushButton* button(const QWidget* page, const char* name) { return child<QPushButton>(page, name); }
    static QAction* action(const QWidget* page, const char* name) { return child<QAction>(page, name); }
    static db::Query* candidates(const QObject* page) { return child<db::Query>(page, "QueryCandList"); }

    // The print buttons that show, by caption.
    static QStringList shownButtons(const QWidget* page)
    {
        QStringList shown;
        // The result follows the order of this list, not the layout, and holds the captions of the
        // buttons that show.
        for (const char* name :
             {"btnPrintCover", "btnPrintAcad", "btnPrintInfo", "btnDepSelect", "btnPrintUnit", "btnPrintSelect"}) {
            if (button(page, name)->isVisible())
                shown << button(page, name)->text();
        }
        return shown;
    }

    app::TFormMain* main = nullptr;
};

TEST_F(PrintPagesTest, PrintButtonsAppearOnTheFirstClickAndFitTheChannelAndTheSetting)
{
    struct Case
    {
        qint64 channel;
        const char* unit;
        QStringList buttons;
    };
    // Channel 1 shows the academician opinion instead of a recommendation print. The
    // nomination-opinion button appears only for channels 5 and 2 with the unit setting "0".
    const std::vector<Case> cases{
        {1, "0", {"打印提名书封面", "打印院士意见", "打印个人信息", "打印单位审核意见"}},
        {5, "1", {"打印提名书封面", "打印个人信息", "打印部门（单位）推荐意见", "打印单位审核意见"}},
        {5, "0", {"打印提名书封面", "打印个人信息", "打印部门（单位）推荐意见", "打印单位审核意见", "打印提名意见"}},
        {2, "0", {"打印提名书封面", "打印个人信息", "打印学术团体推荐意见", "打印单位审核意见", "打印提名意见"}},
        {2, "1", {"打印提名书封面", "打印个人信息", "打印学术团体推荐意见", "打印单位审核意见"}},
    };
    testing_support::DossierFixture rows = fixture();
    for (const Case& c : cases) {
        // The trace label packs both inputs: channel 5 with unit "1" shows 51.
        SCOPED_TRACE(c.channel * 10 + QByteArray(c.unit).toInt());
        // All earlier candidates are marked deleted, so the one added next is the only row, row 0.
        execute(QStringLiteral("UPDATE 候选人 SET 是否删除='是'"));
        rows.addCandidate(QStringLiteral("张三"), c.channel);
        setSetting(QStringLiteral("是否提名单位"), QString::fromUtf8(c.unit));
        // The page is opened again for each case so it reads the setting just stored.
        auto* page = open<printing::TPagePrintOne>(QStringLiteral("打印提名书"));
        EXPECT_FALSE(buttonsGroup(page)->isVisible()) << "no button before a click";
        EXPECT_TRUE(child<QLabel>(page, "JvStaticText1")->isVisible());
        clickRow(grid(page), 0);
        EXPECT_TRUE(buttonsGroup(page)->isVisible());
        EXPECT_EQ(buttonsGroup(page)->title(), QStringLiteral("打印候选人 张三 的资料"));
        EXPECT_EQ(shownButtons(page), c.buttons);
        QStringList pdfKinds;
        for (int i = 0; i < child<QComboBox>(page, "CBPdfKind")->count(); ++i)
            pdfKinds << child<QComboBox>(page, "CBPdfKind")->itemText(i);
        // The PDF kind combo offers the same captions, in the same order as the buttons.
        EXPECT_EQ(pdfKinds, c.buttons) << "a PDF is offered of each print shown";
    }
}

TEST_F(PrintPagesTest, TheButtonsFollowTheCurrentRowAndEnterChoosesARow)
{
    testing_support::DossierFixture rows = fixture();
    setSetting(QStringLiteral("是否提名单位"), QStringLiteral("0"));
    rows.addCandidate(QStringLiteral("院士提名人"), 1);
    rows.addCandidate(QStringLiteral("学会推荐人"), 2);
    auto* page = open<printing::TPagePrintOne>(QStringLiteral("打印提名书"));
    // The grid has focus when the page opens, and Return chooses the current row just as a click
    // does.
    EXPECT_EQ(QApplication::focusWidget(), grid(page));
    QTest::keyClick(grid(page), Qt::Key_Return);
    EXPECT_EQ(buttonsGroup(page)->title(), QStringLiteral("打印候选人 院士提名人 的资料"));
    EXPECT_TRUE(button(page, "btnPrintAcad")->isVisible());

    // Moving the current row updates the title and buttons without another click.
    QTest::keyClick(grid(page), Qt::Key_Down);
    EXPECT_EQ(buttonsGroup(page)->title(), QStringLiteral("打印候选人 学会推荐人 的资料"));
    EXPECT_FALSE(button(page, "btnPrintAcad")->isVisible());
    EXPECT_TRUE(button(page, "btnPrintSelect")->isVisible());

    // Tab leaves the grid for the buttons.
    QTest::keyClick(grid(page), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), grid(page));
}

TEST_F(PrintPagesTest, APrintIsPresentedAndAFailedOneShowsItsCaption)
{
    testing_support::DossierFixture rows = fixture();
    setSetting(QStringLiteral("是否提名单位"), QStringLiteral("0"));
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳明远"), 2);
    auto* page = open<printing::TPagePrintOne>(QStringLiteral("打印提名书"));
    // The full dossier's row is found by ID, selected and clicked, so the buttons print for that
    // candidate.
    ASSERT_TRUE(candidates(page)->locate(QStringLiteral("ID"), id));
    grid(page)->selectRow(candidates(page)->recNo());
    clickRow(grid(page), candidates(page)->recNo());

    presenter().presented.clear();
    // For channel 2 with unit "0", btnPrintSelect prints the nomination opinion as
    // "<name>的提名意见.docx".
    QTest::mouseClick(button(page, "btnPrintSelect"), Qt::LeftButton);
    ASSERT_EQ(presenter().presented.size(), 1) << app::MessageBox::shown().value(0).text.toStdString();
    EXPECT_EQ(QFileInfo(presenter().presented.front()).fileName(), QStringLiteral("欧阳明远的提名意见.docx"));
    EXPECT_TRUE(app::MessageBox::shown().isEmpty());

    // The cover's template is removed, so the cover print fails. One error box names the template
    // in its text and uses the print's own caption, and nothing more is presented.
    execute(QStringLiteral("DELETE FROM 打印模板 WHERE 名称='提名书封皮苍岳'"));
    QTest::mouseClick(button(page, "btnPrintCover"), Qt::LeftButton);
    const QVector<app::MessageBox::Shown> shownBoxes = testing_support::takeShown();
    ASSERT_EQ(shownBoxes.size(), 1);
    const app::MessageBox::Shown& shown = shownBoxes.front();
    EXPECT_EQ(shown.icon, app::MessageBox::Icon::Error);
    EXPECT_EQ(shown.caption, QStringLiteral("打印提名书封皮过程中发生错误"));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("提名书封皮苍岳")));
    EXPECT_EQ(presenter().presented.size(), 1);
}

TEST_F(PrintPagesTest, ListSelectionEnablesTheActionsAndPrintsTheChosenRows)
{
    // Opened before any candidate exists, the list page has all three actions disabled.
    auto* empty = open<printing::TPagePrintList>(QStringLiteral("打印候选人名单"));
    EXPECT_FALSE(action(empty, "ActionSelectAll")->isEnabled());
    EXPECT_FALSE(action(empty, "ActionSelectNone")->isEnabled());
    EXPECT_FALSE(action(empty, "ActionPrint")->isEnabled());

    testing_support::DossierFixture rows = fixture();
    rows.addCandidate(QStringLiteral("张三"), 2);
    rows.addCandidate(QStringLiteral("李四"), 2);
    rows.addCandidate(QStringLiteral("王五"), 2);
    auto* page = open<printing::TPagePrintList>(QStringLiteral("打印候选人名单"));
    EXPECT_EQ(QApplication::focusWidget(), grid(page));
    // A click on row 2 followed by a Ctrl-click on row 0 selects two rows.
    clickRow(grid(page), 2);
    clickRow(grid(page), 0, Qt::ControlModifier);
    EXPECT_EQ(page->SelectedIds().size(), 2);
    EXPECT_TRUE(action(page, "ActionPrint")->isEnabled());
    EXPECT_TRUE(action(page, "ActionSelectAll")->isEnabled());
    EXPECT_TRUE(action(page, "ActionSelectNone")->isEnabled());

    // Selecting all and printing must both leave this current row where it is.
    const int current = candidates(page)->recNo();
    QTest::mouseClick(button(page, "BtnSelectAll"), Qt::LeftButton);
    EXPECT_EQ(page->SelectedIds().size(), 3);
    EXPECT_FALSE(action(page, "ActionSelectAll")->isEnabled());
    EXPECT_EQ(candidates(page)->recNo(), current) << "selecting all keeps the current row";

    presenter().presented.clear();
    QTest::mouseClick(button(page, "BtnPrint"), Qt::LeftButton);
    ASSERT_EQ(presenter().presented.size(), 1) << app::MessageBox::shown().value(0).text.toStdString();
    EXPECT_EQ(QFileInfo(presenter().presented.front()).fileName(), QStringLiteral("提名名单苍岳联合会.xlsx"));
    EXPECT_EQ(candidates(page)->recNo(), current);

    QTest::mouseClick(button(page, "BtnSelectNone"), Qt::LeftButton);
    EXPECT_TRUE(page->SelectedIds().isEmpty());
    EXPECT_FALSE(action(page, "ActionPrint")->isEnabled());
    EXPECT_FALSE(action(page, "ActionSelectNone")->isEnabled());
}

TEST_F(PrintPagesTest, AThousandCandidatesSelectedAllArePrinted)
{
    testing_support::DossierFixture rows = fixture();
    db::Transaction transaction(globalData->connection());
    // The thousand inserts share one transaction, committed before the page opens so its query
    // sees them.
    for (int i = 0; i < 1000; ++i)
        rows.addListCandidate(i);
    transaction.commit();
    auto* page = open<printing::TPagePrintList>(QStringLiteral("打印候选人名单"));
    QTest::mouseClick(button(page, "BtnSelectAll"), Qt::LeftButton);
    EXPECT_EQ(page->SelectedIds().size(), 1000);
    presenter().presented.clear();
    QTest::mouseClick(button(page, "BtnPrint"), Qt::LeftButton);
    ASSERT_EQ(presenter().presented.size(), 1) << app::MessageBox::shown().value(0).text.toStdString();
    // The sheet's last used row is expected at 1004, four more than the selected candidates.
    EXPECT_EQ(printing::XlsxWorkbook::fromTemplate(presenter().presented.front()).lastRow(), 1004);
}

TEST_F(PrintPagesTest, APdfIsMadeInTheBackgroundBesideTheDocumentAndShownWhileThePageStaysUsable)
{
    testing_support::DossierFixture rows = fixture();
    setSetting(QStringLiteral("是否提名单位"), QStringLiteral("0"));
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳明远"), 2);
    auto* page = open<printing::TPagePrintOne>(QStringLiteral("打印提名书"));
    ScriptedPdfConverter converter;
    bool installed = true;
    // The callback reads a local flag by reference, so the test can later make the converter look
    // missing.
    page->setPdfConverter(&converter, [&installed] { return installed; });
    ASSERT_TRUE(candidates(page)->locate(QStringLiteral("ID"), id));
    clickRow(grid(page), candidates(page)->recNo());
    // The PDF kind is chosen by caption; it names the print whose document gets converted.
    testing_support::chooseItem(child<QComboBox>(page, "CBPdfKind"), QStringLiteral("打印提名意见"));
    auto* progress = child<QProgressBar>(page, "ProgressPdf");
    EXPECT_FALSE(progress->isVisible());

    presenter().presented.clear();
    // Holding the conversion keeps it running, so the test can see the progress bar and the
    // disabled export button and print another document meanwhile.
    converter.held = true;
    QTest::mouseClick(button(page, "btnExportPdf"), Qt::LeftButton);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(button(page, "btnExportPdf")->isEnabled()) << "one conversion at a time";
    QTest::mouseClick(button(page, "btnPrintCover"), Qt::LeftButton);
    ASSERT_EQ(presenter().presented.size(), 1) << "the page prints while the PDF is made";
    EXPECT_EQ(QFileInfo(presenter().presented.front()).suffix(), QStringLiteral("docx"));
    converter.release();
    const QString workFolder = globalData->context().folders().workFolder();
    // After release, QTRY waits for the PDF to be presented as the second file.
    QTRY_COMPARE(presenter().presented.size(), 2);
    const QFileInfo pdf(presenter().presented.back());
    ASSERT_EQ(converter.inputs().size(), 1);
    const QFileInfo docx(converter.inputs().front());
    EXPECT_TRUE(docx.fileName().startsWith(QStringLiteral("欧阳明远的提名意见"))) << "the print's own document";
    EXPECT_EQ(docx.suffix(), QStringLiteral("docx"));
    EXPECT_TRUE(docx.isFile());
    // The converted input is the print's own .docx in the work folder, and the PDF lands beside it
    // with the same base name.
    EXPECT_EQ(QDir(docx.absolutePath()), QDir(workFolder));
    EXPECT_EQ(pdf.fileName(), docx.completeBaseName() + QStringLiteral(".pdf")) << "beside the document";
    EXPECT_EQ(QDir(pdf.absolutePath()), QDir(workFolder));
    EXPECT_TRUE(pdf.isFile());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(button(page, "btnExportPdf")->isEnabled());

    converter.held = false;
    // An unheld failing conversion ends with the converter's text in one error box. The progress
    // bar is hidden, export is enabled again, and nothing new is presented.
    converter.fail = true;
    QTest::mouseClick(button(page, "btnExportPdf"), Qt::LeftButton);
    QTRY_VERIFY(!progress->isVisible());
    const QVector<app::MessageBox::Shown> failure = testing_support::takeShown();
    ASSERT_EQ(failure.size(), 1);
    EXPECT_EQ(failure.front().icon, app::MessageBox::Icon::Error);
    EXPECT_EQ(failure.front().text, QStringLiteral("转换失败：文件已损坏"));
    EXPECT_TRUE(button(page, "btnExportPdf")->isEnabled());
    EXPECT_EQ(presenter().presented.size(), 2);

    installed = false;
    // With the converter reported missing, the page shows one message naming the writer package
    // and never calls convert(), so the input count stays at two.
    QTest::mouseClick(button(page, "btnExportPdf"), Qt::LeftButton);
    const QStringList missing = testing_support::takeShownTexts();
    ASSERT_EQ(missing.size(), 1);
    EXPECT_TRUE(missing.front().contains(QStringLiteral("libreoffice-writer"))) << missing.front().toStdString();
    EXPECT_EQ(converter.inputs().size(), 2) << "nothing converted without LibreOffice";
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(PrintPagesTest, TheListAsPdfNamesTheSpreadsheetPackageWhenLibreOfficeIsMissing)
{
    testing_support::DossierFixture rows = fixture();
    rows.addCandidate(QStringLiteral("张三"), 2);
    auto* page = open<printing::TPagePrintList>(QStringLiteral("打印候选人名单"));
    ScriptedPdfConverter converter;
    bool installed = false;
    page->setPdfConverter(&converter, [&installed] { return installed; });
    // The export button's state changes on a later event-loop pass, hence the idle wait here and
    // the QTRY after the click.
    testing_support::waitForIdleUpdate(main);
    EXPECT_FALSE(button(page, "BtnExportPdf")->isEnabled()) << "nothing chosen";
    clickRow(grid(page), 0);
    QTRY_VERIFY(button(page, "BtnExportPdf")->isEnabled());

    QTest::mouseClick(button(page, "BtnExportPdf"), Qt::LeftButton);
    const QStringList missing = testing_support::takeShownTexts();
    ASSERT_EQ(missing.size(), 1);
    // For the list, the missing-converter message names the spreadsheet package instead of the
    // writer one.
    EXPECT_TRUE(missing.front().contains(QStringLiteral("libreoffice-calc"))) << missing.front().toStdString();

    installed = true;
    presenter().presented.clear();
    QTest::mouseClick(button(page, "BtnExportPdf"), Qt::LeftButton);
    QTRY_COMPARE(presenter().presented.size(), 1);
    // The list's spreadsheet is converted, and the PDF is presented under the same base name.
    EXPECT_EQ(QFileInfo(presenter().presented.front()).fileName(), QStringLiteral("提名名单苍岳联合会.pdf"));
    EXPECT_EQ(QFileInfo(converter.inputs().value(0)).fileName(), QStringLiteral("提名名单苍岳联合会.xlsx"));
}

} // namespace
