/*
 * Drives the custom widgets and the message dialog with real key presses and mouse clicks under
 * GoogleTest, then checks where focus lands and how layouts size themselves. TabWidgetTest fills a
 * MultiRowTabWidget with sixteen single-field pages. GridKeysTest creates a database file in a
 * temporary folder, fills a three-row table, opens a TableCopy over it and places a QTableView
 * between two buttons; each test binds its own columns through RowSourceModel and GridBinding. The
 * date edit and message dialog tests build their widgets inline. Tests that send keys first show
 * the window and wait until it is active.
 */
#include "app/message_dialog.h"
#include "db/connection.h"
#include "db/table_copy.h"
#include "widgets/multi_row_tab_widget.h"
#include "widgets/nullable_date_edit.h"
#include "widgets/row_source_model.h"
#include "widgets/tab_strip.h"

#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace testing_support;

// One caption per page: their count sets how many pages TabWidgetTest creates, and each caption's
// font width is the least width its tab may have in the wrapping test.
const QStringList kEditorCaptions{"基本资料", "联系方式", "工作单位", "所属党派", "主要学历", "主要经历",
                                  "主要兼职", "社会职务", "主要成就", "科技奖项", "发明专利", "论文专著",
                                  "重要成果", "个人声明", "单位意见", "院士意见"};

// Key clicks and QApplication::focusWidget only behave as the tests expect once the window is
// active; a timed-out wait fails the test and returns from this helper.
void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Sixteen pages with one field each, under the multi-row strip.
class TabWidgetTest : public ::testing::Test
{
protected:
    // Field names carry the page index, so field(n) later finds page n's editor by name, whichever
    // page is current.
    void SetUp() override
    {
        for (int index = 0; index < kEditorCaptions.size(); ++index) {
            auto* page = new QWidget;
            auto* field = new QLineEdit(page);
            field->setObjectName(QStringLiteral("Field%1").arg(index));
            (new QVBoxLayout(page))->addWidget(field);
            tabs.addTab(page, kEditorCaptions[index]);
        }
    }

    QLineEdit* field(int index) const { return child<QLineEdit>(&tabs, QStringLiteral("Field%1").arg(index)); }

    widgets::MultiRowTabWidget tabs;
};

// For each width, the strip must be exactly as tall as its rows, wrap only when one row cannot
// fit, keep every tab inside its bounds and wide enough for its caption, and order tabs left to
// right and then row by row.
TEST_F(TabWidgetTest, CaptionsWrapIntoRowsInTheirOrderAndAllStayInSight)
{
    tabs.show();
    for (const int width : {320, 700, 1400}) {
        SCOPED_TRACE(width);
        tabs.resize(width, 400);
        // QTRY waits for the resize to reach the strip through layout before anything is measured.
        QTRY_EXPECT_EQ(tabs.tabBar()->width(), width);
        const widgets::TabStrip* strip = tabs.tabBar();
        const int rowHeight = strip->tabRect(0).height();
        // Takes the first tab's height as every row's height, so three rows of 24 pixels need a
        // 72-pixel strip.
        EXPECT_EQ(strip->height(), strip->rowCount() * rowHeight) << "every row shows";
        // Wrapping must happen exactly when the width falls below the one-row width the strip
        // hints at.
        EXPECT_EQ(strip->rowCount() > 1, width < strip->sizeHint().width());
        for (int index = 0; index < strip->count(); ++index) {
            const QRect rect = strip->tabRect(index);
            EXPECT_TRUE(strip->rect().contains(rect)) << index;
            EXPECT_GE(rect.width(), QFontMetrics(strip->font()).horizontalAdvance(kEditorCaptions[index])) << index;
            if (index > 0) {
                const QRect before = strip->tabRect(index - 1);
                // A tab either sits on a lower row than its predecessor or on the same row at or
                // beyond its right edge.
                EXPECT_TRUE(rect.top() > before.top() || (rect.top() == before.top() && rect.left() >= before.right()))
                    << "captions keep their order, row by row: " << index;
            }
        }
    }
}

TEST_F(TabWidgetTest, CtrlTabAndCtrlPageKeysSwitchPagesAndFocusTheirFirstField)
{
    // One shortcut pressed in page 0's field and the page expected afterwards: 1 is the next page,
    // 15 wraps back to the last of the sixteen.
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 15},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 15},
        {Qt::Key_PageUp, Qt::ControlModifier, 15},
    };
    showActive(&tabs);
    for (const Case& c : cases) {
        // Labels a failure with the shortcut's readable text, such as Ctrl+Tab.
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // Each case restarts on page 0 with its field focused, so the cases are independent and
        // the key reaches the field rather than the strip.
        tabs.setCurrentIndex(0);
        field(0)->setFocus();
        QTest::keyClick(field(0), c.key, c.modifiers);
        EXPECT_EQ(tabs.currentIndex(), c.expected);
        EXPECT_TRUE(tabs.currentWidget()->isVisible());
        // Focus must move to the new page's own field, not stay on the old field or the strip.
        EXPECT_EQ(QApplication::focusWidget(), field(c.expected));
    }
}

TEST_F(TabWidgetTest, AClickOnACaptionOpensItsPageAndArrowsOnTheStripKeepTheFocusThere)
{
    showActive(&tabs);
    // The spy shows that one click on a caption raises currentChanged exactly once.
    QSignalSpy changes(&tabs, &widgets::MultiRowTabWidget::currentChanged);
    clickTab(tabs.tabBar(), 12);
    EXPECT_EQ(tabs.currentIndex(), 12);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field(12)) << describe(QApplication::focusWidget());

    // With the strip itself focused, arrow and Home keys change pages while focus stays on the
    // strip instead of moving to the page's field.
    tabs.tabBar()->setFocus();
    QTest::keyClick(tabs.tabBar(), Qt::Key_Right);
    EXPECT_EQ(tabs.currentIndex(), 13);
    QTest::keyClick(tabs.tabBar(), Qt::Key_Home);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), tabs.tabBar());
}

// A grid over a three-row table between two buttons.
class GridKeysTest : public ::testing::Test
{
protected:
    // Each test gets a fresh database file in its own temporary folder, so no test sees rows
    // another one appended.
    void SetUp() override
    {
        const db::ConnectionInfo info{m_dir.filePath(QStringLiteral("g.mdb")), QStringLiteral("pw")};
        db::Connection::createDatabase(info);
        m_connection = std::make_unique<db::Connection>(info);
        m_connection->executeScript(
            QStringLiteral("CREATE TABLE 人 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 序号 INTEGER, 姓名 TEXT(30));"
                           "INSERT INTO 人 (序号, 姓名) VALUES (1, '张三'), (2, '李四'), (3, '王五');"));
        copy = std::make_unique<db::TableCopy>(m_connection.get(), QStringLiteral("人"));
        // Rows load sorted by 序号, so grid row n holds the record whose 序号 is n + 1.
        copy->setLoadSql({"SELECT * FROM 人", "ORDER BY 序号"});
        copy->open();

        // The buttons above and below the grid are where Backtab and Tab must send focus when it
        // leaves the grid.
        before = new QPushButton(QStringLiteral("前"), &window);
        grid = new QTableView(&window);
        after = new QPushButton(QStringLiteral("后"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
    }

    // Each test calls this once with its own columns; the model is a child of window, and the
    // returned binding drives focus, selection and width behaviour.
    widgets::GridBinding* bind(QVector<widgets::GridColumn> columns)
    {
        model = new widgets::RowSourceModel(copy.get(), std::move(columns), &window);
        return new widgets::GridBinding(grid, model);
    }

    // Declared first so it is destroyed last, after the connection and copy that use the file
    // inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::TableCopy> copy;
    // Declared after copy, so it is destroyed first and the grid and model it owns go before the
    // table they read.
    QWidget window;
    QPushButton* before = nullptr;
    QTableView* grid = nullptr;
    QPushButton* after = nullptr;
    widgets::RowSourceModel* model = nullptr;
};

TEST_F(GridKeysTest, TabLeavesTheGridAndEnterIsADoubleClickOnTheCurrentRow)
{
    widgets::GridBinding* binding = bind({{QStringLiteral("序号")}, {QStringLiteral("姓名")}});
    showActive(&window);
    // The binding makes the source's current record the grid's current row without any click.
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the source's row is current from the start";
    QSignalSpy doubleClicks(grid, &QTableView::doubleClicked);

    before->setFocus();
    // Focus moves from the button into the grid on its current row.
    binding->focusCurrentRow();
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Down);
    // Return after Down must emit doubleClicked once for row 1, and the source copy has followed
    // the Down key to record 1.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(doubleClicks.first().first().toModelIndex().row(), 1);
    EXPECT_EQ(copy->recNo(), 1);
    // The keypad Enter key is a second double-click.
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(doubleClicks.size(), 2);

    // Tab leaves the grid for the next widget instead of stepping between cells; Shift+Backtab
    // goes to the widget before it.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(GridKeysTest, SeveralSelectedRowsStayWhenTheSourceFollowsTheCurrentRow)
{
    // allowSeveralRows lets a Ctrl-click add a second row to the selection.
    bind({{QStringLiteral("姓名")}})->allowSeveralRows();
    showActive(&window);
    // Binding selects nothing, although row 0 is current.
    EXPECT_TRUE(grid->selectionModel()->selectedRows().isEmpty()) << "the selection is the user's";
    clickCell(grid, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid->visualRect(model->index(2, 0)).center());
    // The Ctrl-clicked row becomes current, and the source follows it to record 2.
    EXPECT_EQ(copy->recNo(), 2);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 2);

    // Moving the source record moves the grid's current row but keeps both selected rows.
    copy->setCurrentRow(1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 2) << "a move of the source keeps the selection";
}

TEST_F(GridKeysTest, ColumnsShareExtraWidthInProportionAndTheRowIndicatorFits)
{
    // Appends 117 rows, numbered 4 to 120, taking the table to 120 rows, so the row indicator must
    // fit the three-digit label 120.
    for (int number = 4; number <= 120; ++number) {
        copy->append();
        copy->setValue(QStringLiteral("序号"), number);
        copy->post();
    }
    // The third values 10 and 28 are checked below as at least that many digit widths; the 序号
    // column's second value 序 must fit in the header font.
    widgets::GridBinding* binding = bind({{QStringLiteral("姓名"), {}, 10},
                                          {QStringLiteral("序号"), QStringLiteral("序")},
                                          {QStringLiteral("ID"), {}, 28}});
    binding->applyColumnWidths();
    showActive(&window);
    const QFontMetrics digits(grid->font());

    window.resize(240, 300);
    // At 240 pixels the minimum widths exceed the viewport, so the header grows longer and the
    // grid scrolls instead of squeezing columns.
    QTRY_EXPECT_TRUE(grid->horizontalHeader()->length() > grid->viewport()->width()) << "too narrow: it scrolls";
    // These narrow widths are the baseline that growth is measured against.
    const QVector<int> narrow{grid->columnWidth(0), grid->columnWidth(1), grid->columnWidth(2)};
    EXPECT_GE(narrow[0], digits.horizontalAdvance(QStringLiteral("0000000000")));
    EXPECT_GE(narrow[2], digits.horizontalAdvance(QString(28, QLatin1Char('0'))));
    EXPECT_GE(narrow[1], QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(QStringLiteral("序")));

    window.resize(1400, 300);
    // At 1400 pixels the columns grow until they exactly fill the viewport.
    QTRY_EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width());
    for (int column = 0; column < 3; ++column) {
        // Every column must grow by column 2's ratio within 0.05 and by more than 1.5, e.g. 100 to
        // 300 pixels is 3.0 for each column.
        const double growth = double(grid->columnWidth(column)) / narrow[column];
        EXPECT_NEAR(growth, double(grid->columnWidth(2)) / narrow[2], 0.05) << "column " << column;
        EXPECT_GT(growth, 1.5) << "column " << column;
    }

    const QHeaderView* indicator = grid->verticalHeader();
    EXPECT_GE(indicator->width(), QFontMetrics(indicator->font()).horizontalAdvance(QStringLiteral("120")));
}

TEST(DateEditKeys, AltDownAndF4OpenTheCalendarAndTheBoxIsOneTabStopOfItsOwnWidth)
{
    QWidget window;
    auto* date = new widgets::NullableDateEdit(&window);
    auto* next = new QLineEdit(&window);
    auto* row = new QHBoxLayout(&window);
    row->addWidget(date);
    row->addWidget(next);
    // In a wide window the box must keep its size hint rather than stretch into the spare width.
    window.resize(1400, 60);
    showActive(&window);
    EXPECT_EQ(date->width(), date->sizeHint().width()) << "a date box does not stretch";
    EXPECT_LT(date->width(), 200);
    const QFontMetrics metrics(date->lineEdit()->font());
    // The text area must be wide enough for the whole placeholder.
    EXPECT_GE(date->lineEdit()->contentsRect().width(), metrics.horizontalAdvance(date->lineEdit()->placeholderText()));

    // Alt+Down and F4 must each open the calendar; Escape sent to the popup's window closes it
    // before the next key is tried.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)},
                                         std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
        date->lineEdit()->setFocus();
        QTest::keyClick(date->lineEdit(), key, modifiers);
        ASSERT_TRUE(date->calendar()->isVisible()) << key;
        QTest::keyClick(date->calendar()->window(), Qt::Key_Escape);
        QTRY_EXPECT_FALSE(date->calendar()->isVisible());
    }

    date->lineEdit()->setFocus();
    // From the text, Tab reaches the next field directly.
    QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << "the calendar button takes no Tab stop";
}

TEST(MessageDialogLayout, ButtonsWithoutPicturesAndFortyCharactersOnOneLine)
{
    // Forty copies of the same character: the length that must still fit on one line.
    const QString forty = QString(40, QChar(0x540D));
    struct Case
    {
        QString text;
        bool yesNo;
        int lines;
    };
    // Forty characters take one line and eighty take two; yesNo decides between two buttons and
    // one.
    const Case cases[]
        = {{forty, true, 1}, {QStringLiteral("请填写完整各项信息"), false, 1}, {forty + forty, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        app::MessageDialog dialog(app::MessageBox::Icon::Error, QStringLiteral("标题"), c.text, c.yesNo);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QLabel* label = child<QLabel>(&dialog, "LabelMessage");
        // Lines are label height over line spacing in integer division, e.g. 40 pixels at 20 per
        // line gives 2.
        EXPECT_EQ(label->height() / label->fontMetrics().lineSpacing(), c.lines);
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), c.yesNo ? 2 : 1);
    }
}

TEST(MessageDialogLayout, EnterAnswersYesAndEscapeNo)
{
    for (const auto& [key, result] :
         {std::pair{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}}) {
        app::MessageDialog dialog(app::MessageBox::Icon::Warning, QStringLiteral("标题"),
                                  QStringLiteral("是否确认删除此候选人？"), true);
        showActive(&dialog);
        // The Yes button starts with focus, so Return presses it, while Escape rejects the dialog.
        EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(&dialog, "BtnYes"));
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(dialog.result(), result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

} // namespace
