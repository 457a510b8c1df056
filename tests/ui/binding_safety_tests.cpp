/*
 * Tests how the field bindings between Qt editors and database table copies survive teardown and
 * report errors. The cases cover editors destroyed after or while their copy goes, a grid whose
 * model is deleted first, writes refused because the copy has no row, a lookup that throws while a
 * grid reads it, and a grid move the copy refuses. BindingSafetyTest builds a throwaway database
 * with one table and one row, a copy of it, and a shown, active window whose layout holds the
 * editors, so they can take focus and typed keys. GeneralHandlerScope and PageErrorTest send
 * errors to the application's handler and script the message boxes, which the tests read back
 * through takeShown. The last test checks the guarded slot wrapper on its own, first with the
 * empty handler and then with a recording one.
 */
#include "app/application.h"
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/ui/base_tab.h"
#include "candidates/ui/page_candedit.h"
#include "core/app_error.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "shell_fixture.h"
#include "support/ui_support.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"
#include "widgets/nullable_date_edit.h"
#include "widgets/row_source_model.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using testing_support::typeText;

// Errors go to the application's general handler, as in the program; message boxes are scripted.
class GeneralHandlerScope
{
public:
    // The application handler goes in before the script starts, so any error from here on becomes
    // a scripted box; the handler it replaces is kept in m_previous.
    GeneralHandlerScope()
        : m_previous(widgets::setErrorHandler(app::ReportCurrentException))
    {
        app::MessageBox::startScript();
    }
    ~GeneralHandlerScope()
    {
        // Teardown runs in reverse order: the script stops first, then the saved handler goes
        // back.
        app::MessageBox::stopScript();
        widgets::setErrorHandler(m_previous);
    }
    // A copy would restore m_previous a second time when it is destroyed, so copying is deleted.
    GeneralHandlerScope(const GeneralHandlerScope&) = delete;
    GeneralHandlerScope& operator=(const GeneralHandlerScope&) = delete;

private:
    widgets::ErrorHandler m_previous;
};

// A table copy of a small table and a shown, active window to put editors in.
class BindingSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file lives in the temporary directory, so each test starts from a new database.
        const db::ConnectionInfo info{m_dir.filePath(QStringLiteral("s.mdb")), QStringLiteral("pw")};
        db::Connection::createDatabase(info);
        connection = std::make_unique<db::Connection>(info);
        // The one row has 民族ID 1 and no 生日. Tests that need a copy with no row open their own with
        // a condition no ID meets.
        connection->executeScript(QStringLiteral("CREATE TABLE 人 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 姓名 TEXT(8), "
                                                 "简介 TEXT, 民族ID INTEGER, 生日 DATETEXT);"
                                                 "INSERT INTO 人 (姓名, 简介, 民族ID) VALUES ('张三', '简介', 1);"));
        copy = openCopy(QStringLiteral("SELECT * FROM 人"));
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        window->resize(300, 200);
        window->show();
        window->activateWindow();
        // Focus and typed keys only reach an active window. The assertion ends SetUp if activation
        // never comes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The caller owns the copy, which is loaded with the given SQL before it is returned.
    std::unique_ptr<db::TableCopy> openCopy(const QString& sql)
    {
        auto table = std::make_unique<db::TableCopy>(connection.get(), QStringLiteral("人"));
        table->setLoadSql({sql});
        table->open();
        return table;
    }

    // The editor is a child of the window and sits in its layout, so it dies with the window
    // unless a test deletes it first.
    template<class TEditor> TEditor* addEditor()
    {
        auto* editor = new TEditor(window.get());
        window->layout()->addWidget(editor);
        return editor;
    }

    // The focus change may need events to be processed first; QTRY_VERIFY spins the event loop
    // until it shows.
    static void focus(QWidget* editor)
    {
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
    }

    // Members are destroyed in reverse order: the window, then the copy, then the connection, then
    // the folder. By default editors therefore go before their copy; the first test resets the
    // copy early to reverse that.
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::TableCopy> copy;
    std::unique_ptr<QWidget> window;
};

// A focused editor commits when it loses the focus, and it loses it while its window is taken down.
// Without the guards AddressSanitizer reports the freed copy and UndefinedBehaviorSanitizer the
// half-destroyed editor.

TEST_F(BindingSafetyTest, AFocusedEditorDestroyedAfterItsCopyTouchesNothing)
{
    // Both editors hold typed text that has not been committed, and the memo keeps the focus.
    auto* memo = addEditor<QPlainTextEdit>();
    new widgets::PlainTextBinding(copy.get(), QStringLiteral("简介"), memo);
    auto* name = addEditor<QLineEdit>();
    auto* nameBinding = new widgets::LineEditBinding(copy.get(), QStringLiteral("姓名"), name);
    focus(memo);
    typeText(memo, QStringLiteral("新"));
    typeText(name, QStringLiteral("丰"));

    // After this the binding's copy pointer reads null, and commit must return without touching
    // the freed copy.
    copy.reset(); // as a page whose copies go before its widgets
    EXPECT_EQ(nameBinding->copy(), nullptr);
    nameBinding->commit();
    // Destroying the window takes the focus off the memo as it is being destroyed, which triggers
    // the commit path the guards cover.
    window.reset(); // the focused memo is left as its window goes
}

TEST_F(BindingSafetyTest, AnEditorBeingDestroyedWritesNothingIntoALiveCopy)
{
    auto* memo = addEditor<QPlainTextEdit>();
    new widgets::PlainTextBinding(copy.get(), QStringLiteral("简介"), memo);
    focus(memo);
    typeText(memo, QStringLiteral("新"));

    // Deleting the focused memo makes it lose the focus. The copy must stay out of editing and
    // keep its loaded 简介.
    delete memo;
    EXPECT_FALSE(copy->isEditing()) << "what a dying editor holds is not the user's choice";
    EXPECT_EQ(copy->text(QStringLiteral("简介")), QStringLiteral("简介"));
}

TEST_F(BindingSafetyTest, TheGridBindingOutlivesItsModel)
{
    auto* view = addEditor<QTableView>();
    auto* model = new widgets::RowSourceModel(copy.get(), {{QStringLiteral("姓名")}});
    auto* binding = new widgets::GridBinding(view, model);
    // The binding keeps the view but its model is gone. Setting column widths, changing the font
    // and appending a row must not reach the deleted model.
    delete model;
    binding->applyColumnWidths();
    view->setFont(QFont(QStringLiteral("Sans"), 20));
    copy->append();
}

// What a binding's write throws while Qt delivers a signal or an event goes to the general handler;
// the input stays in the editor as the user's, so that saving cannot pass it over.
TEST_F(BindingSafetyTest, ARefusedWriteIsShownByTheGeneralHandlerAndKeepsTheInput)
{
    // Each case gets a fresh copy that matches no row (ID < 0), so every write the binding
    // attempts fails with the no-row error.
    GeneralHandlerScope handler;
    const QString noRow = QStringLiteral("没有可以编辑的记录");
    struct Case
    {
        const char* name;
        std::function<widgets::FieldBinding*(db::TableCopy*)> act;
    };
    // Each act performs the user step that makes its binding write: Return in a line edit, the
    // focus leaving a memo, a keyboard choice in a combo box, or Return in the date's line edit.
    // It then returns the binding.
    const Case cases[] = {
        {"text box left",
         [this](db::TableCopy* empty) {
             auto* edit = addEditor<QLineEdit>();
             auto* binding = new widgets::LineEditBinding(empty, QStringLiteral("姓名"), edit);
             focus(edit);
             typeText(edit, QStringLiteral("李四"));
             QTest::keyClick(edit, Qt::Key_Return);
             return binding;
         }},
        {"memo left",
         [this](db::TableCopy* empty) {
             auto* memo = addEditor<QPlainTextEdit>();
             auto* other = addEditor<QLineEdit>();
             auto* binding = new widgets::PlainTextBinding(empty, QStringLiteral("简介"), memo);
             focus(memo);
             typeText(memo, QStringLiteral("新"));
             focus(other);
             return binding;
         }},
        {"lookup chosen",
         [this](db::TableCopy* empty) {
             auto* combo = addEditor<QComboBox>();
             combo->addItem(QStringLiteral("汉族"), 1);
             combo->addItem(QStringLiteral("回族"), 3);
             auto* binding = new widgets::LookupBinding(empty, QStringLiteral("民族ID"), combo);
             focus(combo);
             QTest::keyClick(combo, Qt::Key_Down); // a choice with the keyboard is activated at once
             return binding;
         }},
        {"date typed",
         [this](db::TableCopy* empty) {
             auto* date = addEditor<widgets::NullableDateEdit>();
             auto* binding = new widgets::DateBinding(empty, QStringLiteral("生日"), date);
             focus(date->lineEdit());
             typeText(date->lineEdit(), QStringLiteral("1960-05-04"));
             QTest::keyClick(date->lineEdit(), Qt::Key_Return);
             return binding;
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Discards any boxes left over from the previous case.
        testing_support::takeShown();
        const auto empty = openCopy(QStringLiteral("SELECT * FROM 人 WHERE ID < 0"));
        widgets::FieldBinding* binding = testCase.act(empty.get());
        const QVector<app::MessageBox::Shown> shown = testing_support::takeShown();
        // Exactly one box: the refused write is reported once, not once for each event it passes
        // through.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, noRow);
        EXPECT_EQ(shown[0].icon, app::MessageBox::Icon::Error);
        // The refused input still counts as the user's change, so a later save commits it again
        // and meets the same error instead of skipping it.
        EXPECT_TRUE(binding->isUserModified());
        // Outside Qt's delivery of a signal or event, no handler catches the error, so a direct
        // commit throws db::DbError.
        EXPECT_THROW(binding->commit(), db::DbError) << "a direct commit throws to its caller";
        // Removes this case's editor before the next case adds its own.
        delete binding->editor();
    }
}

// The lookup's resolver always throws, so every read of the 民族 column fails inside the model.
TEST_F(BindingSafetyTest, AGridShowsWhatItCannotReadEmptyAndReportsItOnceAfterwards)
{
    GeneralHandlerScope handler;
    db::Query query(connection.get());
    query.setSql(QStringLiteral("SELECT ID, 民族ID FROM 人"));
    query.addLookupField(QStringLiteral("民族"), QStringLiteral("民族ID"),
                         [](const QVariant&) -> QVariant { throw db::DbError(QStringLiteral("字典不可读")); });
    query.open();
    auto* view = addEditor<QTableView>();
    auto* model = new widgets::RowSourceModel(&query, {{QStringLiteral("ID")}, {QStringLiteral("民族")}}, view);
    view->setModel(model);

    // The failed read gives an invalid variant rather than throwing out of data().
    EXPECT_FALSE(model->data(model->index(0, 1)).isValid());
    model->data(model->index(0, 1));
    // data() can run inside painting, so the error is not shown from it directly but later from
    // the event loop.
    EXPECT_TRUE(app::MessageBox::shown().isEmpty()) << "not while the view is painting";
    // QTRY keeps processing events until the queued box arrives with the resolver's message.
    QTRY_COMPARE(testing_support::takeShownTexts(), QStringList({"字典不可读"}));
    // Twenty more milliseconds of events, during which the view may read the cell again, still
    // leave one box in all.
    QTest::qWait(20);
    EXPECT_EQ(testing_support::takeShownTexts().size(), 1);
    // The failing lookup does not disturb the other column.
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("1"));
}

TEST_F(BindingSafetyTest, AGridWithoutItsOwnErrorHandlingShowsARefusedMove)
{
    GeneralHandlerScope handler;
    // A second row gives the view somewhere to move to.
    connection->execute(QStringLiteral("INSERT INTO 人 (姓名) VALUES ('李四')"));
    copy->refresh();
    copy->setRequiredColumns({QStringLiteral("姓名")});
    auto* view = addEditor<QTableView>();
    auto* model = new widgets::RowSourceModel(copy.get(), {{QStringLiteral("姓名")}}, view);
    new widgets::GridBinding(view, model);
    // The current row now breaks the required-column rule, so leaving it needs a post that fails.
    copy->setValue(QStringLiteral("姓名"), QVariant());
    view->setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(testing_support::takeShownTexts(), QStringList({"Field '姓名' must have a value"}));
    // The refused move is reported through the general handler, and the view stays on row 0.
    EXPECT_EQ(view->currentIndex().row(), 0);
}

// A list tab whose copy has no row: its actions commit the editors first.
class TTestEmptyListTab : public candidates::TBaseTab
{
public:
    // Binds Remark to 党派名称 of the DSParty copy. In the test that copy has no row, so any commit of
    // Remark fails.
    TTestEmptyListTab(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
        : TBaseTab(owner, dataSets)
    {
        SetTabDataSet(DataSet(QStringLiteral("DSParty")), 2);
        Remark = new QLineEdit(this);
        Bind<widgets::LineEditBinding>(TabDataSet(), QStringLiteral("党派名称"), Remark);
    }
    QLineEdit* Remark;
};

class PageErrorTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The handler is set after ShellTest::SetUp and restored in TearDown before
        // ShellTest::TearDown, the reverse order.
        m_previous = widgets::setErrorHandler(app::ReportCurrentException);
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        id = candidates::CandidateCreator(globalData->context())
                 .create({QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 5, 4), candidates::kIdCard,
                          QStringLiteral("110105196005041234"), 1});
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        main->NewPage(QStringLiteral("编辑候选人"), static_cast<int>(id), false);
        editor = qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage());
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override
    {
        widgets::setErrorHandler(m_previous);
        ShellTest::TearDown();
    }

    widgets::ErrorHandler m_previous;
    qint64 id = 0;
    app::TFormMain* main = nullptr;
    candidates::TPageCandEdit* editor = nullptr;
};

TEST_F(PageErrorTest, ActionsWhoseEditorsCannotBeWrittenShowTheErrorAndChangeNothing)
{
    QVector<db::TableCopy*> dataSets(editor->Dossier().copies().begin(), editor->Dossier().copies().end());
    TTestEmptyListTab tab(nullptr, dataSets);
    ASSERT_TRUE(tab.TabDataSet()->isEmpty());
    tab.Remark->setText(QStringLiteral("备注"));
    // Emitting textEdited marks Remark as edited by the user without sending key presses.
    Q_EMIT tab.Remark->textEdited(tab.Remark->text());
    testing_support::takeShown();
    // Append commits the editors first; that commit meets the empty copy, the error is shown, and
    // no row is added.
    tab.BaseActionAppend->trigger();
    EXPECT_EQ(testing_support::takeShownTexts(), QStringList({"没有可以编辑的记录"}));
    EXPECT_TRUE(tab.TabDataSet()->isEmpty()) << "the action ends at the error";

    db::TableCopy& candidate = editor->Dossier().candidate();
    // With its row deleted from the copy, the editor page has nothing to write the typed name
    // into.
    candidate.deleteRow();
    typeText(editor->TEName, QStringLiteral("丰"));
    testing_support::takeShown();
    // QAction::trigger does nothing on a disabled action, so the enabled states are refreshed
    // before Save is triggered.
    editor->UpdateActions();
    editor->ActionSave->trigger();
    EXPECT_EQ(testing_support::takeShownTexts(), QStringList({"没有可以编辑的记录"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE ID=%1").arg(id)).toInt(), 1)
        << "the save ends before anything is written";
}

TEST_F(PageErrorTest, AListActionTheDatabaseRefusesIsReportedAndTheListStays)
{
    main->NewPage(QStringLiteral("候选人列表"), 0, false);
    auto* grid = main->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto* remove = main->findChild<QPushButton*>(QStringLiteral("BtnDelete"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(remove, nullptr);
    // The trigger aborts every UPDATE on 候选人. The second box's text shows that the delete from the
    // list meets it.
    execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 候选人 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    grid->setFocus();
    main->CurrentPage()->UpdateActions();
    testing_support::takeShown();
    // Answers the confirmation with yes, so the delete goes on to the database.
    app::MessageBox::setNextAnswer(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    const QStringList shown = testing_support::takeShownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("是否确认删除此候选人？"));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("refused"))) << shown[1].toStdString();
    // The refused delete leaves the list with its single row.
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

TEST(ErrorHandler, GuardedSlotsTakeTheSignalsArgumentsTheyNeedAndTheDefaultOnlyLogs)
{
    // The empty handler stands in for the default. The throwing slot connected next must not let
    // its exception escape setText.
    const widgets::ErrorHandler previous = widgets::setErrorHandler({});
    QLineEdit edit;
    QStringList seen;
    struct Receiver
    {
        QStringList* seen;
        void onText(const QString& text) { seen->append(text); }
        void fail() { throw std::runtime_error("fail"); }
    } receiver{&seen};
    // guarded accepts members with shorter parameter lists than the signal: onText takes the text,
    // and fail takes nothing.
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, widgets::guarded(&receiver, &Receiver::onText));
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, widgets::guarded(&receiver, &Receiver::fail));
    edit.setText(QStringLiteral("a"));
    EXPECT_EQ(seen, QStringList({"a"}));

    QStringList handled;
    // From here on, each exception a guarded slot catches is recorded by its text.
    widgets::setErrorHandler([&] { handled << widgets::currentExceptionText(); });
    QObject::connect(&edit, &QLineEdit::returnPressed, &edit,
                     widgets::guarded([] { throw core::AppError(QStringLiteral("失败")); }));
    Q_EMIT edit.returnPressed();
    edit.setText(QStringLiteral("b"));
    // 失败 comes first from returnPressed, then fail from the textChanged of setText("b").
    EXPECT_EQ(handled, QStringList({"失败", "fail"}));
    widgets::setErrorHandler(previous);
}

} // namespace
