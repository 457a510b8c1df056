/*
 * Tests the selecting-body pages: the society list, the federation information form, committee
 * groups and members, the group choice of each candidate, and the nomination opinions. The fixture
 * stores the selecting-body settings, builds and activates the main window, and gives helpers that
 * insert groups and candidates straight into the database. Each test drives the widgets with QTest
 * events and then checks three things: the widgets, the stored rows, and the message texts
 * collected by takeShownTexts. Unless a test calls answerNextMessageBox(true), a question is left
 * unanswered and the page acts as if the answer were no.
 */
#include "selection/ui/page_commchoose.h"
#include "selection/ui/page_comminfo.h"
#include "selection/ui/page_committee.h"
#include "selection/ui/page_commsugg.h"
#include "selection/ui/page_namedunitlist.h"
#include "shell_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

// Readable failures of comparisons between texts.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace testing_support;

// A selecting body (channel 2) whose committee works in groups, with the main window shown.
class SelectionPagesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Category 2 and department 30 make the window a selecting body's; "是否提名单位" 0 and "是否分组" 1
        // turn grouping on. addGroup writes the same department 30, so its rows belong to this
        // body.
        for (const auto& [key, value] : {std::pair{"遴选部门类别ID", "2"}, std::pair{"遴选部门ID", "30"},
                                         std::pair{"是否提名单位", "0"}, std::pair{"是否分组", "1"}})
            setSetting(QString::fromUtf8(key), QString::fromUtf8(value));
        // The window is built only after the settings are stored, as the conventions test also
        // does when it switches to these settings.
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        // ASSERT in SetUp stops the test when the window never becomes active; the key clicks and
        // focus checks that follow need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // Clicks the navigation item with the given id and takes the page then current. A missing
    // page, or a page of another type, throws UiTestError so the test stops instead of using a
    // null pointer.
    template<class TPage> TPage* open(const QString& id)
    {
        clickButton(main, id);
        auto* page = qobject_cast<TPage*>(main->CurrentPage());
        if (!page)
            throw UiTestError("the navigation item " + id.toStdString() + " did not open its page");
        return page;
    }

    // Inserts a committee group for year 2017 with the given number; number 2 gives the UUID
    // "{G-2}". An empty voters value is stored as NULL. The UUID is returned so candidates can be
    // put into the group.
    QString addGroup(const QString& name, qint64 number, const QVariant& voters = {})
    {
        const QString uuid = QStringLiteral("{G-%1}").arg(number);
        globalData->connection().execute(
            QStringLiteral("INSERT INTO 遴选委员会 (增选年度, 遴选部门ID, 序号, 名称, 投票人数, 遴选委员会UUID) "
                           "VALUES ('2017', 30, :number, :name, :voters, :uuid)"),
            {{"number", number}, {"name", name}, {"voters", voters}, {"uuid", uuid}});
        return uuid;
    }
    // The name also serves as the ID number and inside the UUID ("{C-甲}"), so the tests give each
    // candidate a different name. The channel is fixed at 2 and the division at 1. The group and
    // the society are NULL when left empty. The returned row id is what later queries use as
    // 候选人ID.
    qint64 addCandidate(const QString& name, const QVariant& groupUuid = {}, const QVariant& society = {})
    {
        globalData->connection().execute(
            QStringLiteral(
                "INSERT INTO 候选人 (姓名, 性别, 证件号码, 增选年度, 提名渠道ID, 拟提名学部ID, 推荐单位名称, "
                "推荐单位负责人, 遴选委员会UUID, 候选人UUID) VALUES (:name, '女', :name, '2017', 2, 1, "
                ":society, :society, :group, '{C-' || :name || '}')"),
            {{"name", name}, {"group", groupUuid}, {"society", society}});
        return globalData->connection().lastInsertId();
    }
    QString text(const QString& sql) { return scalar(sql).toString(); }

    // The editor of the cell being edited, which has the focus; null when none is open.
    template<class TEditor> static TEditor* cellEditor(QTableView* grid)
    {
        // The focused widget counts only when it has the requested type and sits inside this
        // grid's viewport; an editor with focus anywhere else is ignored.
        auto* editor = qobject_cast<TEditor*>(QApplication::focusWidget());
        return editor && grid->viewport()->isAncestorOf(editor) ? editor : nullptr;
    }

    // Types into the cell being edited (an editor opened by a click, a key or an action).
    static void typeIntoCell(QTableView* grid, const QString& text)
    {
        // The editor may open only after queued events, so this waits for it. Return then ends the
        // edit and commits the typed text to the model.
        QTRY_ASSERT_TRUE(cellEditor<QLineEdit>(grid) != nullptr);
        auto* editor = cellEditor<QLineEdit>(grid);
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Not deleted here: ShellTest::TearDown deletes every window in the main-window list.
    app::TFormMain* main = nullptr;
};

TEST_F(SelectionPagesTest, TheSocietyListShowsTheCandidatesOfTheChosenRowTheRowWithoutASocietyIncluded)
{
    // One candidate with a society and two without, so the list gets one row for "no society" and
    // one for the society.
    addCandidate("甲", {}, "天文学会");
    addCandidate("乙");
    addCandidate("丙");
    auto* page = open<selection::TPageNamedUnitList>("学术团体列表");
    auto* societies = child<QTableView>(page, "DBGrid1");
    auto* candidates = child<QTableView>(page, "DBGrid2");
    EXPECT_TRUE(societies->hasFocus());
    EXPECT_FALSE(candidates->isVisible());
    // Row 0 is the empty society, since its name field below shows "", and row 1 is the society.
    ASSERT_EQ(societies->model()->rowCount(), 2);

    clickCell(societies, 0);
    QTRY_EXPECT_TRUE(candidates->isVisible());
    EXPECT_EQ(candidates->model()->rowCount(), 2) << "the candidates without a society";
    EXPECT_EQ(child<QLineEdit>(page, "TESocietyName")->text(), "");

    // Moving the current row is enough, without a click, to update both the name field and the
    // candidate list.
    QTest::keyClick(societies, Qt::Key_Down);
    EXPECT_EQ(child<QLineEdit>(page, "TESocietyName")->text(), "天文学会");
    EXPECT_EQ(candidates->model()->rowCount(), 1) << "the list follows the society shown";
    EXPECT_EQ(candidates->model()->index(0, 0).data().toString(), "甲");
}

TEST_F(SelectionPagesTest, FederationInformationIsStoredCompleteAndUnsavedInputIsAskedAboutOnLeaving)
{
    auto* page = open<selection::TPageCommInfo>("苍岳联合会信息");
    // Every field except TEAddress gets a value. The fax gets only a space, and that space is
    // stored as it is.
    const QStringList fields{"TEContact", "TEUnitName", "TEPhone", "TEMobile", "TEEmail", "TEFax", "TEPostCode"};
    QTRY_EXPECT_TRUE(child<QLineEdit>(page, "TEContact")->hasFocus());
    for (const QString& name : fields) {
        auto* edit = child<QLineEdit>(page, name);
        edit->setFocus();
        typeText(edit, name == "TEFax" ? QStringLiteral(" ") : QStringLiteral("值"));
    }
    auto* ok = child<QPushButton>(page, "BtnOK");
    QTRY_ASSERT_TRUE(ok->isEnabled());
    click(ok);
    // Nothing is stored while the address is empty; the refusal shows one message and inserts no
    // row.
    EXPECT_EQ(takeShownTexts(), QStringList({"请填写完整各项信息"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM 遴选单位信息").toInt(), 0);

    auto* address = child<QLineEdit>(page, "TEAddress");
    address->setFocus();
    typeText(address, "北京");
    click(ok);
    // The stored text is the address, then the fax, then the year, then the department: "北京" + " "
    // + "2017" + "30" gives "北京 201730".
    EXPECT_EQ(text("SELECT 通讯地址 || 传真 || 增选年度 || 遴选部门ID FROM 遴选单位信息"), "北京 201730");
    QTRY_EXPECT_FALSE(ok->isEnabled());

    // Typing again makes the page unsaved. The first navigation is left unanswered, so the page
    // stays; the second is answered yes, so the page is left without saving, and each attempt
    // shows the question once.
    typeText(address, "市");
    clickButton(main, "学术团体列表");
    EXPECT_EQ(main->CurrentPage(), page) << "unanswered: stay";
    answerNextMessageBox(true);
    clickButton(main, "学术团体列表");
    EXPECT_NE(main->CurrentPage(), page);
    EXPECT_EQ(takeShownTexts(),
              QStringList({"苍岳联合会信息尚未保存，要继续吗？", "苍岳联合会信息尚未保存，要继续吗？"}));
    EXPECT_EQ(text("SELECT 通讯地址 FROM 遴选单位信息"), "北京");
}

TEST_F(SelectionPagesTest, GroupsAndMembersAreAddedInPlaceCheckedAndNumbered)
{
    // A stored group named "不分组" with number 1 is not listed in the grid, yet the next appended
    // group still gets number 2.
    addGroup("不分组", 1); // hidden, and yet counted
    auto* page = open<selection::TPageCommittee>("提名委员会");
    auto* groups = child<QTableView>(page, "DBGridGroup");
    auto* members = child<QTableView>(page, "DBGridMember");
    auto* memberGroup = child<QGroupBox>(page, "GroupMember");
    EXPECT_EQ(groups->model()->rowCount(), 0);
    // The member grid is disabled while no group row exists.
    EXPECT_FALSE(members->isEnabled());

    clickButton(page, "BtnGroupAppend");
    // The name "不分组" is refused in grouping mode. The appended row stays stored with the default
    // name "请输入名称" and number 2, which the query below reads as "请输入名称2".
    typeIntoCell(groups, "不分组");
    clickButton(page, "BtnGroupSave");
    EXPECT_EQ(takeShownTexts(), QStringList({"分组模式下序号不能为'0'且组名不能为'不分组'"}));
    EXPECT_EQ(text("SELECT 名称 || 序号 FROM 遴选委员会 WHERE 名称<>'不分组'"), "请输入名称2");
    // The member caption has the form "<group number>-<group name>" between the fixed words.
    EXPECT_EQ(memberGroup->title(), "提名委员会 2-请输入名称 分组成员");

    clickButton(page, "BtnGroupAppend");
    typeIntoCell(groups, "第二组");
    clickButton(page, "BtnGroupSave");
    ASSERT_EQ(groups->model()->rowCount(), 2);
    // After a save the saved row, now number 3, stays current; Up moves to number 2 and the
    // caption follows.
    EXPECT_EQ(memberGroup->title(), "提名委员会 3-第二组 分组成员") << "the stored group stays current";
    QTest::keyClick(groups, Qt::Key_Up);
    EXPECT_EQ(memberGroup->title(), "提名委员会 2-请输入名称 分组成员") << "the caption follows the row";

    QTRY_ASSERT_TRUE(members->isEnabled());
    clickButton(page, "BtnMemberAppend");
    QTRY_ASSERT_TRUE(cellEditor<QLineEdit>(members) != nullptr);
    // An empty member name is refused and names the field. Deleting a group first tries to store
    // the pending member row, so the same refusal comes back and no group is deleted.
    clickButton(page, "BtnMemberSave");
    EXPECT_EQ(takeShownTexts(), QStringList({"请检查字段 '姓名' 是否填写完整"}));
    clickButton(page, "BtnGroupDelete");
    EXPECT_EQ(takeShownTexts(), QStringList({"请检查字段 '姓名' 是否填写完整"}))
        << "the group waits for the member row";
    EXPECT_EQ(groups->model()->rowCount(), 2);

    doubleClickCell(members, 0, 1);
    typeIntoCell(members, "王五");
    // Here the member row is valid, so it is stored with number 1 before the delete question is
    // asked.
    clickButton(page, "BtnGroupDelete"); // stores the member first, then asks; unanswered: No
    EXPECT_EQ(takeShownTexts(), QStringList({"您确定要删除该条提名委员会分组信息吗？"}));
    EXPECT_EQ(text("SELECT 姓名 || 序号 FROM 遴选委员会成员"), "王五1");

    // A candidate in the group blocks its deletion, whatever the answer would be.
    addCandidate("甲", QVariant(text("SELECT 遴选委员会UUID FROM 遴选委员会 WHERE 名称='请输入名称'")));
    clickButton(page, "BtnGroupDelete");
    EXPECT_EQ(takeShownTexts(),
              QStringList({"该分组已分配了候选人，不能删除。请先在“委员会分组”中为这些候选人另选分组。"}));
    // Once every candidate is marked deleted, the group no longer counts as used, and a yes answer
    // deletes it.
    globalData->connection().execute("UPDATE 候选人 SET 是否删除='是'");
    answerNextMessageBox(true);
    clickButton(page, "BtnGroupDelete");
    // Clears the collected confirmation so it does not carry into later checks.
    takeShown();
    EXPECT_EQ(groups->model()->rowCount(), 1);
    // Deleting the group also deletes its members, and the remaining visible group is renumbered
    // from 3 to 2.
    EXPECT_EQ(text("SELECT group_concat(名称 || 序号) FROM 遴选委员会"), "不分组1,第二组2");
    EXPECT_EQ(scalar("SELECT count(*) FROM 遴选委员会成员").toInt(), 0);
    EXPECT_EQ(memberGroup->title(), "提名委员会 2-第二组 分组成员");
}

TEST_F(SelectionPagesTest, GroupChoicesAreWrittenTogetherOrAllCancelled)
{
    const QString first = addGroup("第一组", 1);
    const QString second = addGroup("第二组", 2);
    addCandidate("甲", first);
    addCandidate("乙");
    auto* page = open<selection::TPageCommChoose>("委员会分组");
    auto* grid = child<QTableView>(page, "DBGrid1");
    // Column 3 shows the group name and column 2 the division name from 字典学部.
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), "第一组");
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), text("SELECT 名称 FROM 字典学部 WHERE ID=1"));

    // Both rows, including the candidate with no group, get the second group through the combo box
    // editor of column 3.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        doubleClickCell(grid, row, 3);
        QTRY_ASSERT_TRUE(cellEditor<QComboBox>(grid) != nullptr);
        chooseItem(cellEditor<QComboBox>(grid), "第二组");
    }
    auto* save = child<QPushButton>(page, "BtnSave");
    QTRY_ASSERT_TRUE(save->isEnabled());
    // Choices stay in the grid until Save; until then the first candidate keeps its group and the
    // second stays NULL (shown as "-").
    EXPECT_EQ(text("SELECT group_concat(coalesce(遴选委员会UUID, '-')) FROM 候选人"), first + ",-") << "not yet";
    click(save);
    EXPECT_EQ(text("SELECT group_concat(遴选委员会UUID) FROM 候选人"), second + "," + second);

    doubleClickCell(grid, 0, 3);
    QTRY_ASSERT_TRUE(cellEditor<QComboBox>(grid) != nullptr);
    chooseItem(cellEditor<QComboBox>(grid), "第一组");
    // Clicking another row ends the combo edit, so Cancel has a pending change to drop.
    clickCell(grid, 1, 0);
    QTRY_ASSERT_TRUE(child<QPushButton>(page, "BtnCancel")->isEnabled());
    clickButton(page, "BtnCancel");
    // Cancel restores the grid to the stored values, disables Save, and leaves the database as it
    // was.
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), "第二组");
    QTRY_EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(text("SELECT group_concat(遴选委员会UUID) FROM 候选人"), second + "," + second);
}

TEST_F(SelectionPagesTest, EveryVoteStoredPassesTheLimitAlsoWhenMovingAway)
{
    // Group one allows up to 5 votes and group two up to 3; both candidates are in group one.
    const QString group = addGroup("第一组", 1, 5);
    addGroup("第二组", 2, 3);
    const qint64 first = addCandidate("甲", group);
    addCandidate("乙", group);
    auto* page = open<selection::TPageChooseSugg>("提名意见");
    auto* groups = child<QTableView>(page, "DBGridCommittee");
    auto* candidates = child<QTableView>(page, "DBGrid1");
    auto* opinion = child<QGroupBox>(page, "GroupOpinion");
    auto* votes = child<QLineEdit>(page, "TEVotes");
    auto* memo = child<QPlainTextEdit>(page, "MemoOpinion");
    EXPECT_TRUE(groups->hasFocus());
    EXPECT_FALSE(opinion->isVisible());

    clickCell(groups, 0);
    clickCell(candidates, 0);
    QTRY_ASSERT_TRUE(opinion->isVisible());
    EXPECT_EQ(opinion->title(), "候选人 甲 提名意见（限600字）");
    auto* saveButton = child<QPushButton>(page, "BtnSave");
    // Waits for Save to become enabled, because it is enabled only after an edit has been seen.
    auto save = [&] {
        QTRY_ASSERT_TRUE(saveButton->isEnabled());
        click(saveButton);
    };
    // Gives votes, then "/", then opinion, with "-" for NULL or a missing opinion row. Before any
    // save this is "-/-"; after saving 5 with "同意提名" it is "5/同意提名".
    auto stored = [&] {
        return text(QStringLiteral("SELECT coalesce(遴选得票数, '-') || '/' || coalesce((SELECT 遴选部门意见 FROM "
                                   "候选人补充信息 WHERE 候选人ID=%1), '-') FROM 候选人 WHERE ID=%1")
                        .arg(first));
    };

    // Above the limit, below zero, not a number, and empty are each refused. The field is reset to
    // "0" and nothing is stored. The memo is typed into on every pass so that Save is enabled
    // again.
    for (const char* refused : {"6", "-1", "abc", ""}) {
        replaceText(votes, QString::fromUtf8(refused));
        memo->setFocus();
        typeText(memo, "同");
        save();
        EXPECT_EQ(takeShownTexts(), QStringList({"提名得票数应在 0-5 之间，请重新输入。"})) << refused;
        EXPECT_EQ(votes->text(), "0") << refused;
        EXPECT_EQ(stored(), "-/-") << refused;
    }
    // 5 equals the group's 投票人数 and is accepted, so the limit is inclusive.
    replaceText(votes, "5");
    replaceText(memo, "同意提名");
    save();
    EXPECT_EQ(stored(), "5/同意提名") << "the missing opinion row is inserted";
    // Column 3 of the candidate grid shows the stored vote count.
    EXPECT_EQ(candidates->model()->index(0, 3).data().toString(), "5");

    replaceText(votes, "6");
    // Leaving for another candidate checks the pending votes too; the refusal keeps row 0 current
    // and stores nothing.
    clickCell(candidates, 1);
    EXPECT_EQ(takeShownTexts(), QStringList({"提名得票数应在 0-5 之间，请重新输入。"}));
    EXPECT_EQ(candidates->currentIndex().row(), 0) << "the candidate stays";
    EXPECT_EQ(stored(), "5/同意提名");
    replaceText(votes, "4");
    // Switching to another group stores valid pending votes before leaving. The second group has
    // no candidates, so the votes field becomes read-only and the caption loses the name and gets
    // a "*".
    clickCell(groups, 1);
    EXPECT_EQ(stored(), "4/同意提名") << "stored on the way to another group";
    EXPECT_EQ(candidates->model()->rowCount(), 0);
    EXPECT_TRUE(votes->isReadOnly()) << "no candidate";
    EXPECT_EQ(opinion->title(), "提名意见（限600字）*");

    clickCell(groups, 0);
    clickCell(candidates, 1);
    memo->setFocus();
    // 601 characters are typed and the memo keeps 600, the limit shown in the caption.
    typeText(memo, QString(601, QChar(u'字')));
    EXPECT_EQ(memo->toPlainText().size(), 600);
    clickButton(main, "提名委员会");
    EXPECT_EQ(main->CurrentPage(), page) << "unanswered: stay";
    EXPECT_EQ(takeShownTexts(), QStringList({"提名意见尚未保存，要继续吗？"}));
}

} // namespace
