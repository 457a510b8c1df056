/*
 * Tests the selection-stage classes (the society list SQL, Committee, CandidateGrouping,
 * NominationOpinions and FederationInfo) against a working database that the SelectionTest fixture
 * seeds. Helpers insert groups, members and candidates with raw SQL and read numbering back as one
 * "name:number" text, so each check compares a single string. Several tests install SQLite
 * triggers that RAISE(ABORT) to force a write to fail. They check that nothing changed, then drop
 * the trigger and retry to see the success path. Each object under test is created after the
 * settings it depends on are written.
 */
#include "core/error.h"
#include "data/global_data.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "selection/candidate_grouping.h"
#include "selection/committee.h"
#include "selection/federation_info.h"
#include "selection/nomination_opinions.h"
#include "selection/society_list.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

// Readable failures of comparisons between texts.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A selecting body (channel 2, department 30) of the election year 2017, with its committee
// tables filled straight into the database.
class SelectionTest : public ::testing::Test
{
protected:
    // Every test starts from these four settings; setMode later rewrites only 是否分组, and the 遴选部门ID
    // entry is changed only by the federation test.
    void SetUp() override
    {
        for (const auto& [key, value] : {std::pair{"遴选部门类别ID", "2"}, std::pair{"遴选部门ID", "30"},
                                         std::pair{"是否提名单位", "0"}, std::pair{"是否分组", "1"}})
            m_data.SetSetting(QString::fromUtf8(key), QString::fromUtf8(value));
    }

    db::Connection& connection() { return m_data.connection(); }
    QVariant scalar(const QString& sql, const db::Params& params = {}) { return connection().scalar(sql, params); }
    void execute(const QString& sql) { connection().execute(sql); }
    // The mode is stored as plain text, so the empty string used by one mode case is a stored
    // value as well.
    void setMode(const char* mode) { m_data.SetSetting(QStringLiteral("是否分组"), QString::fromLatin1(mode)); }

    // The UUID is built from name, number and department, so addGroup("甲组", 1) gives
    // "{G-甲组-1-30}". The returned row ID is what uuidOf, addMember and the numbering helpers take.
    qint64 addGroup(const QString& name, qint64 number, const QVariant& voters = {}, const QString& year = "2017",
                    qint64 department = 30)
    {
        const QString uuid = QStringLiteral("{G-%1-%2-%3}").arg(name).arg(number).arg(department);
        connection().execute(
            QStringLiteral("INSERT INTO 遴选委员会 (增选年度, 遴选部门ID, 序号, 名称, 投票人数, "
                           "遴选委员会UUID) VALUES (:year, :department, :number, :name, :voters, :uuid)"),
            {{"year", year},
             {"department", department},
             {"number", number},
             {"name", name},
             {"voters", voters},
             {"uuid", uuid}});
        return connection().lastInsertId();
    }
    // Reads a group's UUID back by its row ID, so tests only need to keep the ID that addGroup
    // returns.
    QString uuidOf(qint64 group)
    {
        return scalar(QStringLiteral("SELECT 遴选委员会UUID FROM 遴选委员会 WHERE ID=:id"), {{"id", group}}).toString();
    }
    // A member carries both the group ID and its UUID because the checks read members both ways:
    // memberNumbers by 遴选委员会ID and one count by 遴选委员会UUID.
    void addMember(qint64 group, const QString& name, qint64 number)
    {
        connection().execute(
            QStringLiteral("INSERT INTO 遴选委员会成员 (增选年度, 遴选委员会ID, 遴选委员会UUID, 序号, 姓名) "
                           "VALUES ('2017', :group, :uuid, :number, :name)"),
            {{"group", group}, {"uuid", uuidOf(group)}, {"number", number}, {"name", name}});
    }
    // The name is also used as 证件号码 and builds the candidate UUID, so 甲 becomes "{C-甲}", as the
    // opinions test checks. Passing "是" as deleted makes a candidate that the listing and grouping
    // queries must skip.
    qint64 addCandidate(const QString& name, const QVariant& society = {}, const QVariant& head = {},
                        const QVariant& groupUuid = {}, const QString& deleted = "否")
    {
        connection().execute(
            QStringLiteral("INSERT INTO 候选人 (姓名, 性别, 证件号码, 是否删除, 增选年度, 提名渠道ID, "
                           "推荐单位名称, 推荐单位负责人, 遴选委员会UUID, 候选人UUID) VALUES (:name, '男', "
                           ":name, :deleted, '2017', 2, :society, :head, :group, '{C-' || :name || '}')"),
            {{"name", name}, {"society", society}, {"head", head}, {"group", groupUuid}, {"deleted", deleted}});
        const qint64 id = connection().lastInsertId();
        // Each candidate gets its 候选人补充信息 row by copying its own ID, UUID and year. The opinions
        // test deletes these rows to see save() create them again.
        connection().execute(QStringLiteral("INSERT INTO 候选人补充信息 (候选人ID, 候选人UUID, 增选年度) "
                                            "SELECT ID, 候选人UUID, 增选年度 FROM 候选人 WHERE ID=:id"),
                             {{"id", id}});
        return id;
    }
    // The groups of the year 2017 of a selecting body, by number.
    QString groupNumbers(qint64 department = 30)
    {
        // group_concat over the ordered subquery yields text such as "甲组:1 乙组:2", ordered by
        // number and then name. With no rows it is NULL, which toString turns into "".
        return scalar(QStringLiteral(
                          "SELECT group_concat(名称 || ':' || 序号, ' ') FROM (SELECT 名称, 序号 FROM 遴选委员会 "
                          "WHERE 遴选部门ID=:department AND 增选年度='2017' ORDER BY 序号, 名称)"),
                      {{"department", department}})
            .toString();
    }
    QString memberNumbers(qint64 group)
    {
        // Gives the same kind of text for the members of one group, by group ID and ordered by
        // member number.
        return scalar(QStringLiteral("SELECT group_concat(姓名 || ':' || 序号, ' ') FROM (SELECT 姓名, 序号 FROM "
                                     "遴选委员会成员 WHERE 遴选委员会ID=:group ORDER BY 序号)"),
                      {{"group", group}})
            .toString();
    }
    // Reads one column of every row in the TableCopy's own order, so the expectations test what
    // the object shows, not what the table holds.
    static QStringList names(const db::TableCopy& copy, const QString& column = "名称")
    {
        QStringList shown;
        for (int row = 0; row < copy.recordCount(); ++row)
            shown << copy.rowValue(row, column).toString();
        return shown;
    }

    // m_database is declared first so it is built before m_data opens its path and destroyed after
    // m_data.
    testing_support::WorkingDatabase m_database;
    data::TGlobalData m_data{m_database.path(), nullptr};
};

// Six candidates: two with no society, one deleted member of 天文学会, so that society counts 2 and
// not 3.
TEST_F(SelectionTest, SocietiesCountLiveCandidatesAndTheRowWithoutASocietyListsItsOwn)
{
    addCandidate("甲", "天文学会", "张");
    addCandidate("乙", "天文学会", "张");
    addCandidate("丙", "天文学会", "张", {}, "是");
    addCandidate("丁", "地理学会", "李");
    addCandidate("戊");
    addCandidate("己");

    db::Query societies(&connection());
    societies.setSqlLines(selection::societyListSql());
    societies.open();
    QStringList rows;
    for (societies.first(); !societies.eof(); societies.next())
        rows << societies.field(QStringLiteral("学术团体名称")).asString() + "/"
                + societies.field(QStringLiteral("学术团体负责人")).asString() + "/"
                + societies.field(QStringLiteral("候选人人数")).asString();
    // The row with neither a society name nor a head prints as "//2" because both texts are empty;
    // it counts 戊 and 己.
    EXPECT_EQ(rows, QStringList({"//2", "地理学会/李/1", "天文学会/张/2"}));

    db::Query candidates(&connection());
    candidates.setSqlLines(selection::societyCandidatesSql());
    QStringList listed;
    // Reruns the candidate query once per society row. It closes the query before rebinding 推荐单位名称
    // and 推荐单位负责人, and the empty values of the first row still select the society-less candidates.
    for (societies.first(); !societies.eof(); societies.next()) {
        candidates.close();
        candidates.setParam(QStringLiteral("推荐单位名称"), societies.field(QStringLiteral("学术团体名称")).value());
        candidates.setParam(QStringLiteral("推荐单位负责人"),
                            societies.field(QStringLiteral("学术团体负责人")).value());
        candidates.open();
        QStringList people;
        for (candidates.first(); !candidates.eof(); candidates.next())
            people << candidates.field(QStringLiteral("姓名")).asString();
        listed << people.join(",");
    }
    EXPECT_EQ(listed, QStringList({"己,戊", "丁", "甲,乙"})) << "names in Chinese order; the deleted 丙 is left out";
}

TEST_F(SelectionTest, TheModeDecidesWhichGroupsShowAndWhetherGroupsCanBeAddedOrDeleted)
{
    struct Case
    {
        const char* mode;
        bool ungroupedExists;
        QStringList shown;
        bool canAppend;
        bool canDelete;
    };
    // Cases run in this order: mode "0" with 不分组 shows only it and allows neither adding nor
    // deleting groups. Mode "0" without it shows nothing but allows adding. Modes "1", "2" and ""
    // show only 第一组, even when 不分组 exists.
    const std::vector<Case> cases{
        {"0", true, {"不分组"}, false, false}, {"0", false, {}, true, false},       {"1", true, {"第一组"}, true, true},
        {"1", false, {"第一组"}, true, true},  {"2", true, {"第一组"}, true, true}, {"", false, {"第一组"}, true, true},
    };
    for (const Case& c : cases) {
        // Clearing all groups gives each case only its own rows: 不分组 numbered 1 when present and
        // 第一组 numbered 2.
        execute("DELETE FROM 遴选委员会");
        if (c.ungroupedExists)
            addGroup("不分组", 1);
        addGroup("第一组", 2);
        setMode(c.mode);
        const std::string label = std::string("mode '") + c.mode + (c.ungroupedExists ? "' with" : "' without");

        selection::Committee committee(m_data.context());
        committee.open();
        EXPECT_EQ(names(committee.groups()), c.shown) << label;
        EXPECT_EQ(committee.canAppendGroup(), c.canAppend) << label;
        EXPECT_EQ(committee.canDeleteGroup(), c.canDelete) << label;
        // A member can be appended exactly when at least one group is shown.
        EXPECT_EQ(committee.canAppendMember(), !c.shown.isEmpty()) << label;

        // The grouping and opinions views must offer the same groups as the committee in every
        // case.
        selection::CandidateGrouping grouping(m_data.context());
        grouping.open();
        QStringList offered;
        for (const selection::CommitteeGroup& group : grouping.groups())
            offered << group.name;
        EXPECT_EQ(offered, c.shown) << label;

        selection::NominationOpinions opinions(m_data.context());
        opinions.open();
        EXPECT_EQ(opinions.groups().recordCount(), c.shown.size()) << label;
    }
}

TEST_F(SelectionTest, NewGroupsCountHiddenGroupsAndTheGroupedModeReplacesZeroAndTheUngroupedName)
{
    addGroup("不分组", 4); // hidden in the grouped mode, and yet counted
    addGroup("第一组", 2);
    // These two groups differ from the body only in department or year, so the numbering below
    // must ignore them.
    addGroup("他部门", 9, {}, "2017", 31);
    addGroup("往年", 12, {}, "2016", 30);
    selection::Committee committee(m_data.context());
    int notices = 0;
    committee.setModeCorrectionNotice([&] { ++notices; });
    committee.open();

    // The new number 5 is one above 4, the highest number among department 30's 2017 groups,
    // counting the hidden 不分组 but not 他部门's 9 or 往年's 12.
    committee.appendGroup();
    EXPECT_EQ(committee.groups().value("序号").toLongLong(), 5);
    EXPECT_EQ(committee.groups().text("增选年度"), "2017");
    EXPECT_EQ(committee.groups().value("遴选部门ID").toLongLong(), 30);
    // A failed store returns its message instead of throwing and leaves the row in edit, so the
    // user can finish it.
    EXPECT_EQ(committee.storeGroup(true), "请检查字段 '名称' 是否填写完整") << "the name is required";
    EXPECT_TRUE(committee.groups().isEditing());

    // In mode "1" the name 不分组 is replaced by 请输入名称 on storing, and the correction notice fires
    // once.
    committee.groups().setValue("名称", "不分组");
    EXPECT_EQ(committee.storeGroup(true), "");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(committee.groups().text("名称"), "请输入名称") << "the stored group is current again";
    EXPECT_EQ(committee.memberCaption(), "提名委员会 5-请输入名称 分组成员");

    committee.appendGroup();
    committee.groups().setValue("名称", "第三组");
    // Number 0 is also corrected in this mode: the group is stored as 999 and the notice fires a
    // second time.
    committee.groups().setValue("序号", 0);
    EXPECT_EQ(committee.storeGroup(true), "");
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(groupNumbers(), "第一组:2 不分组:4 请输入名称:5 第三组:999");

    // In mode "2" the same input is stored as typed and no notice fires. This committee lists
    // groups of every department and year, but never 不分组.
    setMode("2"); // grouped, unchecked
    selection::Committee unchecked(m_data.context());
    unchecked.setModeCorrectionNotice([&] { ++notices; });
    unchecked.open();
    unchecked.appendGroup();
    unchecked.groups().setValue("名称", "不分组");
    EXPECT_EQ(unchecked.storeGroup(true), "");
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(names(unchecked.groups()), QStringList({"第一组", "请输入名称", "他部门", "往年", "第三组"}))
        << "every group but 不分组, the new one hidden once stored";

    // Members are added to the first shown group, 第一组. The apostrophe in 王'五 checks that the name
    // is stored unchanged.
    unchecked.groups().first();
    unchecked.appendMember();
    EXPECT_EQ(unchecked.storeMember(), "请检查字段 '姓名' 是否填写完整");
    unchecked.members().setValue("姓名", "王'五");
    EXPECT_EQ(unchecked.storeMember(), "");
    unchecked.appendMember();
    unchecked.members().setValue("姓名", "赵六");
    EXPECT_EQ(unchecked.storeMember(), "");
    // Members are numbered 1 and 2 in the order they are stored.
    EXPECT_EQ(memberNumbers(unchecked.groups().value("ID").toLongLong()), "王'五:1 赵六:2");
    EXPECT_EQ(scalar("SELECT count(*) FROM 遴选委员会成员 WHERE 增选年度='2017' AND 遴选委员会UUID=:uuid",
                     {{"uuid", unchecked.groups().value("遴选委员会UUID")}})
                  .toInt(),
              2);
}

TEST_F(SelectionTest, DeletingAGroupRenumbersOnlyTheLaterGroupsOfItsYearAndBodyInOneTransaction)
{
    const qint64 first = addGroup("甲组", 1);
    const qint64 second = addGroup("乙组", 2);
    const qint64 third = addGroup("丙组", 3);
    addGroup("不分组", 4);
    addGroup("他部门", 3, {}, "2017", 31);
    for (const qint64 group : {first, second, third})
        addMember(group, QStringLiteral("成员%1").arg(group), 1);
    // 记录 logs the ID of every updated group row; 拒绝 aborts any update of 不分组, the last group that
    // deleting 乙组 must renumber.
    execute("CREATE TABLE 改写 (ID INTEGER)");
    execute("CREATE TRIGGER 记录 AFTER UPDATE ON 遴选委员会 BEGIN INSERT INTO 改写 VALUES (OLD.ID); END");
    execute("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 遴选委员会 WHEN OLD.名称='不分组' BEGIN "
            "SELECT RAISE(ABORT, 'refused'); END");

    selection::Committee committee(m_data.context());
    committee.open();
    // Row 1 is 乙组. Deleting it must renumber 丙组 and 不分组, and the refused update of 不分组 undoes the
    // whole deletion: numbers, members and even the log insert.
    committee.groups().moveTo(1);
    EXPECT_THROW(committee.deleteGroup(), db::DbError);
    EXPECT_EQ(groupNumbers(), "甲组:1 乙组:2 丙组:3 不分组:4");
    EXPECT_EQ(scalar("SELECT count(*) FROM 遴选委员会成员").toInt(), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM 改写").toInt(), 0);

    execute("DROP TRIGGER 拒绝");
    EXPECT_EQ(committee.deleteGroup(), selection::Committee::GroupRemoval::Removed);
    EXPECT_EQ(groupNumbers(), "甲组:1 丙组:2 不分组:3");
    EXPECT_EQ(groupNumbers(31), "他部门:3");
    // The log holds only 丙组 and 不分组, inserted right after it, so 甲组 and the department 31 group
    // with the same number 3 are not touched.
    EXPECT_EQ(scalar("SELECT group_concat(ID) FROM (SELECT ID FROM 改写 ORDER BY ID)").toString(),
              QStringLiteral("%1,%2").arg(third).arg(third + 1))
        << "only the later groups are written";
    EXPECT_EQ(scalar("SELECT count(*) FROM 遴选委员会成员 WHERE 遴选委员会ID=:id", {{"id", second}}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM 遴选委员会成员").toInt(), 2);
    EXPECT_EQ(committee.groups().text("名称"), "丙组") << "the next group is current";
}

TEST_F(SelectionTest, DeletingAMemberRenumbersTheLaterMembersOfItsGroupOrNothingChanges)
{
    const qint64 group = addGroup("甲组", 1);
    const qint64 other = addGroup("乙组", 2);
    // Members get numbers 1, 2 and 3 from the running member count; 四 in the other group is
    // numbered 2 and must keep that number.
    for (const char* name : {"一", "二", "三"})
        addMember(group, QString::fromUtf8(name), scalar("SELECT count(*) FROM 遴选委员会成员").toInt() + 1);
    addMember(other, "四", 2);
    // Any member update aborts, so the renumbering after deleting 一 fails and the deletion is
    // rolled back with it.
    execute("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 遴选委员会成员 BEGIN SELECT RAISE(ABORT, 'refused'); END");

    selection::Committee committee(m_data.context());
    committee.open();
    committee.members().moveTo(0);
    EXPECT_THROW(committee.deleteMember(), db::DbError);
    EXPECT_EQ(memberNumbers(group), "一:1 二:2 三:3");

    execute("DROP TRIGGER 拒绝");
    committee.deleteMember();
    EXPECT_EQ(memberNumbers(group), "二:1 三:2");
    EXPECT_EQ(memberNumbers(other), "四:2");
    EXPECT_EQ(names(committee.members(), "姓名"), QStringList({"二", "三"}));
}

TEST_F(SelectionTest, TheGroupListWaitsForTheMemberRowAndAGridLeavesARowOnlyOnceItIsStored)
{
    const qint64 first = addGroup("甲组", 1);
    addGroup("乙组", 2);
    selection::Committee committee(m_data.context());
    committee.open();

    // An unnamed member row blocks moving to another group, appending a group and deleting one;
    // each throws core::Error and leaves row 0 current.
    committee.appendMember();
    EXPECT_THROW(committee.groups().setCurrentRow(1), core::Error) << "a member without a name";
    EXPECT_EQ(committee.groups().recNo(), 0);
    EXPECT_THROW(committee.appendGroup(), core::Error);
    EXPECT_EQ(committee.groups().recordCount(), 2);
    EXPECT_THROW(committee.deleteGroup(), core::Error);
    EXPECT_EQ(groupNumbers(), "甲组:1 乙组:2");

    // Once named, the pending member is stored when the group row changes, with number 1, and the
    // members view switches to the empty 乙组.
    committee.members().setValue("姓名", "王五");
    committee.groups().setCurrentRow(1);
    EXPECT_EQ(memberNumbers(first), "王五:1") << "stored on the way";
    EXPECT_EQ(committee.memberCaption(), "提名委员会 2-乙组 分组成员");
    EXPECT_EQ(committee.members().recordCount(), 0);

    // The group row follows the same rule: an emptied name keeps row 1 current until a name is
    // given.
    committee.groups().setValue("名称", "");
    EXPECT_THROW(committee.groups().setCurrentRow(0), core::Error);
    EXPECT_EQ(committee.groups().recNo(), 1);
    committee.groups().setValue("名称", "丙组");
    committee.groups().setCurrentRow(0);
    EXPECT_EQ(groupNumbers(), "甲组:1 丙组:2");
}

TEST_F(SelectionTest, AGroupWithLiveCandidatesIsKeptAndItsVotersBoundTheRecordedVotes)
{
    // 甲组 has 5 voters and one live candidate with 4 votes. 乙组 holds only a deleted candidate.
    const qint64 group = addGroup("甲组", 1, 5);
    const qint64 candidate = addCandidate("甲", {}, {}, uuidOf(group));
    execute("UPDATE 候选人 SET 遴选得票数=4");
    const qint64 empty = addGroup("乙组", 2);
    addCandidate("乙", {}, {}, uuidOf(empty), "是");

    selection::Committee committee(m_data.context());
    committee.open();
    EXPECT_TRUE(committee.currentGroupHasCandidates());
    // A group with live candidates is refused with HasCandidates rather than an exception, and
    // nothing is deleted.
    EXPECT_EQ(committee.deleteGroup(), selection::Committee::GroupRemoval::HasCandidates);
    EXPECT_EQ(groupNumbers(), "甲组:1 乙组:2");

    // -1 is refused as negative; 3 is refused because a candidate already has 4 votes, and both 4s
    // in the message come from that count.
    for (const auto& [voters, refusal] : {std::pair{-1, "投票人数不能为负数，请重新输入。"},
                                          std::pair{3, "本组已有候选人得到 4 票，投票人数不能少于 4，请重新输入。"}}) {
        committee.groups().setValue("投票人数", voters);
        EXPECT_EQ(committee.storeGroup(true), QString::fromUtf8(refusal));
        EXPECT_TRUE(committee.groups().isEditing());
    }
    // 4, equal to the highest recorded vote, is accepted.
    committee.groups().setValue("投票人数", 4);
    EXPECT_EQ(committee.storeGroup(true), "");
    EXPECT_EQ(scalar("SELECT 投票人数 FROM 遴选委员会 WHERE ID=:id", {{"id", group}}).toInt(), 4);
    EXPECT_EQ(candidate,
              scalar("SELECT ID FROM 候选人 WHERE 遴选委员会UUID=:uuid", {{"uuid", uuidOf(group)}}).toLongLong());

    committee.groups().moveTo(1);
    EXPECT_FALSE(committee.currentGroupHasCandidates()) << "a deleted candidate does not hold its group";
    EXPECT_EQ(committee.deleteGroup(), selection::Committee::GroupRemoval::Removed);
    EXPECT_EQ(groupNumbers(), "甲组:1");
}

TEST_F(SelectionTest, OnlyAVoteFromZeroToTheVotersIsStoredTogetherWithTheOpinion)
{
    const qint64 group = addGroup("甲组", 1, 5);
    const qint64 candidate = addCandidate("甲", {}, {}, uuidOf(group));
    selection::NominationOpinions opinions(m_data.context());
    opinions.open();
    // Shows the vote and opinion joined by '/', with 'null' for a missing value, so one comparison
    // covers both columns.
    auto stored = [&] {
        return scalar("SELECT coalesce(遴选得票数, 'null') || '/' || coalesce(遴选部门意见, 'null') FROM 候选人 "
                      "JOIN 候选人补充信息 ON 候选人.ID = 候选人补充信息.候选人ID WHERE 候选人.ID=:id",
                      {{"id", candidate}})
            .toString();
    };

    EXPECT_TRUE(opinions.save(candidate, "5", QStringLiteral("同意提名")).stored);
    EXPECT_EQ(stored(), "5/同意提名");
    // With 5 voters each of these is refused with limit 5: above the voters, negative, not a
    // number, empty and a fraction.
    for (const char* vote : {"6", "-1", "abc", "", "2.5"}) {
        const auto outcome = opinions.save(candidate, QString::fromUtf8(vote), QStringLiteral("改"));
        EXPECT_FALSE(outcome.stored) << vote;
        EXPECT_EQ(outcome.limit, 5) << vote;
    }
    EXPECT_EQ(stored(), "5/同意提名");

    // With no voter count the limit is 0, so only a vote of 0 is accepted.
    execute("UPDATE 遴选委员会 SET 投票人数=NULL");
    EXPECT_FALSE(opinions.save(candidate, "1", {}).stored) << "no voters allow only 0";
    EXPECT_TRUE(opinions.save(candidate, "0", {}).stored);
    EXPECT_EQ(stored(), "0/同意提名") << "the opinion is written only when given";

    execute("UPDATE 遴选委员会 SET 投票人数=5");
    // The trigger blocks only the opinion write, yet the vote on 候选人 must roll back with it.
    execute("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 候选人补充信息 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(opinions.save(candidate, "3", QStringLiteral("新意见")), db::DbError);
    EXPECT_EQ(stored(), "0/同意提名") << "the vote is stored with its opinion or not at all";

    execute("DROP TRIGGER 拒绝");
    // With the supplementary rows gone, save creates the row again and takes the UUID and year
    // from the candidate.
    execute("DELETE FROM 候选人补充信息");
    EXPECT_TRUE(opinions.save(candidate, "3", QStringLiteral("补上")).stored);
    EXPECT_EQ(stored(), "3/补上");
    EXPECT_EQ(
        scalar("SELECT 候选人UUID || 增选年度 FROM 候选人补充信息 WHERE 候选人ID=:id", {{"id", candidate}}).toString(),
        "{C-甲}2017");
    EXPECT_EQ(opinions.opinionOf(candidate), "补上");
}

TEST_F(SelectionTest, GroupingIsWrittenInOneTransactionOrKeptPendingAndCancelRestoresEveryGroup)
{
    // In mode "0" only 不分组 is shown, so the candidate already in 第一组 is in a hidden group; the
    // deleted 丙 is not listed.
    setMode("0");
    const qint64 ungrouped = addGroup("不分组", 1);
    const qint64 hidden = addGroup("第一组", 2);
    const qint64 first = addCandidate("甲");
    const qint64 second = addCandidate("乙", {}, {}, uuidOf(hidden));
    addCandidate("丙", {}, {}, {}, "是");

    selection::CandidateGrouping grouping(m_data.context());
    grouping.open();
    db::TableCopy& candidates = grouping.candidates();
    ASSERT_EQ(names(candidates, "姓名"), QStringList({"甲", "乙"}));
    candidates.moveTo(1);
    EXPECT_EQ(grouping.groupName(candidates.value("遴选委员会UUID")), "") << "a hidden group shows as none";
    EXPECT_EQ(grouping.groupName(uuidOf(ungrouped)), "不分组");

    auto assigned = [&](qint64 id) {
        return scalar("SELECT coalesce(遴选委员会UUID, '') FROM 候选人 WHERE ID=:id", {{"id", id}}).toString();
    };
    // Both candidates are assigned to 不分组 in the copy only; nothing is written until save.
    candidates.moveTo(0);
    grouping.assign(uuidOf(ungrouped));
    candidates.moveTo(1);
    grouping.assign(uuidOf(ungrouped));
    // The trigger blocks only 乙's update, yet 甲's row must stay unchanged too, and save reports
    // the failure as text.
    execute(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 候选人 WHEN OLD.ID=%1 BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END")
                .arg(second));
    EXPECT_FALSE(grouping.save().isEmpty());
    EXPECT_EQ(assigned(first), "");
    EXPECT_EQ(assigned(second), uuidOf(hidden));
    EXPECT_TRUE(grouping.hasPendingChanges());
    EXPECT_EQ(candidates.rowValue(0, "遴选委员会UUID").toString(), uuidOf(ungrouped)) << "the choices stay";

    execute("DROP TRIGGER 拒绝");
    EXPECT_EQ(grouping.save(), "");
    EXPECT_FALSE(grouping.hasPendingChanges());
    EXPECT_EQ(assigned(first), uuidOf(ungrouped));
    EXPECT_EQ(assigned(second), uuidOf(ungrouped));

    // Row 1 (乙) is still current. The choices put 乙 in the hidden group and 甲 in a UUID with no
    // group, and cancel must restore both stored values.
    grouping.assign(uuidOf(hidden));
    candidates.moveTo(0);
    grouping.assign(QStringLiteral("{其他}"));
    grouping.cancel();
    EXPECT_FALSE(grouping.hasPendingChanges());
    EXPECT_EQ(candidates.rowValue(0, "遴选委员会UUID").toString(), uuidOf(ungrouped));
    EXPECT_EQ(candidates.rowValue(1, "遴选委员会UUID").toString(), uuidOf(ungrouped));
}

TEST_F(SelectionTest, FederationInformationIsStoredOnlyCompleteWithTheYearAndBodyOfTheSettings)
{
    selection::FederationInfo info(m_data.context());
    info.open();
    db::TableCopy& row = info.row();
    // Fills every required column except the last, the first with two spaces only, so the missing
    // last column alone makes the row incomplete.
    const QStringList columns = selection::FederationInfo::filledColumns();
    for (int i = 0; i + 1 < columns.size(); ++i)
        row.setValue(columns[i], i == 0 ? QStringLiteral("  ") : QStringLiteral("值%1").arg(i));
    EXPECT_EQ(info.store(), selection::FederationInfo::StoreResult::Incomplete);
    EXPECT_EQ(scalar("SELECT count(*) FROM 遴选单位信息").toInt(), 0);

    row.setValue(columns.last(), QStringLiteral("北京'路"));
    // A department setting that is not a number makes store throw, and no row is written.
    m_data.SetSetting("遴选部门ID", "3x");
    EXPECT_THROW(info.store(), db::DbError);
    EXPECT_EQ(scalar("SELECT count(*) FROM 遴选单位信息").toInt(), 0);

    m_data.SetSetting("遴选部门ID", "30");
    EXPECT_EQ(info.store(), selection::FederationInfo::StoreResult::Stored);
    EXPECT_FALSE(info.hasPendingChanges());
    EXPECT_EQ(
        scalar("SELECT 联系人 || '|' || 通讯地址 || '|' || 增选年度 || '|' || 遴选部门ID FROM 遴选单位信息").toString(),
        "  |北京'路|2017|30")
        << "blanks count as filled";

    // With a second row present, a new FederationInfo still shows the row stored first.
    execute("INSERT INTO 遴选单位信息 (单位名称) VALUES ('第二行')");
    selection::FederationInfo again(m_data.context());
    again.open();
    EXPECT_EQ(again.row().text("单位名称"), "值1") << "the first row is the one shown";
}

} // namespace
