/*
 * Drives the shown main window through the candidate list, new-candidate and editor pages with
 * real mouse and keyboard input. Checks the results on the page's actions, in the message boxes
 * and in the database. Each test gets a fresh window from SetUp. Helpers either create candidates
 * directly through CandidateCreator or open pages by clicking their navigation item. Message box
 * answers are queued with answerNextMessageBox before the click that raises the box. The boxes
 * actually shown are read afterwards with takeShown or takeShownTexts.
 */
#include "candidates/candidate_creator.h"
#include "candidates/ui/page_candadd.h"
#include "candidates/ui/page_candedit.h"
#include "candidates/ui/page_candlist.h"
#include "shell_fixture.h"
#include "widgets/nullable_date_edit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace testing_support;

// The main window shown, with the candidate pages opened through it as a user does.
class CandidatePagesTest : public ShellTest
{
protected:
    // Runs the base fixture's SetUp first and writes the setting before the window is built. It
    // then requires the window to become active, because later focus checks such as
    // grid->hasFocus() depend on it.
    void SetUp() override
    {
        ShellTest::SetUp();
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // Inserts a candidate without the UI and returns its new key. Pages opened after this call
    // show the row; a list page already open does not, so tests open it again.
    qint64 addCandidate(const QString& name, const QString& number)
    {
        return candidates::CandidateCreator(globalData->context())
            .create({name, QStringLiteral("女"), QDate(1962, 3, 8), candidates::kIdCard, number, 1});
    }

    // Opens a page with its navigation item.
    template<class TPage> TPage* open(const QString& id)
    {
        clickButton(main, id);
        // qobject_cast yields null when the navigation item opened a page of some other type, so a
        // wrong page fails the test here instead of crashing later.
        auto* page = qobject_cast<TPage*>(main->CurrentPage());
        if (!page)
            throw UiTestError("the navigation item " + id.toStdString() + " did not open its page");
        return page;
    }

    // Fills the new-candidate page, all but the division.
    void enterCandidate(candidates::TPageCandAdd* add, const QString& name, int gender, const QString& number)
    {
        // The gender is an item index into CBGender, not a text. The birthday is typed into the
        // date edit's line edit, as a user would type it.
        typeText(child<QLineEdit>(add, "TEName"), name);
        chooseItem(child<QComboBox>(add, "CBGender"), gender);
        typeText(child<widgets::NullableDateEdit>(add, "DEBirthday")->lineEdit(), QStringLiteral("1958-07-01"));
        typeText(child<QLineEdit>(add, "TEIDNumber"), number);
    }

    // Set in SetUp; every test reaches its pages through this window's CurrentPage().
    app::TFormMain* main = nullptr;
};

TEST_F(CandidatePagesTest, EditAndDeleteNeedRowsAndTheFocusOnTheGrid)
{
    auto* list = open<candidates::TPageCandList>(QStringLiteral("候选人列表"));
    auto* grid = child<QTableView>(list, "DBGrid1");
    // Clicking the empty viewport still gives the grid focus. With no rows, the edit action stays
    // disabled and a double-click opens nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton);
    ASSERT_TRUE(grid->hasFocus());
    waitForIdleUpdate(main);
    EXPECT_FALSE(child<QAction>(list, "ActionEdit")->isEnabled()) << "empty list";
    doubleClick(grid);
    EXPECT_EQ(main->CurrentPage(), list) << "double-clicking an empty list does nothing";

    addCandidate(QStringLiteral("甲"), QStringLiteral("1"));
    // Opening the list again builds a page that shows the newly added row, so the grid and action
    // pointers are fetched again.
    list = open<candidates::TPageCandList>(QStringLiteral("候选人列表"));
    grid = child<QTableView>(list, "DBGrid1");
    auto* edit = child<QAction>(list, "ActionEdit");
    auto* remove = child<QAction>(list, "ActionDelete");
    clickCell(grid, 0);
    QTRY_EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    // Pressing "新增" moves the focus onto it; the mouse is released beside the button.
    auto* addButton = child<QPushButton>(list, "cxButton1");
    // Only pressing the button moves the focus off the grid, and that alone disables edit and
    // delete. Both actions depend on the grid holding the focus.
    QTest::mousePress(addButton, Qt::LeftButton);
    QTRY_EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // Releasing at (-5, -5), outside the button, cancels the click, so the page does not change.
    QTest::mouseRelease(addButton, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(main->CurrentPage(), list);

    clickCell(grid, 0);
    QTRY_EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    // With a row under the cursor, a double-click opens that candidate in the editor.
    doubleClickCell(grid, 0);
    EXPECT_NE(qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage()), nullptr) << "a row opens";
}

TEST_F(CandidatePagesTest, SoftDeleteAndWipeAskFirstAndReturnTheFocusToTheGrid)
{
    const qint64 first = addCandidate(QStringLiteral("甲"), QStringLiteral("1"));
    addCandidate(QStringLiteral("乙"), QStringLiteral("2"));
    auto* list = open<candidates::TPageCandList>(QStringLiteral("候选人列表"));
    auto* grid = child<QTableView>(list, "DBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Column 5 shows the division's name, looked up from the stored key, so it must not be empty.
    EXPECT_FALSE(grid->model()->index(0, 5).data().toString().isEmpty()) << "the division is looked up";

    auto* remove = child<QAction>(list, "ActionDelete");
    auto* deleteButton = child<QPushButton>(list, "BtnDelete");
    clickCell(grid, 0);
    QTRY_ASSERT_TRUE(deleteButton->isEnabled());
    // The delete button is the exception to the focus rule: while it has the focus, the delete
    // action stays enabled, so the click can still act.
    QTest::mousePress(deleteButton, Qt::LeftButton); // the focus moves onto the button
    waitForIdleUpdate(main);
    ASSERT_TRUE(remove->isEnabled()) << "the focus on the delete button keeps it enabled";
    // The answer is queued before the release that triggers the confirmation. Answering no keeps
    // both rows and returns the focus to the grid.
    answerNextMessageBox(false);
    QTest::mouseRelease(deleteButton, Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(grid->hasFocus());

    // The row is found by its name in column 0, so the test does not depend on the grid's order.
    clickCell(grid, rowShowing(grid, 0, QStringLiteral("甲")));
    QTRY_ASSERT_TRUE(deleteButton->isEnabled());
    answerNextMessageBox(true);
    click(deleteButton);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(rowShowing(grid, 0, QStringLiteral("甲")), -1);
    // Deletion is soft: the row is kept with its flag set to "是", and its work-unit row survives.
    EXPECT_EQ(scalar(QStringLiteral("SELECT 是否删除 FROM 候选人 WHERE ID=%1").arg(first)).toString(),
              QStringLiteral("是"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 候选人工作单位 WHERE 候选人ID=%1").arg(first)).toInt(), 1);

    // Clearing also asks first. A no keeps both rows, including the soft-deleted one.
    answerNextMessageBox(false);
    clickButton(list, "cxButtonClear");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 2);
    EXPECT_TRUE(grid->hasFocus());
    answerNextMessageBox(true);
    clickButton(list, "cxButtonClear");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // A yes removes every row, soft-deleted ones too, while the division-category setting stays.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 0);
    EXPECT_EQ(setting(QStringLiteral("遴选部门类别ID")), QStringLiteral("1"));
    EXPECT_TRUE(grid->hasFocus());
    // Each press shows its confirmation exactly once, so four presses give four texts in order.
    EXPECT_EQ(takeShownTexts(),
              QStringList({"是否确认删除此候选人？", "是否确认删除此候选人？", "是否确认清空所有候选人数据？",
                           "是否确认清空所有候选人数据？"}));
}

TEST_F(CandidatePagesTest, ANewCandidateIsCheckedCreatedAndOpenedInTheEditor)
{
    auto* add = open<candidates::TPageCandAdd>(QStringLiteral("新增候选人"));
    EXPECT_EQ(child<QComboBox>(add, "CBIDType")->currentText(), QStringLiteral("身份证"));
    // The name holds an ideographic space and an ASCII space, and the number holds a space. The
    // two checks after this show all of them removed as they are typed.
    enterCandidate(add, QStringLiteral("王\u3000小 明"), 0, QStringLiteral("11010 519580701123"));
    EXPECT_EQ(child<QLineEdit>(add, "TEName")->text(), QStringLiteral("王小明"));
    EXPECT_EQ(child<QLineEdit>(add, "TEIDNumber")->text(), QStringLiteral("11010519580701123"));
    auto* save = child<QPushButton>(add, "ButtonSaveContinue");
    waitForIdleUpdate(main);
    // Save stays disabled until a division is chosen.
    EXPECT_FALSE(save->isEnabled()) << "no division yet";
    chooseItem(child<QComboBox>(add, "LCBDep"), 0);
    QTRY_ASSERT_TRUE(save->isEnabled());

    // The number has 17 digits, so saving shows one length warning with no icon. It still creates
    // the row, then opens the editor with the new key as its Tag and sets the window title.
    click(save);
    const QVector<app::MessageBox::Shown> shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, QStringLiteral("提示:身份证号码长度非18位，请核实"));
    EXPECT_EQ(shown.first().icon, app::MessageBox::Icon::None);
    const qint64 id = scalar(QStringLiteral("SELECT ID FROM 候选人 WHERE 证件号码='11010519580701123'")).toLongLong();
    ASSERT_GT(id, 0);
    ASSERT_NE(main->CurrentPage(), nullptr);
    EXPECT_EQ(main->CurrentPage()->Tag(), id) << "the editor receives the new key";
    EXPECT_EQ(main->windowTitle(), QStringLiteral("玄圃学苑院士候选人提名系统 - 候选人信息"));
}

TEST_F(CandidatePagesTest, ADuplicateNumberIsRefusedAndTheNewRowStays)
{
    // The stored number is "E12345". The typed " e12345 " differs only in case and surrounding
    // spaces, yet it is refused below as a duplicate.
    addCandidate(QStringLiteral("甲"), QStringLiteral("E12345"));
    auto* add = open<candidates::TPageCandAdd>(QStringLiteral("新增候选人"));
    enterCandidate(add, QStringLiteral("乙"), 1, QStringLiteral(" e12345 "));
    auto* idType = child<QComboBox>(add, "CBIDType");
    // The ID type is typed into the editable box. Opening its list with F4 and closing it with
    // Escape must not reset the typed text.
    replaceText(idType->lineEdit(), QStringLiteral("护照"));
    QTest::keyClick(idType, Qt::Key_F4); // the list opens and closes again
    QTRY_ASSERT_TRUE(idType->view()->isVisible());
    QTest::keyClick(idType->view(), Qt::Key_Escape);
    QTRY_EXPECT_FALSE(idType->view()->isVisible());
    EXPECT_EQ(idType->currentText(), QStringLiteral("护照"));
    chooseItem(child<QComboBox>(add, "LCBDep"), 1);
    auto* save = child<QPushButton>(add, "ButtonSaveContinue");
    QTRY_ASSERT_TRUE(save->isEnabled());
    click(save);
    const QVector<app::MessageBox::Shown> shown = takeShown();
    QStringList texts;
    for (const app::MessageBox::Shown& box : shown)
        texts << box.text;
    // For a passport the boxes are the id-card hint and then the duplicate error, with no length
    // warning. The error carries the error icon.
    EXPECT_EQ(texts, QStringList({"如有身份证，请首选身份证", "身份证件号 e12345 已存在，请勿重复添加候选人！"}))
        << "no length warning for a passport";
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().icon, app::MessageBox::Icon::Error);
    // A refused save keeps the new-candidate page open and adds no row.
    EXPECT_EQ(main->CurrentPage(), add);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 1);

    // Cancelling the new entry leads back to the candidate list.
    clickButton(add, "ButtonCancelAdd");
    EXPECT_NE(qobject_cast<candidates::TPageCandList*>(main->CurrentPage()), nullptr);
}

} // namespace
