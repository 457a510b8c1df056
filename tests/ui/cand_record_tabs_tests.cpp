/*
 * Opens one candidate in the editor inside the shown main window and drives its record tabs with
 * user input. Results are checked in the editor's dossier copies, in the widgets' state and in the
 * stored columns. A candidate is created either with every table filled (DossierFixture) or with
 * only the basic record (CandidateCreator), then opened through NewPage. Helpers find widgets
 * inside a named tab, press the editor's save and cancel buttons, and read the first stored row of
 * a table. The tests cover what each editor writes, the design of each list tab, row limits, and
 * how one field enables, hides or clears another.
 */
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/ui/base_tab.h"
#include "candidates/ui/list_tab.h"
#include "candidates/ui/page_candedit.h"
#include "db/db_error.h"
#include "db/table_copy.h"
#include "db/value.h"
#include "shell_fixture.h"
#include "support/editor_round_trip.h"
#include "support/full_dossier.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace testing_support;

// The editor open on a candidate inside the shown main window.
class RecordTabsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setSetting("遴选部门类别ID", "1");
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // Fills every table of the dossier for this candidate, so each tab opens with stored rows.
    void openFullDossier() { open(DossierFixture(globalData->connection()).addFullDossier("欧阳明远", 1)); }

    void openNewCandidate()
    {
        // A candidate with only the basic record, so every list tab starts empty.
        open(candidates::CandidateCreator(globalData->context())
                 .create({"张三", "男", QDate(1960, 5, 4), candidates::kIdCard, "110105196005041234", 1}));
    }

    void open(qint64 candidate)
    {
        id = candidate;
        // The key is cast to int for NewPage, so the tests rely on small keys. The page reached is
        // then required to be the editor.
        main->NewPage("编辑候选人", static_cast<int>(id), false);
        editor = qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage());
        ASSERT_NE(editor, nullptr);
    }

    // Closes the editor without saving and opens the candidate again.
    void reopen()
    {
        // Leaving the editor may ask about unsaved edits. The answer is queued first, and
        // takeShown then clears the recorded boxes so later checks see only their own.
        answerNextMessageBox(true);
        clickButton(main, "候选人列表");
        takeShown();
        // Opening again gives a new editor, loaded from what is stored, and replaces the editor
        // pointer.
        open(id);
    }

    template<class T = QWidget> T* on(const char* tab, const char* name)
    {
        // Widget names repeat across tabs, such as TEAddress on both contact and company, so the
        // lookup is scoped to the tab first.
        return child<T>(child<QWidget>(editor, tab), name);
    }

    void save()
    {
        auto* button = child<QPushButton>(editor, "BtnSave");
        // The buttons are enabled only after pending events run, so QTRY polls instead of checking
        // once.
        QTRY_ASSERT_TRUE(button->isEnabled());
        click(button);
    }

    void cancelEdits()
    {
        auto* button = child<QPushButton>(editor, "BtnCancel");
        QTRY_ASSERT_TRUE(button->isEnabled());
        click(button);
    }

    // The caption of the text box for a hand-filled title.
    QLabel* CaptionOfOther(QWidget* tab)
    {
        // Finds the label whose buddy is the hand-filled title box, and throws if there is none.
        for (QLabel* label : tab->findChildren<QLabel*>()) {
            if (label->buddy() == child<QWidget>(tab, "TEProfTitleOther"))
                return label;
        }
        throw UiTestError("TEProfTitleOther has no caption");
    }

    QVariant stored(const QString& table, const QString& column)
    {
        // Table 候选人 is keyed by ID, every other table by 候选人ID. ORDER BY ID LIMIT 1 reads the
        // lowest-ID row, which for a list table is its first stored row.
        const QString owner = table == "候选人" ? "ID" : "候选人ID";
        return globalData->connection().scalar(
            QString("SELECT %1 FROM %2 WHERE %3=:id ORDER BY ID LIMIT 1").arg(column, table, owner), {{"id", id}});
    }

    qint64 idOf(const QString& table, const QString& name)
    {
        return DossierFixture(globalData->connection()).idOf(table, name);
    }

    // Key of the candidate last passed to open(), reused by reopen() and stored().
    qint64 id = 0;
    app::TFormMain* main = nullptr;
    candidates::TPageCandEdit* editor = nullptr;
};

// Every bound editor of the eleven record tabs, entered as the user enters it, saved and read back.
TEST_F(RecordTabsTest, EveryEditorWritesItsColumn)
{
    openFullDossier();
    // Dictionary keys are looked up by name, not fixed, because the fixture assigns them.
    const qint64 handTitle = idOf("字典职称", "（手工填写）");
    const qint64 handLevel = idOf("字典学历", "（手工填写）");
    const qint64 handDegree = idOf("字典学位", "（手工填写）");
    const qint64 jiangsu = idOf("字典省市地区", "江苏省");
    const QString memo = "提出了结构健康监测的多尺度方法并完成工程验证。";
    const EditorCase cases[] = {
        {"TTabContact", "TEMobile", "13812345678", "候选人联系信息", "移动电话", {}},
        {"TTabContact", "TEPhone", "0512-66000001", "候选人联系信息", "固定电话", {}},
        {"TTabContact", "TEFax", "0512-66000002", "候选人联系信息", "传真", {}},
        {"TTabContact", "TEEmail", "oy@example.cn", "候选人联系信息", "电子邮箱", {}},
        {"TTabContact", "TEAddress", "苏州市仁爱路99号", "候选人联系信息", "通讯地址", {}},
        {"TTabContact", "TEPostCode", "215123", "候选人联系信息", "邮政编码", {}},
        {"TTabContact", "TESpouseName", "李 芳", "候选人联系信息", "配偶姓名", "李芳"},
        {"TTabContact", "TEHomeAddress", "苏州市十全街1号", "候选人联系信息", "家庭地址", {}},
        {"TTabContact", "TEHomePostCode", "215006", "候选人联系信息", "家庭邮政编码", {}},
        {"TTabContact", "TEContactName", "王　强 ", "候选人联系信息", "联系人姓名", "王强"},
        {"TTabContact", "TEContactPhone", "13900000000", "候选人联系信息", "联系人联系方式", {}},
        {"TTabCompany", "TEFullName", "东吴理工大学", "候选人工作单位", "全称", {}},
        {"TTabCompany", "TEShortName", "东吴理工", "候选人工作单位", "简称", {}},
        {"TTabCompany", "LCBCountry", "中国", "候选人工作单位", "国家ID", 1},
        {"TTabCompany", "LCBProvince", "江苏省", "候选人工作单位", "省市ID", jiangsu},
        {"TTabCompany", "CBDistrict", "苏州市", "候选人工作单位", "地区", {}},
        {"TTabCompany", "TEAddress", "工业园区仁爱路1号", "候选人工作单位", "通讯地址", {}},
        {"TTabCompany", "TEPostCode", "215000", "候选人工作单位", "邮编", {}},
        {"TTabCompany", "TEPhone", "0512-1", "候选人工作单位", "电话", {}},
        {"TTabCompany", "TEFax", "0512-2", "候选人工作单位", "传真", {}},
        {"TTabCompany", "LCBCompanyType", "科研院所", "候选人工作单位", "单位性质ID", 2},
        {"TTabCompany", "LCBIndustryType", "集体", "候选人工作单位", "产业性质ID", 2},
        {"TTabCompany", "LCBMinistriesType", "国务院组成部门", "候选人工作单位", "部门类别ID", 2},
        {"TTabCompany", "LCBMinistries", "教育部", "候选人工作单位", "所属部门ID", 35},
        {"TTabCompany", "TEAdminPost", "副校长", "候选人工作单位", "行政职务", {}},
        {"TTabCompany", "TETechPost", "研究员", "候选人工作单位", "技术职务", {}},
        {"TTabParty", "LCBPartyPartyID", "中国共产党党员", "候选人所属党派", "党派ID", 1},
        {"TTabParty", "PEBeginMonth", "1985.6", "候选人所属党派", "起始日期", {}},
        {"TTabParty", "PEEndMonth", "至今", "候选人所属党派", "截止日期", {}},
        {"TTabParty", "TEPartyPost", "支部书记", "候选人所属党派", "党内职务", {}},
        {"TTabSchoolRecord", "LCBFirstSchoolRecord", "（手工填写）", "候选人", "第一学历ID", handLevel},
        {"TTabSchoolRecord", "TEFirstSchoolRecordOther", "大学本科（五年制）", "候选人", "第一学历其他", {}},
        {"TTabSchoolRecord", "LCBFirstDegree", "（手工填写）", "候选人", "第一学位ID", handDegree},
        {"TTabSchoolRecord", "TEFirstDegreeOther", "工学学士", "候选人", "第一学位其他", {}},
        {"TTabSchoolRecord", "LCBHighestSchoolRecord", "（手工填写）", "候选人", "最高学历ID", handLevel},
        {"TTabSchoolRecord", "TEHighestSchoolRecordOther", "博士研究生", "候选人", "最高学历其他", {}},
        {"TTabSchoolRecord", "LCBHighestDegree", "（手工填写）", "候选人", "最高学位ID", handDegree},
        {"TTabSchoolRecord", "TEHighestDegreeOther", "工学博士", "候选人", "最高学位其他", {}},
        {"TTabSchoolRecord", "CBPostDoctor", "是", "候选人", "是否有博士后经历", {}},
        {"TTabSchoolRecord", "PEBeginMonth", "1977.9", "候选人主要学历", "开始年月", {}},
        {"TTabSchoolRecord", "PEEndMonth", "1981.7", "候选人主要学历", "结束年月", {}},
        {"TTabSchoolRecord", "LCBCountry", "阿富汗", "候选人主要学历", "国家ID", 2},
        {"TTabSchoolRecord", "TESchool", "清源大学", "候选人主要学历", "学校", {}},
        {"TTabSchoolRecord", "TEMajor", "固体力学", "候选人主要学历", "专业", {}},
        {"TTabSchoolRecord", "LCBSchoolLevel", "（手工填写）", "候选人主要学历", "学历ID", handLevel},
        {"TTabSchoolRecord", "TESchoolLevelOther", "本科", "候选人主要学历", "学历其他", {}},
        {"TTabSchoolRecord", "LCBDegree", "（手工填写）", "候选人主要学历", "学位ID", handDegree},
        {"TTabSchoolRecord", "TEDegreeOther", "学士", "候选人主要学历", "学位其他", {}},
        {"TTabExperience", "PEBeginMonth", "1989.3", "候选人主要经历", "开始年月", {}},
        {"TTabExperience", "PEEndMonth", "1992.12", "候选人主要经历", "结束年月", {}},
        {"TTabExperience", "LCBCountry", "阿富汗", "候选人主要经历", "国家ID", 2},
        {"TTabExperience", "TECompany", "东吴理工大学力学系", "候选人主要经历", "单位", {}},
        {"TTabExperience", "TEAdminPost", "副主任", "候选人主要经历", "行政职务", {}},
        {"TTabExperience", "TETechPost", "副教授", "候选人主要经历", "技术职务", {}},
        {"TTabExperience", "TEProfTitle", "（手工填写）", "候选人主要经历", "职称ID", handTitle},
        {"TTabExperience", "TEProfTitleOther", "特聘研究员", "候选人主要经历", "职称其他", {}},
        {"TTabPartTimeJob", "PEBeginMonth", "2011.1", "候选人主要兼职", "开始年月", {}},
        {"TTabPartTimeJob", "PEEndMonth", "2015.12", "候选人主要兼职", "结束年月", {}},
        {"TTabPartTimeJob", "TECompany", "中华力学学会", "候选人主要兼职", "单位名称", {}},
        {"TTabPartTimeJob", "TEPost", "理事长", "候选人主要兼职", "职务", {}},
        {"TTabSocietyJob", "BtnAppend", {}, nullptr, nullptr, {}},
        {"TTabSocietyJob", "PEBeginMonth", "2013.1", "候选人社会职务", "开始年月", {}},
        {"TTabSocietyJob", "PEEndMonth", "至今", "候选人社会职务", "结束年月", {}},
        {"TTabSocietyJob", "CBUnit", "政协", "候选人社会职务", "单位", {}},
        {"TTabSocietyJob", "cxDBComboBox3", "省市自治区", "候选人社会职务", "类别", {}},
        {"TTabSocietyJob", "LCBProvince", "江苏省", "候选人社会职务", "省市ID", jiangsu},
        {"TTabSocietyJob", "TEPost", "委员", "候选人社会职务", "身份及职务", {}},
        {"TTabPrize", "CBYear", "2014", "候选人科技奖项", "获奖年份", {}},
        {"TTabPrize", "TEPrizeName", "结构多尺度计算", "候选人科技奖项", "奖项名称", {}},
        {"TTabPrize", "CBPrizeType", "国家技术发明奖", "候选人科技奖项", "获奖类别", {}},
        {"TTabPrize", "CBPrizeGrade", "一等奖", "候选人科技奖项", "获奖等级", {}},
        {"TTabPrize", "TECertificate", "2014-F-1", "候选人科技奖项", "证书号码", {}},
        {"TTabPrize", "CBRank", "第三", "候选人科技奖项", "排名", {}},
        {"TTabPrize", "TECooperators", "李明", "候选人科技奖项", "主要合作者", {}},
        {"TTabPrize", "MEContribution", memo, "候选人科技奖项", "主要贡献", {}},
        {"TTabPrize", "MERemark", "无", "候选人科技奖项", "有关情况", {}},
        {"TTabPatent", "CBYear", "1999", "候选人发明专利", "年份", {}},
        {"TTabPatent", "TEPatentName", "一种监测方法", "候选人发明专利", "名称", {}},
        {"TTabPatent", "CBPatentType", "实用新型专利", "候选人发明专利", "专利类型", {}},
        {"TTabPatent", "TEPatentNo", "ZL1", "候选人发明专利", "专利号", {}},
        {"TTabPatent", "CBRank", "第二", "候选人发明专利", "排名", {}},
        {"TTabPatent", "TEInventor", "欧阳明远", "候选人发明专利", "发明人", {}},
        {"TTabPatent", "TECooperators", "王芳", "候选人发明专利", "主要合作者", {}},
        {"TTabPatent", "MEContribution", memo, "候选人发明专利", "主要贡献", {}},
        {"TTabPatent", "MERemark", "已实施", "候选人发明专利", "主要作用", {}},
        {"TTabPaper", "CBYear", "2001", "候选人论文专著", "发表年份", {}},
        {"TTabPaper", "TEPaperName", "多尺度分析", "候选人论文专著", "著作名称", {}},
        {"TTabPaper", "TEJournal", "力学学报", "候选人论文专著", "发表刊物", {}},
        {"TTabPaper", "CBRank", "第十一", "候选人论文专著", "排名", {}},
        {"TTabPaper", "TECooperators", "赵强", "候选人论文专著", "主要合作者", {}},
        {"TTabPaper", "CBCorrespondingAuthor", "否", "候选人论文专著", "通讯作者", {}},
        {"TTabPaper", "TEFirstAuthor", "欧阳明远", "候选人论文专著", "第一作者", {}},
        {"TTabPaper", "MEContribution", memo, "候选人论文专著", "主要贡献", {}},
        {"TTabPaper", "MERemark", "封面论文", "候选人论文专著", "有关情况", {}},
        {"TTabFruit", "MEFruit", "建立了理论框架。", "候选人主要成果", "成果简介", {}},
        {"TTabFruit", "MEContribution", memo, "候选人主要成果", "个人主要贡献", {}},
    };
    for (const EditorCase& entry : cases) {
        SCOPED_TRACE(std::string(entry.tab) + "." + entry.editor);
        QWidget* tab = showEditorTab(editor, entry.tab);
        QWidget* field = child<QWidget>(tab, entry.editor);
        // Button cases are clicked, not filled, and have no column to check.
        if (auto* button = qobject_cast<QPushButton*>(field)) {
            QTRY_ASSERT_TRUE(button->isEnabled());
            click(button);
            continue;
        }
        enterValue(field, entry.input);
    }
    // One save writes the edits of all eleven tabs, and it must show no message box.
    save();
    EXPECT_TRUE(takeShownTexts().isEmpty());
    for (const EditorCase& entry : cases) {
        if (!entry.table)
            continue;
        // Values are compared as text, so an integer key and a string column compare alike.
        const QVariant expected = entry.stored.isNull() ? QVariant(entry.input) : entry.stored;
        EXPECT_EQ(db::variantToText(stored(entry.table, entry.column)), db::variantToText(expected))
            << entry.tab << "." << entry.editor;
    }
    // The party name is not entered anywhere; it is written from the chosen party.
    EXPECT_EQ(stored("候选人所属党派", "党派名称").toString(), QStringLiteral("中国共产党党员"));
}

// What the design gives each list tab, against the tabs built in the editor.
TEST_F(RecordTabsTest, EachListTabHasItsCaptionLimitGridAndRequiredColumns)
{
    openNewCandidate();
    struct Design
    {
        const char* tab;
        const char* caption;
        int limit;
        QStringList required;
        // Required by the store, so a missing value is reported as "Field value required." without
        // the column's name.
        QStringList storeRequired; // reported without a name
        QStringList fields;
        QStringList titles;
        const char* group;
    };
    const Design designs[] = {
        {"TTabParty",
         "所属党派",
         100,
         {"党派ID"},
         {},
         {"序号", "党派名称", "起始日期", "截止日期", "党内职务"},
         {"序号", "党派名称", "起始日期", "截止日期", "党内职务"},
         ""},
        {"TTabSchoolRecord",
         "主要学历",
         6,
         {"学校"},
         {},
         {"序号", "开始年月", "结束年月", "学校", "专业"},
         {"序号", "开始年月", "结束年月", "院校", "专业"},
         "主要学历（从大专或大学填起，六项以内）"},
        {"TTabExperience",
         "主要经历",
         10,
         {"单位"},
         {"开始年月", "结束年月"},
         {"序号", "开始年月", "结束年月", "单位", "行政职务", "技术职务", "技术职称"},
         {"序号", "开始年月", "结束年月", "单位名称", "行政职务", "技术职务", "技术职称"},
         "主要经历（十项以内）"},
        {"TTabPartTimeJob",
         "主要兼职",
         6,
         {"单位名称"},
         {},
         {"序号", "开始年月", "结束年月", "单位名称", "职务"},
         {"序号", "开始年月", "结束年月", "单位名称", "职务"},
         "主要学术团体兼职（六项以内）"},
        {"TTabSocietyJob",
         "社会职务",
         5,
         {"单位", "类别"},
         {},
         {"序号", "开始年月", "结束年月", "单位", "类别", "身份及职务"},
         {"序号", "开始年月", "结束年月", "单位", "类别", "身份及职务"},
         ""},
        {"TTabPrize",
         "科技奖项",
         6,
         {"获奖年份", "奖项名称"},
         {},
         {"序号", "获奖年份", "奖项名称", "获奖类别", "获奖等级"},
         {"序号", "获奖年份", "奖项名称", "获奖类别", "获奖等级"},
         "重要科技奖项（六项以内）"},
        {"TTabPatent",
         "发明专利",
         6,
         {"年份", "名称", "专利号", "专利类型"},
         {},
         {"序号", "年份", "名称"},
         {"序号", "年份", "名称"},
         "发明专利（六项以内）"},
        {"TTabPaper",
         "论文专著",
         10,
         {"发表年份", "著作名称"},
         {},
         {"序号", "发表年份", "著作名称"},
         {"序号", "发表年份", "著作名称"},
         "论文和著作（限填有代表性的论文和著作十篇/册）"},
        {"TTabFruit",
         "重要成果",
         5,
         {},
         {},
         {"序号", "成果简介"},
         {"序号", "成果简介"},
         "重要成果（工程设计、建设、运行、管理方面的重要成果，限填五项以内）"},
    };
    for (const Design& design : designs) {
        SCOPED_TRACE(design.tab);
        auto* tab = child<candidates::TListTab>(editor, design.tab);
        EXPECT_EQ(tab->TabCaption(), QString::fromUtf8(design.caption));
        EXPECT_EQ(tab->MaxRecord(), design.limit);
        EXPECT_EQ(tab->GroupList->title(), QString::fromUtf8(design.group));
        // The grid's model is cast to RowSourceModel so each column's field name can be read
        // beside its header. The two can differ, for example 学校 shown as 院校.
        const auto* model = static_cast<const widgets::RowSourceModel*>(tab->DBGrid1->model());
        QStringList fields;
        QStringList titles;
        for (int column = 0; column < model->columnCount(); ++column) {
            fields << model->columns()[column].field;
            titles << model->headerData(column, Qt::Horizontal).toString();
        }
        EXPECT_EQ(fields, design.fields);
        EXPECT_EQ(titles, design.titles);
        EXPECT_EQ(tab->DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);

        // Each required column alone stops the post; with all of them the row posts.
        db::TableCopy* table = tab->TabDataSet();
        // For each required column, a new row is filled with every other required column and must
        // fail to post with that column's message. Key columns get 1 and others the text "1". With
        // no required columns, as for TTabFruit, this loop does nothing.
        const QStringList all = design.required + design.storeRequired;
        for (const QString& missing : all) {
            table->append();
            for (const QString& column : all) {
                if (column != missing)
                    table->setValue(column, column.endsWith("ID") ? QVariant(1) : QVariant("1"));
            }
            try {
                table->post();
                ADD_FAILURE() << missing.toStdString() << " is not required";
            } catch (const db::DbError& error) {
                const QString expected = design.storeRequired.contains(missing)
                    ? QStringLiteral("Field value required.")
                    : QStringLiteral("Field '%1' must have a value").arg(missing);
                EXPECT_EQ(error.message(), expected);
            }
            // Discards the failed row before the next one is appended.
            table->cancel();
        }
        // With all required columns set, the row posts. cancelUpdates then drops the posted rows,
        // so nothing is saved by this test.
        table->append();
        for (const QString& column : all)
            table->setValue(column, column.endsWith("ID") ? QVariant(1) : QVariant("1"));
        EXPECT_NO_THROW(table->post());
        table->cancelUpdates();
    }
}

TEST_F(RecordTabsTest, AFullListRefusesAnotherRow)
{
    openNewCandidate();
    showEditorTab(editor, "TTabFruit");
    auto* append = on<QPushButton>("TTabFruit", "BtnAppend");
    // Five rows, each saved, reach the fruit tab's limit of 5 from the design.
    for (int row = 1; row <= 5; ++row) {
        QTRY_ASSERT_TRUE(append->isEnabled()) << row;
        click(append);
        typeText(on("TTabFruit", "MEFruit"), QString("成果%1").arg(row));
        save();
    }
    EXPECT_EQ(
        globalData->connection().scalar("SELECT count(*) FROM 候选人主要成果 WHERE 候选人ID=:id", {{"id", id}}).toInt(),
        5);
    waitForIdleUpdate(main);
    // With the list full, the append button is disabled.
    EXPECT_FALSE(append->isEnabled());
}

TEST_F(RecordTabsTest, AnEmptyListOffersOnlyItsAppendButton)
{
    openNewCandidate();
    QWidget* tab = showEditorTab(editor, "TTabParty");
    // With no row, the party box has nothing to edit and is disabled, while the append button
    // holds the focus.
    EXPECT_FALSE(on("TTabParty", "LCBPartyPartyID")->isEnabled()) << "no row to edit";
    EXPECT_EQ(QApplication::focusWidget(), on("TTabParty", "BtnAppend")) << "the first thing to do";
    // Return on the focused append button adds a row, moves the focus into the party box and
    // numbers the row 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_EXPECT_EQ(QApplication::focusWidget(), on("TTabParty", "LCBPartyPartyID"));
    EXPECT_EQ(static_cast<candidates::TListTab*>(tab)->SEOrder->value(), 1);
    // Tabbing out of the box without choosing writes no party name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(editor->Dossier().copy("CDSParty")->isNull("党派名称")) << "leaving the box writes nothing";
    // Cancelling removes the appended row entirely.
    cancelEdits();
    EXPECT_EQ(editor->Dossier().copy("CDSParty")->recordCount(), 0) << "no row left behind";
}

TEST_F(RecordTabsTest, LeavingThePartyBoxOfAStoredRowChangesNothing)
{
    openFullDossier();
    showEditorTab(editor, "TTabParty");
    auto* party = on<QComboBox>("TTabParty", "LCBPartyPartyID");
    party->setFocus();
    // Tabbing out of the box of a stored row must not mark the dossier changed, so save stays
    // disabled.
    QTest::keyClick(party, Qt::Key_Tab);
    waitForIdleUpdate(main);
    EXPECT_FALSE(child<QPushButton>(editor, "BtnSave")->isEnabled());
    EXPECT_FALSE(editor->Dossier().hasPendingChanges());

    // A new choice is shown at once in the grid's party-name column.
    enterValue(party, "九三学社社员");
    auto* grid = on<QTableView>("TTabParty", "DBGrid1");
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("九三学社社员")) << "the list shows it";
}

TEST_F(RecordTabsTest, TheEmployersCountryDecidesItsProvinceAndDistrict)
{
    openFullDossier();
    showEditorTab(editor, "TTabCompany");
    auto* province = on<QComboBox>("TTabCompany", "LCBProvince");
    auto* district = on<QComboBox>("TTabCompany", "CBDistrict");
    // The stored country keeps the province enabled and showing its stored value.
    EXPECT_TRUE(province->isEnabled());
    EXPECT_EQ(province->currentText(), QStringLiteral("江苏省"));

    // The district list is filled when the box gets the focus: the province's districts in code
    // order, then the hand-filled entry. The stored district text is kept even though it is not
    // chosen from the list.
    district->setFocus();
    ASSERT_GT(district->count(), 1);
    EXPECT_EQ(district->itemText(0), QStringLiteral("南京市")) << "the province's districts in code order";
    EXPECT_EQ(district->itemText(district->count() - 1), QStringLiteral("（手工填写）"));
    EXPECT_EQ(district->itemData(district->count() - 1).toInt(), 9999);
    EXPECT_EQ(district->currentText(), QStringLiteral("苏州市")) << "the text stays";

    // Another country disables both boxes and clears the province. After save, the province column
    // is null while the district text stays.
    enterValue(on("TTabCompany", "LCBCountry"), "阿富汗");
    EXPECT_FALSE(province->isEnabled());
    EXPECT_FALSE(district->isEnabled());
    EXPECT_EQ(province->currentIndex(), -1);
    save();
    EXPECT_TRUE(stored("候选人工作单位", "省市ID").isNull());
    EXPECT_EQ(stored("候选人工作单位", "地区").toString(), QStringLiteral("苏州市"));

    reopen();
    showEditorTab(editor, "TTabCompany");
    // A stored foreign country disables the province as soon as the tab is shown.
    EXPECT_FALSE(on("TTabCompany", "LCBProvince")->isEnabled()) << "from the start";
    enterValue(on("TTabCompany", "LCBCountry"), "中国");
    EXPECT_TRUE(on("TTabCompany", "LCBProvince")->isEnabled());
    // Cancelling brings back the stored country, which disables the province again.
    cancelEdits();
    EXPECT_FALSE(on("TTabCompany", "LCBProvince")->isEnabled()) << "取消 shows the stored country's state";

    auto* districtAgain = on<QComboBox>("TTabCompany", "CBDistrict");
    // China chosen again leaves no province, so the district list holds only the hand-filled
    // entry.
    enterValue(on("TTabCompany", "LCBCountry"), "中国");
    districtAgain->setFocus();
    EXPECT_EQ(districtAgain->count(), 1) << "no province, only the hand-filled entry";
}

TEST_F(RecordTabsTest, TheMinistriesFollowTheCategoryAndAChangedCategoryClearsTheBody)
{
    openFullDossier();
    auto* ministries = on<QComboBox>("TTabCompany", "LCBMinistries");
    // The ministries are not read before the tab is shown, nor while no category is chosen.
    EXPECT_EQ(ministries->count(), 0) << "read when the tab is first shown";
    showEditorTab(editor, "TTabCompany");
    EXPECT_EQ(ministries->count(), 0) << "no category chosen";

    // A category fills the list with only its own bodies.
    enterValue(on("TTabCompany", "LCBMinistriesType"), "国务院组成部门");
    ASSERT_GT(ministries->count(), 1);
    QStringList names;
    for (int i = 0; i < ministries->count(); ++i)
        names << ministries->itemText(i);
    EXPECT_TRUE(names.contains("教育部"));
    EXPECT_FALSE(names.contains("国家知识产权局"));
    // In Chinese order by 名称: cai, jiao, wai.
    EXPECT_LT(names.indexOf("财政部"), names.indexOf("教育部"));
    EXPECT_LT(names.indexOf("教育部"), names.indexOf("外交部"));

    enterValue(ministries, "教育部");
    save();
    EXPECT_EQ(stored("候选人工作单位", "所属部门ID").toInt(), 35);
    // A new category clears the chosen body and loads its own bodies. The save after it stores
    // null, not the body chosen before.
    enterValue(on("TTabCompany", "LCBMinistriesType"), "国务院直属机构及部委管理的国家局");
    EXPECT_EQ(ministries->currentIndex(), -1);
    EXPECT_GE(ministries->findText("国家知识产权局"), 0);
    save();
    EXPECT_TRUE(stored("候选人工作单位", "所属部门ID").isNull()) << "not kept unseen";
}

TEST_F(RecordTabsTest, HandFilledEntriesShowTheirTextBoxFromTheStoredValueOn)
{
    openFullDossier();
    QWidget* tab = showEditorTab(editor, "TTabExperience");
    auto* other = on("TTabExperience", "TEProfTitleOther");
    auto* grid = on<QTableView>("TTabExperience", "DBGrid1");
    // The hand-filled title box follows the current row: it is shown for the first row's
    // hand-filled title and hidden for the second row's dictionary title.
    EXPECT_TRUE(other->isVisible()) << "the first row's title is typed by hand";
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), QStringLiteral("（手工填写）"));
    EXPECT_EQ(grid->model()->index(1, 6).data().toString(), QStringLiteral("教授"));
    clickCell(grid, 1);
    EXPECT_FALSE(other->isVisible()) << "a row with a dictionary title";
    enterValue(on("TTabExperience", "TEProfTitle"), "（手工填写）");
    EXPECT_TRUE(other->isVisible());
    // Cancelling restores the row's dictionary title, which hides both the box and its caption.
    cancelEdits();
    EXPECT_FALSE(other->isVisible()) << "取消 restores the dictionary title";
    EXPECT_FALSE(CaptionOfOther(tab)->isVisible());
}

TEST_F(RecordTabsTest, DeleteEmptiesTheEducationAndDegreeBoxes)
{
    openFullDossier();
    showEditorTab(editor, "TTabSchoolRecord");
    const char* boxes[] = {"LCBFirstSchoolRecord", "LCBFirstDegree", "LCBHighestSchoolRecord",
                           "LCBHighestDegree",     "LCBSchoolLevel", "LCBDegree"};
    // Names containing "Degree" take "博士", the others "博士研究生毕业". All are saved first, so the
    // Delete key below clears stored values.
    for (const char* name : boxes)
        enterValue(on("TTabSchoolRecord", name), QString(name).contains("Degree") ? "博士" : "博士研究生毕业");
    save();
    for (const char* name : boxes) {
        auto* box = on<QComboBox>("TTabSchoolRecord", name);
        box->setFocus();
        // Delete on a focused box clears its choice, and the save after it stores null in all six
        // columns.
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->currentIndex(), -1) << name;
    }
    save();
    for (const char* column : {"第一学历ID", "第一学位ID", "最高学历ID", "最高学位ID"})
        EXPECT_TRUE(stored("候选人", column).isNull()) << column;
    for (const char* column : {"学历ID", "学位ID"})
        EXPECT_TRUE(stored("候选人主要学历", column).isNull()) << column;
}

TEST_F(RecordTabsTest, ANationalPostHidesAndEmptiesItsProvince)
{
    openNewCandidate();
    showEditorTab(editor, "TTabSocietyJob");
    click(on<QPushButton>("TTabSocietyJob", "BtnAppend"));
    auto* province = on<QComboBox>("TTabSocietyJob", "LCBProvince");
    enterValue(on("TTabSocietyJob", "cxDBComboBox3"), "省市自治区");
    enterValue(province, "江苏省");
    // The national category "全国" hides the province and nulls its key in the dossier copy.
    // Switching back shows the box again, empty.
    enterValue(on("TTabSocietyJob", "cxDBComboBox3"), "全国");
    EXPECT_FALSE(province->isVisible());
    EXPECT_TRUE(editor->Dossier().copy("CDSSocietyJob")->isNull("省市ID"));
    enterValue(on("TTabSocietyJob", "cxDBComboBox3"), "省市自治区");
    EXPECT_TRUE(province->isVisible());
    EXPECT_EQ(province->currentIndex(), -1);
}

TEST_F(RecordTabsTest, YearAndRankLists)
{
    openNewCandidate();
    // Year lists run from the current year down. Counts follow from that: year - 1948 items reach
    // 1949 (for a current year of 2024, 76 items, 2024 to 1949), and 61 patent years reach year -
    // 60.
    const int year = QDate::currentDate().year();
    struct List
    {
        const char* tab;
        const char* box;
        int count;
        QString first;
        QString last;
        bool typing;
    };
    const List lists[] = {
        {"TTabPrize", "CBYear", year - 1948, QString::number(year), "1949", true},
        {"TTabPaper", "CBYear", year - 1948, QString::number(year), "1949", true},
        {"TTabPatent", "CBYear", 61, QString::number(year), QString::number(year - 60), true},
        {"TTabPrize", "CBRank", 52, "第一", "（手工填写）", true},
        {"TTabPatent", "CBRank", 10, "第一", "第十", false},
        {"TTabPaper", "CBRank", 100, "第一", "第一百", false},
        {"TTabPrize", "CBPrizeGrade", 5, "特等奖", "（手工填写）", true},
        {"TTabPatent", "CBPatentType", 4, "发明专利", "（手工填写）", true},
        {"TTabPaper", "CBCorrespondingAuthor", 2, "否", "是", false},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(std::string(list.tab) + "." + list.box);
        auto* box = on<QComboBox>(list.tab, list.box);
        EXPECT_EQ(box->count(), list.count);
        EXPECT_EQ(box->itemText(0), list.first);
        EXPECT_EQ(box->itemText(box->count() - 1), list.last);
        EXPECT_EQ(box->isEditable(), list.typing);
    }
    // The prize ranks have 52 items: 50 ordinal ranks, "50名后" at index 50, and the hand-filled
    // entry last.
    EXPECT_EQ(on<QComboBox>("TTabPrize", "CBRank")->itemText(50), QStringLiteral("50名后"));
}

// The buttons of the list actions stand in the design's order.
TEST_F(RecordTabsTest, ThePaperListMovesDownBeforeUp)
{
    openNewCandidate();
    for (const char* tab : {"TTabPaper", "TTabPrize"}) {
        showEditorTab(editor, tab);
        QStringList order;
        QList<QPushButton*> buttons;
        for (const char* name : {"BtnAppend", "BtnDelete", "BtnMoveUp", "BtnMoveDown"})
            buttons << on<QPushButton>(tab, name);
        // The buttons are sorted by x to read them left to right. Only the paper tab puts down
        // before up.
        std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        for (QPushButton* button : buttons)
            order << button->text();
        EXPECT_EQ(order,
                  QString(tab) == "TTabPaper" ? QStringList({"增加", "删除", "下移", "上移"})
                                              : QStringList({"增加", "删除", "上移", "下移"}))
            << tab;
    }
}

TEST_F(RecordTabsTest, AMemoTakesAHundredCharactersAndShowsALongerStoredTextWhole)
{
    openFullDossier();
    const QString longText = QString(150, QChar(u'长'));
    // 150 characters are written with SQL, past the 100-character limit enforced while typing.
    execute(QString("UPDATE 候选人科技奖项 SET 主要贡献='%1' WHERE 候选人ID=%2 AND 序号=1").arg(longText).arg(id));
    reopen();
    showEditorTab(editor, "TTabPrize");
    auto* memo = on<QPlainTextEdit>("TTabPrize", "MEContribution");
    // The stored longer text is shown whole. Typing at its end is refused, and Backspace may still
    // shorten it to 149.
    EXPECT_EQ(memo->toPlainText(), longText) << "shown whole";
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    typeText(memo, "多");
    EXPECT_EQ(memo->toPlainText(), longText) << "not longer, not cut";
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(memo->toPlainText().size(), 149) << "it may be shortened";

    auto* remark = on<QPlainTextEdit>("TTabPrize", "MERemark");
    remark->setFocus();
    // 99 characters are typed, then "一二". Only "一" is taken, so the remark stops at 100
    // characters.
    typeText(remark, QString(99, QChar(u'字')));
    typeText(remark, "一二");
    EXPECT_EQ(remark->toPlainText(), QString(99, QChar(u'字')) + "一") << "the 101st character is refused";
    // Tab moves the focus out of the remark before saving. The save stores 100 characters for the
    // remark and 149 for the shortened contribution.
    QTest::keyClick(remark, Qt::Key_Tab);
    save();
    EXPECT_EQ(stored("候选人科技奖项", "有关情况").toString().size(), 100);
    EXPECT_EQ(stored("候选人科技奖项", "主要贡献").toString().size(), 149);
}

} // namespace
