/*
 * Exercises the widget bindings against a TableCopy over a two-row table: a line edit and a combo
 * box write into the current row, a grid follows and moves that row, and a nullable date edit
 * parses typed dates. Each binding test builds its database in a fresh temporary directory, and
 * the expectations rely on rows loading ordered by 序号 with the first row current. Support helpers
 * such as typeText, chooseItem, clickCell and takeShownTexts drive the widgets the way a user
 * would.
 */
#include "app/message_box.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/table_copy.h"
#include "widgets/field_binding.h"
#include "widgets/nullable_date_edit.h"
#include "widgets/row_source_model.h"

#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using namespace testing_support;

class BindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const db::ConnectionInfo info{m_dir.filePath(QStringLiteral("b.mdb")), QStringLiteral("pw")};
        db::Connection::createDatabase(info);
        m_connection = std::make_unique<db::Connection>(info);
        // 姓名 is declared TEXT(8), and the line-edit test expects that width to become the editor's
        // maxLength.
        m_connection->executeScript(QStringLiteral(
            "CREATE TABLE 人 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 序号 INTEGER, 姓名 TEXT(8), 民族ID INTEGER);"
            "INSERT INTO 人 (序号, 姓名, 民族ID) VALUES (1, '张三', 1), (2, '李四', 2);"));
        m_copy = std::make_unique<db::TableCopy>(m_connection.get(), QStringLiteral("人"));
        // Ordering by 序号 is what makes 张三 the first row and 李四 the second in every test below.
        m_copy->setLoadSql({"SELECT * FROM 人", "ORDER BY 序号"});
        m_copy->setOrderColumn(QStringLiteral("序号"));
        m_copy->open();
    }

    // Members are destroyed in reverse order, so the copy and the connection go before the
    // directory that holds the database file.
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::TableCopy> m_copy;
};

TEST_F(BindingTest, TypedTextIsWrittenWhenTheEditorFinishesAndFilteredKeepingTheCursor)
{
    QLineEdit edit;
    // The filter removes spaces from the editor's text; the test types a space on purpose to see
    // it dropped.
    widgets::LineEditBinding binding(m_copy.get(), QStringLiteral("姓名"), &edit, [](const QString& text) {
        QString result = text;
        return result.remove(QLatin1Char(' '));
    });
    EXPECT_EQ(edit.text(), QStringLiteral("张三"));
    EXPECT_EQ(edit.maxLength(), 8);

    // With the cursor after 张, typing a space then 小 gives 张 小三; filtering drops the space and the
    // cursor ends at 2, not 3.
    edit.setCursorPosition(1);
    typeText(&edit, QStringLiteral(" 小"));
    EXPECT_EQ(edit.text(), QStringLiteral("张小三"));
    EXPECT_EQ(edit.cursorPosition(), 2);
    EXPECT_TRUE(binding.isUserModified());
    EXPECT_EQ(m_copy->text(QStringLiteral("姓名")), QStringLiteral("张三")) << "not written while typing";

    // Return finishes the edit, and only then is the filtered text written and the modified flag
    // cleared.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_FALSE(binding.isUserModified());
    EXPECT_EQ(m_copy->text(QStringLiteral("姓名")), QStringLiteral("张小三"));

    // post commits the edit before next moves the copy, and the editor reloads from the new row.
    m_copy->post();
    m_copy->next();
    EXPECT_EQ(edit.text(), QStringLiteral("李四")) << "follows the current row";
}

TEST_F(BindingTest, UnwrittenInputSurvivesOtherColumnsChangingButNotARevert)
{
    QLineEdit edit;
    widgets::LineEditBinding binding(m_copy.get(), QStringLiteral("姓名"), &edit);
    edit.setCursorPosition(2);
    typeText(&edit, QStringLiteral("丰"));
    // A change to another column of the same row must not reload the editor, so the unwritten 丰
    // stays.
    m_copy->setValue(QStringLiteral("民族ID"), 3);
    EXPECT_EQ(edit.text(), QStringLiteral("张三丰"));
    // An explicit load discards typed text and clears the modified flag.
    binding.load();
    EXPECT_EQ(edit.text(), QStringLiteral("张三"));
    EXPECT_FALSE(binding.isUserModified());
}

TEST_F(BindingTest, ALookupWritesTheChosenKey)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("汉族"), 1);
    combo.addItem(QStringLiteral("蒙古族"), 2);
    combo.addItem(QStringLiteral("回族"), 3);
    // Item data carries the key, so the row's 民族ID of 1 selects 汉族.
    widgets::LookupBinding binding(m_copy.get(), QStringLiteral("民族ID"), &combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("汉族"));
    // Index 2 is 回族 with data 3, so the key 3 reaches the column rather than the index.
    chooseItem(&combo, 2);
    EXPECT_EQ(m_copy->value(QStringLiteral("民族ID")).toInt(), 3);
}

TEST_F(BindingTest, TheGridFollowsTheCopyAndARefusedMoveKeepsTheRow)
{
    QTableView view;
    widgets::RowSourceModel model(m_copy.get(),
                                  {{QStringLiteral("序号")}, {QStringLiteral("姓名"), QStringLiteral("名字")}});
    QStringList errors;
    // Messages from a refused move are collected here instead of being shown, so they can be
    // compared.
    widgets::GridBinding binding(&view, &model, [&](const QString& message) { errors << message; });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名字"));
    EXPECT_EQ(view.currentIndex().row(), 0);

    clickCell(&view, 1);
    EXPECT_EQ(m_copy->recNo(), 1);

    // With 姓名 required and emptied, leaving row 1 fails: one message is reported, the copy stays
    // on row 1 and the view's current row returns to 1.
    m_copy->setRequiredColumns({QStringLiteral("姓名")});
    m_copy->setValue(QStringLiteral("姓名"), QVariant());
    clickCell(&view, 0);
    EXPECT_EQ(errors, QStringList({"Field '姓名' must have a value"}));
    EXPECT_EQ(m_copy->recNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 1);

    // cancel discards the emptied name first; the appended row must reach the model at once,
    // giving three rows.
    m_copy->cancel();
    m_copy->append();
    EXPECT_EQ(model.rowCount(), 3) << "a new row shows at once";
}

} // namespace

namespace {

TEST(DateEdit, TypedDatesAreCheckedAndTheCalendarNeverOverwrites)
{
    widgets::NullableDateEdit edit;
    QList<QDate> edited;
    QStringList invalid;
    QObject::connect(&edit, &widgets::NullableDateEdit::dateEdited, [&](const QDate& date) { edited << date; });
    QObject::connect(&edit, &widgets::NullableDateEdit::invalidInput, [&](const QString& text) { invalid << text; });

    // parse accepts dashes, slashes, dots and the compact digit form, but February 30 yields an
    // invalid date.
    for (const char* text : {"1960-05-04", "1960/5/4", "1960.5.4", "19600504"})
        EXPECT_EQ(widgets::NullableDateEdit::parse(QString::fromLatin1(text)), QDate(1960, 5, 4)) << text;
    EXPECT_FALSE(widgets::NullableDateEdit::parse(QStringLiteral("1960-02-30")).isValid());

    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // The button is found as the only direct QToolButton child, not by object name.
    auto* calendarButton = edit.findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(calendarButton, nullptr);
    // A slash-typed date confirmed with Return is redisplayed in the dash form.
    replaceText(edit.lineEdit(), QStringLiteral("1960/5/4"));
    QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(edit.date(), QDate(1960, 5, 4));
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("1960-05-04"));

    // The empty popup date is set while a date is present; the calendar still opens on May 1960,
    // so that date applies only to an empty field.
    edit.setEmptyPopupDate(QDate(1950, 1, 1));
    click(calendarButton);
    EXPECT_TRUE(edit.calendar()->isVisible());
    EXPECT_EQ(edit.date(), QDate(1960, 5, 4)) << "opening the calendar keeps the entered date";
    EXPECT_EQ(edit.calendar()->monthShown(), 5);
    QTest::keyClick(edit.calendar()->window(), Qt::Key_Escape);
    EXPECT_FALSE(edit.calendar()->isVisible());

    // Unparseable text clears the date, emits invalidInput with the raw text and shows one
    // message.
    replaceText(edit.lineEdit(), QStringLiteral("昨天"));
    QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(edit.date().isValid()) << "an invalid typed date becomes empty";
    EXPECT_EQ(invalid, QStringList({"昨天"}));
    const QStringList shown = takeShownTexts();
    EXPECT_EQ(shown, QStringList({"您输入日期不正确"}));
    click(calendarButton);
    EXPECT_EQ(edit.calendar()->yearShown(), 1950);
    EXPECT_EQ(edit.calendar()->monthShown(), 1);
    // dateEdited fired twice: the typed date, then an invalid QDate when it was cleared; opening
    // the calendar emitted nothing.
    EXPECT_EQ(edited, QList<QDate>({QDate(1960, 5, 4), QDate()}));
}

} // namespace
