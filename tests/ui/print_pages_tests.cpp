#include "data/settings.h"
#include "db/connection.h"
#include "db/query.h"
#include "printing/document_presenter.h"
#include "printing/ui/page_printlist.h"
#include "printing/ui/page_printone.h"
#include "printing/xlsx_workbook.h"
#include "shell_fixture.h"
#include "support/full_dossier.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using testing_support::child;

class PrintPagesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("2"));
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    testing_support::DossierFixture fixture() { return testing_support::DossierFixture(globalData->connection()); }

    template<class TPage> TPage* open(const QString& id)
    {
        testing_support::clickButton(main, id);
        auto* page = qobject_cast<TPage*>(main->CurrentPage());
        EXPECT_NE(page, nullptr) << (main->CurrentPage() ? main->CurrentPage()->metaObject()->className() : "none");
        return page;
    }

    static void clickRow(QTableView* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    printing::ScriptedPresenter& presenter()
    {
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
    const std::vector<Case> cases{
        {1, "0", {"打印提名书封面", "打印院士意见", "打印个人信息", "打印单位审核意见"}},
        {5, "1", {"打印提名书封面", "打印个人信息", "打印部门（单位）推荐意见", "打印单位审核意见"}},
        {5, "0", {"打印提名书封面", "打印个人信息", "打印部门（单位）推荐意见", "打印单位审核意见", "打印提名意见"}},
        {2, "0", {"打印提名书封面", "打印个人信息", "打印学术团体推荐意见", "打印单位审核意见", "打印提名意见"}},
        {2, "1", {"打印提名书封面", "打印个人信息", "打印学术团体推荐意见", "打印单位审核意见"}},
    };
    testing_support::DossierFixture rows = fixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel * 10 + QByteArray(c.unit).toInt());
        execute(QStringLiteral("UPDATE 候选人 SET 是否删除='是'"));
        rows.addCandidate(QStringLiteral("张三"), c.channel);
        setSetting(QStringLiteral("是否提名单位"), QString::fromUtf8(c.unit));
        auto* page = open<printing::TPagePrintOne>(QStringLiteral("打印提名书"));
        EXPECT_FALSE(buttonsGroup(page)->isVisible()) << "no button before a click";
        EXPECT_TRUE(child<QLabel>(page, "JvStaticText1")->isVisible());
        clickRow(grid(page), 0);
        EXPECT_TRUE(buttonsGroup(page)->isVisible());
        EXPECT_EQ(buttonsGroup(page)->title(), QStringLiteral("打印候选人 张三 的资料"));
        EXPECT_EQ(shownButtons(page), c.buttons);
    }
}

TEST_F(PrintPagesTest, TheButtonsFollowTheCurrentRowAndEnterChoosesARow)
{
    testing_support::DossierFixture rows = fixture();
    setSetting(QStringLiteral("是否提名单位"), QStringLiteral("0"));
    rows.addCandidate(QStringLiteral("院士提名人"), 1);
    rows.addCandidate(QStringLiteral("学会推荐人"), 2);
    auto* page = open<printing::TPagePrintOne>(QStringLiteral("打印提名书"));
    EXPECT_EQ(QApplication::focusWidget(), grid(page));
    QTest::keyClick(grid(page), Qt::Key_Return);
    EXPECT_EQ(buttonsGroup(page)->title(), QStringLiteral("打印候选人 院士提名人 的资料"));
    EXPECT_TRUE(button(page, "btnPrintAcad")->isVisible());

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
    ASSERT_TRUE(candidates(page)->locate(QStringLiteral("ID"), id));
    grid(page)->selectRow(candidates(page)->recNo());
    clickRow(grid(page), candidates(page)->recNo());

    presenter().presented.clear();
    QTest::mouseClick(button(page, "btnPrintSelect"), Qt::LeftButton);
    ASSERT_EQ(presenter().presented.size(), 1) << app::MessageBox::shown().value(0).text.toStdString();
    EXPECT_EQ(QFileInfo(presenter().presented.front()).fileName(), QStringLiteral("欧阳明远的提名意见.docx"));
    EXPECT_TRUE(app::MessageBox::shown().isEmpty());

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
    clickRow(grid(page), 2);
    clickRow(grid(page), 0, Qt::ControlModifier);
    EXPECT_EQ(page->SelectedIds().size(), 2);
    EXPECT_TRUE(action(page, "ActionPrint")->isEnabled());
    EXPECT_TRUE(action(page, "ActionSelectAll")->isEnabled());
    EXPECT_TRUE(action(page, "ActionSelectNone")->isEnabled());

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
    for (int i = 0; i < 1000; ++i)
        rows.addListCandidate(i);
    transaction.commit();
    auto* page = open<printing::TPagePrintList>(QStringLiteral("打印候选人名单"));
    QTest::mouseClick(button(page, "BtnSelectAll"), Qt::LeftButton);
    EXPECT_EQ(page->SelectedIds().size(), 1000);
    presenter().presented.clear();
    QTest::mouseClick(button(page, "BtnPrint"), Qt::LeftButton);
    ASSERT_EQ(presenter().presented.size(), 1) << app::MessageBox::shown().value(0).text.toStdString();
    EXPECT_EQ(printing::XlsxWorkbook::fromTemplate(presenter().presented.front()).lastRow(), 1004);
}

} // namespace
