/*
 * Checks conventions that every page follows: it opens with focus on its first field, keeps the
 * window at its fixed size, cuts no control, and lets Enter press each button. It also checks
 * keyboard handling in the candidate list, the add page and the editor, field widths on a wide
 * window, the division drop-down list, and the layout of the settings dialog. The fixture creates
 * one candidate through CandidateCreator, so the list, the editor and the data pages have a row to
 * show. checkPages loops over navigation ids, or over the editor, and uses neededWidth and
 * cutControls to find controls drawn smaller than their content.
 */
#include "app/nav_bar.h"
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/ui/page_candadd.h"
#include "candidates/ui/page_candedit.h"
#include "candidates/ui/page_candlist.h"
#include "db/table_copy.h"
#include "shell_fixture.h"
#include "support/editor_round_trip.h"
#include "widgets/field_width.h"
#include "widgets/multi_row_tab_widget.h"
#include "widgets/nullable_date_edit.h"
#include "widgets/tab_strip.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace testing_support;

struct PageCase
{
    const char* page; // a navigation item, or empty for the editor
    // Object name of the widget that must have the focus once the page has opened.
    const char* firstField;
};

// The main window shown at its size of 933 × 700 and active, with one candidate.
class UiConventionsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        // Creates one candidate with a name, gender, birth date, ID-card type, ID number and
        // division 1. The returned id is later used as the editor's tag and checked against the
        // page's Tag().
        candidate = candidates::CandidateCreator(globalData->context())
                        .create({QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 5, 4), candidates::kIdCard,
                                 QStringLiteral("110105196005041234"), 1});
        main = new app::TFormMain;
        showMain();
    }

    // Throws instead of using ASSERT: an ASSERT in a helper returns only from the helper, while
    // the exception ends the whole test.
    void showMain()
    {
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main))
            throw UiTestError("the main window did not become active");
    }

    // Unlike the selection fixture, this does no type check and may return whatever page is
    // current, including null.
    app::TBasePage* open(const QString& id)
    {
        clickButton(main, id);
        return main->CurrentPage();
    }

    candidates::TPageCandEdit* openEditor()
    {
        // The candidate id is narrowed to int to serve as the page's tag.
        main->NewPage(QStringLiteral("编辑候选人"), static_cast<int>(candidate), false);
        auto* editor = qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage());
        if (!editor)
            throw UiTestError("the editor did not open");
        return editor;
    }

    // The width a shown control needs for what it shows: a button its caption and picture, a label
    // its text, an editor what its own minimum says; 0 for anything else.
    static int neededWidth(const QWidget* widget)
    {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                return 0;
            const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            return button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + picture
                + 8;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            return label->wordWrap() ? 0 : label->sizeHint().width();
        if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
            || qobject_cast<const widgets::NullableDateEdit*>(widget) || qobject_cast<const widgets::TabStrip*>(widget))
            return widget->minimumSizeHint().expandedTo(widget->minimumSize()).width();
        return 0;
    }

    // What is cut: shown controls narrower than they need, lower than a line of their text, or
    // reaching out of the page.
    static QStringList cutControls(const QWidget* page)
    {
        QStringList cut;
        for (const QWidget* widget : page->findChildren<QWidget*>()) {
            const int needed = neededWidth(widget);
            // Skips unmeasured, hidden and combo-box-internal widgets; the combo box is measured
            // itself.
            if (needed == 0 || !widget->isVisible() || widget->parentWidget()->inherits("QComboBox"))
                continue;
            // The widget's rectangle in page coordinates. A control is reported when it reaches
            // past the page, is narrower than it needs, or is lower than one line of its font.
            const QRect placed(widget->mapTo(page, QPoint(0, 0)), widget->size());
            if (!page->rect().contains(placed) || widget->width() < needed
                || widget->height() < widget->fontMetrics().height())
                cut << QStringLiteral("%1 %2x%3 needs %4")
                           .arg(QString::fromStdString(describe(widget)))
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(needed);
        }
        return cut;
    }

    void checkPages(std::initializer_list<PageCase> cases);

    qint64 candidate = 0;
    app::TFormMain* main = nullptr;
};

// Each page opens on its first field, whole at the window's size, every button pressed by Enter.
void UiConventionsTest::checkPages(std::initializer_list<PageCase> cases)
{
    for (const PageCase& c : cases) {
        // Adds the navigation id to every failure inside this pass. For the editor it is empty.
        SCOPED_TRACE(c.page);
        app::TBasePage* page = *c.page ? open(QString::fromUtf8(c.page)) : openEditor();
        ASSERT_NE(page, nullptr);
        // Focus can arrive only after queued events, hence the retrying check.
        QTRY_EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(page, c.firstField));
        for (const app::TNavBarItem* item : child<app::TNavBar>(main, "dxNavBarMain")->Items())
            EXPECT_FALSE(item->hasFocus()) << "a clicked navigation item keeps no focus frame";
        // Layout is finished only once pending updates have run; size and placement are measured
        // after that.
        waitForIdleUpdate(main);
        EXPECT_EQ(main->size(), QSize(app::TFormMain::kWidth, app::TFormMain::kHeight)) << "no page widens the window";
        // Compared as one joined string so that a failure prints every cut control.
        EXPECT_EQ(cutControls(page).join(QStringLiteral("; ")).toStdString(), "");
        for (const QPushButton* button : page->findChildren<QPushButton*>())
            EXPECT_TRUE(button->autoDefault()) << "Enter presses " << describe(button);
    }
}

TEST_F(UiConventionsTest, EveryPageOpensOnItsFirstFieldWholeAtTheWindowsSizeWithButtonsForEnter)
{
    checkPages({{"新增候选人", "TEName"},
                {"候选人列表", "DBGrid1"},
                {"打印候选人名单", "DBGrid1"},
                {"打印提名书", "DBGrid1"},
                {"", "TEName"},
                {"数据存盘", "DBGrid1"},
                {"数据读取", "BtnChooseFile"},
                {"数据校验", "DBGrid1"}});
}

TEST_F(UiConventionsTest, TheSelectingBodysPagesKeepTheSameRules)
{
    // The same four settings as the selection fixture; a window built after them shows the
    // selecting body's pages.
    delete main;
    for (const auto& [key, value] : {std::pair{"遴选部门类别ID", "2"}, std::pair{"遴选部门ID", "30"},
                                     std::pair{"是否提名单位", "0"}, std::pair{"是否分组", "1"}})
        setSetting(QString::fromUtf8(key), QString::fromUtf8(value));
    main = new app::TFormMain;
    showMain();
    checkPages({{"学术团体列表", "DBGrid1"},
                {"苍岳联合会信息", "TEContact"},
                {"提名委员会", "DBGridGroup"},
                {"委员会分组", "DBGrid1"},
                {"提名意见", "DBGridCommittee"}});
}

TEST_F(UiConventionsTest, TheListOpensReadyToEditAndItsGridTakesTabAndEnter)
{
    app::TBasePage* list = open(QStringLiteral("候选人列表"));
    auto* grid = child<QTableView>(list, "DBGrid1");
    // The grid takes focus with row 0 current, and the edit and delete actions are enabled without
    // any click.
    QTRY_ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex().row(), 0);
    QTRY_EXPECT_TRUE(child<QAction>(list, "ActionEdit")->isEnabled()) << "at once, without a click";
    EXPECT_TRUE(child<QAction>(list, "ActionDelete")->isEnabled());

    // Tab leaves the grid for "清空数据", and Enter presses that button.
    QTest::keyClick(grid, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child<QPushButton>(list, "cxButtonClear"));
    answerNextMessageBox(false);
    // The answer is no, so no data is wiped; the check only needs the question and where the focus
    // goes afterwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(takeShownTexts(), QStringList({"是否确认清空所有候选人数据？"}));
    ASSERT_TRUE(grid->hasFocus()) << "the wipe gives the focus back to the grid";

    // Enter on the current row opens the editor on the fixture's candidate.
    QTest::keyClick(grid, Qt::Key_Return);
    auto* editor = qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage());
    ASSERT_NE(editor, nullptr) << "Enter on a row opens it as a double-click does";
    EXPECT_EQ(editor->Tag(), candidate);
}

TEST_F(UiConventionsTest, TheIdCardHintComesOnlyWhenTheUserClosesTheTypesList)
{
    struct Case
    {
        const char* leaving;
        std::function<void(app::TFormMain*, QWidget*)> leave;
    };
    // Four ways of leaving the add page after typing a passport type; none may show the ID-card
    // hint.
    const std::vector<Case> cases{
        {"保存并继续", [](app::TFormMain*, QWidget* page) { clickButton(page, "ButtonSaveContinue"); }},
        {"取消新增", [](app::TFormMain*, QWidget* page) { clickButton(page, "ButtonCancelAdd"); }},
        {"navigation", [](app::TFormMain* window, QWidget*) { clickButton(window, "候选人列表"); }},
        {"closing the window", [](app::TFormMain* window, QWidget*) { window->close(); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaving);
        app::TBasePage* add = open(QStringLiteral("新增候选人"));
        typeText(child<QLineEdit>(add, "TEName"), QStringLiteral("李四"));
        chooseItem(child<QComboBox>(add, "CBGender"), 0);
        typeText(child<widgets::NullableDateEdit>(add, "DEBirthday")->lineEdit(), QStringLiteral("1958-07-01"));
        auto* type = child<QComboBox>(add, "CBIDType");
        replaceText(type->lineEdit(), QStringLiteral("护照"));
        // ++number gives each pass a different ID number, "E1" to "E4".
        typeText(child<QLineEdit>(add, "TEIDNumber"), QStringLiteral("E%1").arg(++number));
        chooseItem(child<QComboBox>(add, "LCBDep"), 0);
        QTRY_ASSERT_TRUE(child<QPushButton>(add, "ButtonSaveContinue")->isEnabled());
        c.leave(main, add);
        // Runs deferred deletions so that a closed page or window is gone before the messages are
        // checked. showMain then brings the window back for the next pass, including after it was
        // closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(takeShownTexts(), QStringList());
        showMain();
    }

    app::TBasePage* add = open(QStringLiteral("新增候选人"));
    auto* type = child<QComboBox>(add, "CBIDType");
    replaceText(type->lineEdit(), QStringLiteral("护照"));
    // F4 opens the type list and Escape closes it. This closing by the user is the one case that
    // shows the hint, and it shows it once.
    QTest::keyClick(type, Qt::Key_F4);
    QTRY_ASSERT_TRUE(type->view()->isVisible());
    QTest::keyClick(type->view(), Qt::Key_Escape);
    QTRY_EXPECT_FALSE(type->view()->isVisible());
    EXPECT_EQ(takeShownTexts(), QStringList({"如有身份证，请首选身份证"}));
    EXPECT_EQ(type->count(), 1) << "a typed type is not added to the list";
}

TEST_F(UiConventionsTest, EnterInTheLastFieldSavesANewCandidateWhenItMay)
{
    app::TBasePage* add = open(QStringLiteral("新增候选人"));
    auto* division = child<QComboBox>(add, "LCBDep");
    division->setFocus();
    // With nothing entered, Enter in the last field neither saves nor leaves the page.
    QTest::keyClick(division, Qt::Key_Return);
    EXPECT_EQ(main->CurrentPage(), add) << "nothing entered: Enter does nothing";

    typeText(child<QLineEdit>(add, "TEName"), QStringLiteral("王五"));
    chooseItem(child<QComboBox>(add, "CBGender"), 1);
    typeText(child<widgets::NullableDateEdit>(add, "DEBirthday")->lineEdit(), QStringLiteral("1958-07-01"));
    typeText(child<QLineEdit>(add, "TEIDNumber"), QStringLiteral("110105195807011234"));
    // With every required field filled, Enter saves, opens the editor on the new row, and shows no
    // message.
    chooseItem(division, 2);
    division->setFocus();
    QTest::keyClick(division, Qt::Key_Return);
    auto* editor = qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID=%1").arg(editor->Tag())).toString(),
              QStringLiteral("王五"));
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(UiConventionsTest, FieldsKeepTheirWidthsOnAMaximisedWindow)
{
    // The window is widened first; the check waits until the new width has taken effect and the
    // layout is done.
    main->resize(1600, 1000);
    app::TBasePage* add = open(QStringLiteral("新增候选人"));
    QTRY_EXPECT_EQ(main->width(), 1600);
    waitForIdleUpdate(main);
    auto* birthday = child<widgets::NullableDateEdit>(add, "DEBirthday");
    // The birthday and gender fields keep their natural widths. The name field is at least 15
    // characters wide but does not stretch to fill the row.
    EXPECT_EQ(birthday->width(), birthday->sizeHint().width());
    EXPECT_LT(birthday->width(), 200);
    EXPECT_LT(child<QComboBox>(add, "CBGender")->width(), 100);
    auto* name = child<QLineEdit>(add, "TEName");
    EXPECT_GE(name->width(), widgets::widthForChars(name, 15));
    EXPECT_LT(name->width(), 600);

    candidates::TPageCandEdit* editor = openEditor();
    auto* editorName = child<QLineEdit>(editor, "TEName");
    EXPECT_GE(editorName->width(), widgets::widthForChars(editorName, 15));
    // In the editor the division combo box takes the width left over, so it is wider than the name
    // field.
    EXPECT_GT(child<QComboBox>(editor, "LCBPretendDep")->width(), editorName->width()) << "the division takes the rest";
}

TEST_F(UiConventionsTest, TheEditorShowsAllSixteenCaptionsAndSwitchesTabsFromTheKeyboard)
{
    candidates::TPageCandEdit* editor = openEditor();
    auto* tabs = child<widgets::MultiRowTabWidget>(editor, "PCCand");
    const widgets::TabStrip* strip = tabs->tabBar();
    waitForIdleUpdate(main);
    ASSERT_EQ(strip->count(), 16);
    // At the fixed width the 16 captions need more than one row, and every tab rectangle must lie
    // fully inside the strip.
    EXPECT_GT(strip->rowCount(), 1) << "at 933 pixels the captions take several rows";
    for (int index = 0; index < strip->count(); ++index)
        EXPECT_TRUE(strip->rect().contains(strip->tabRect(index))) << strip->tabText(index).toStdString();

    auto* name = child<QLineEdit>(editor, "TEName");
    ASSERT_TRUE(name->hasFocus());
    // Ctrl+Tab works from the name field too. Ctrl+Shift+Tab from the first tab wraps to index 15,
    // and Ctrl+PageDown from 15 wraps back to 0.
    QTest::keyClick(name, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1) << "from the header too";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 15);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Showing a tab puts the focus on that tab's first field, here the button BtnEdit.
    showEditorTab(editor, QStringLiteral("TTabWord"));
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(editor, "BtnEdit"))
        << "the tab's first field, not " << describe(QApplication::focusWidget());
}

TEST_F(UiConventionsTest, TheDivisionListShowsCodeAndNameAndTheBoxTheName)
{
    candidates::TPageCandEdit* editor = openEditor();
    auto* division = child<QComboBox>(editor, "LCBPretendDep");
    EXPECT_EQ(division->currentText(), QStringLiteral("数学物理学部"));
    const QAbstractItemModel* list = division->model();
    // The list model has a code column and a name column. Row 1 holds code "02" and name "化学部",
    // while the box itself shows only the name.
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->index(1, 0).data().toString(), QStringLiteral("02"));
    EXPECT_EQ(list->index(1, 1).data().toString(), QStringLiteral("化学部"));

    division->setFocus();
    QTest::keyClick(division, Qt::Key_F4);
    auto* view = qobject_cast<QTableView*>(division->view());
    ASSERT_NE(view, nullptr);
    QTRY_ASSERT_TRUE(view->isVisible());
    EXPECT_FALSE(view->horizontalHeader()->isVisible()) << "no titles";
    EXPECT_GT(view->columnWidth(0), 0);
    // The popup is a table view without a header. Its name column is at least as wide as the
    // longest division name measured here.
    EXPECT_GE(view->columnWidth(1), view->fontMetrics().horizontalAdvance(QStringLiteral("生命科学和医学学部")));
    QTest::keyClick(view, Qt::Key_Down);
    // Down then Return picks row 1. The box then shows its name, and the dossier holds its id, 2.
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(division->currentText(), QStringLiteral("化学部"));
    EXPECT_EQ(editor->Dossier().candidate().value(QStringLiteral("拟提名学部ID")).toInt(), 2);
}

TEST_F(UiConventionsTest, TheSettingsDialogKeepsItsPlaceAndSizeAndItsFieldsLineUp)
{
    QStringList problems;
    // Runs while the dialog is shown. Problems are collected into a list instead of being asserted
    // inside the callback, and are checked after ShowDialog returns.
    DialogAnswer answer([&](QDialog* dialog) {
        auto* channels = child<QComboBox>(dialog, "CBSelectChannel");
        const QRect shown = dialog->geometry();
        // Ends on the same channel it started from. After each change, processEvents lets any
        // layout change take effect before the geometry is compared with the first one.
        for (const qint64 channel : {5, 2, 1, 5}) {
            chooseItem(channels, channels->findData(channel));
            QCoreApplication::processEvents();
            if (dialog->geometry() != shown)
                problems << QStringLiteral("channel %1 moves or resizes the dialog").arg(channel);
        }
        const auto left
            = [&](const char* name) { return child<QWidget>(dialog, name)->mapTo(dialog, QPoint(0, 0)).x(); };
        const auto right = [&](const char* name) { return left(name) + child<QWidget>(dialog, name)->width(); };
        for (const char* field : {"CBSelectDept", "TEDepName", "TEDepInCharge"}) {
            // Each field's left and right edges must match those of the channel combo box, in
            // dialog coordinates.
            if (left(field) != left("CBSelectChannel") || right(field) != right("CBSelectChannel"))
                problems << QStringLiteral("%1 is out of line").arg(QString::fromLatin1(field));
        }
        clickButton(dialog, "BtnCancel");
    });
    main->ShowDialog(QStringLiteral("系统设置"));
    // answered() shows that the callback ran, so an empty problem list means the checks really
    // took place.
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(problems, QStringList());
}

} // namespace
