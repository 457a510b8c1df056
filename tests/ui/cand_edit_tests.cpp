/*
 * UI tests for the candidate editor page opened inside the shown main window. They cover its tab
 * captions, how typing enables Save and Cancel, what Save writes or reports, what Cancel restores,
 * and when leaving the page asks first. CandidateEditorTest creates one candidate, opens it
 * through NewPage and keeps the name editor and both buttons. Tests drive these with clicks and
 * keys, then read the database through scalar and the message boxes through takeShown.
 * TTestListTab and dropDown build a standalone tab over the party copy with a month field, which
 * tests the month picker and the binding that writes its choice.
 */
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/ui/base_tab.h"
#include "candidates/ui/page_candedit.h"
#include "candidates/ui/page_candlist.h"
#include "candidates/ui/popup_monthedit.h"
#include "db/table_copy.h"
#include "shell_fixture.h"
#include "support/editor_round_trip.h"
#include "widgets/field_binding.h"
#include "widgets/multi_row_tab_widget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

using namespace testing_support;

// A candidate opened in the editor inside the shown main window, as the list's "编辑" opens it.
class CandidateEditorTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        // Only the name and the ID number differ between candidates created here, so a second
        // candidate can collide with the first on the number alone.
        id = createCandidate(QStringLiteral("张三"), QStringLiteral("110105196005041234"));
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        main->NewPage(QStringLiteral("编辑候选人"), static_cast<int>(id), false);
        editor = qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage());
        ASSERT_NE(editor, nullptr);
        name = child<QLineEdit>(editor, "TEName");
        save = child<QPushButton>(editor, "BtnSave");
        cancel = child<QPushButton>(editor, "BtnCancel");
    }

    qint64 createCandidate(const QString& candidateName, const QString& number)
    {
        return candidates::CandidateCreator(globalData->context())
            .create({candidateName, QStringLiteral("男"), QDate(1960, 5, 4), candidates::kIdCard, number, 1});
    }

    qint64 id = 0;
    app::TFormMain* main = nullptr;
    candidates::TPageCandEdit* editor = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;
};

TEST_F(CandidateEditorTest, SixteenTabsInOrderWithTheChannelsOpinionCaption)
{
    auto* sheets = child<widgets::MultiRowTabWidget>(editor, "PCCand");
    QStringList captions;
    for (int i = 0; i < sheets->count(); ++i)
        captions << sheets->tabText(i);
    // All sixteen captions in order. The sixteenth reads 院士意见 because the candidates are created
    // with the value 1 in the last field.
    EXPECT_EQ(
        captions,
        QStringList({"基本资料", "联系方式", "工作单位", "所属党派", "主要学历", "主要经历", "主要兼职", "社会职务",
                     "主要成就", "科技奖项", "发明专利", "论文专著", "重要成果", "个人声明", "单位意见", "院士意见"}));
    EXPECT_EQ(editor->Tag(), id);
    EXPECT_EQ(name->text(), QStringLiteral("张三"));
    EXPECT_FALSE(child<QComboBox>(editor, "LCBPretendDep")->currentText().isEmpty());
}

TEST_F(CandidateEditorTest, TypingEnablesSaveAndSaveWritesTheDossier)
{
    // Waits for the idle update so the buttons show the clean page's state before being checked
    // disabled.
    waitForIdleUpdate(main);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());

    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(name, Qt::Key_End);
    typeText(name, QStringLiteral(" 丰"));
    EXPECT_EQ(name->text(), QStringLiteral("张三丰"));
    // The new text is still only in the editor, not in the copy. Save must already count it as a
    // change.
    QTRY_ASSERT_TRUE(save->isEnabled()) << "a typed value not yet written counts";

    click(save);
    EXPECT_EQ(scalar(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID=%1").arg(id)).toString(),
              QStringLiteral("张三丰"));
    QTRY_EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(CandidateEditorTest, TheHeaderEditorsRoundTripThroughTheHarness)
{
    // The same steps every tab's round trip takes: enter as the user, save, read the column.
    testing_support::enterValue(name, QStringLiteral("王五"));
    // Lookup combos store IDs: 化学部 is expected as 拟提名学部ID 2 in the concatenated result below.
    testing_support::enterValue(child<QComboBox>(editor, "LCBPretendDep"), QStringLiteral("化学部"));
    QTRY_ASSERT_TRUE(save->isEnabled());
    click(save);
    EXPECT_EQ(scalar(QStringLiteral("SELECT 姓名 || '/' || 拟提名学部ID FROM 候选人 WHERE ID=%1").arg(id)).toString(),
              QStringLiteral("王五/2"));
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(CandidateEditorTest, SaveReportsDuplicatesAndEmptyRequiredFields)
{
    createCandidate(QStringLiteral("李四"), QStringLiteral("220105196005041234"));
    // The number has no editor on this page; the basic information tab will hold it.
    db::TableCopy& candidate = editor->Dossier().candidate();
    // Gives this candidate the second candidate's number, so the first save must be refused as a
    // duplicate.
    candidate.setValue(QStringLiteral("证件号码"), QStringLiteral("220105196005041234"));
    waitForIdleUpdate(main);
    click(save);
    // Restores the number and clears the name, so the second save fails only on the empty required
    // field.
    candidate.setValue(QStringLiteral("证件号码"), QStringLiteral("110105196005041234"));
    QTest::mouseClick(name, Qt::LeftButton);
    replaceText(name, QString());
    QTRY_ASSERT_TRUE(save->isEnabled());
    click(save);
    const QVector<app::MessageBox::Shown> shown = takeShown();
    QStringList texts;
    for (const app::MessageBox::Shown& box : shown)
        texts << box.text;
    // Both boxes appear in order, one for each save.
    EXPECT_EQ(texts,
              QStringList({"身份证件号 220105196005041234 已存在，无法保存信息！", "请检查字段 '姓名' 是否填写完整"}));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first().icon, app::MessageBox::Icon::Error);
}

TEST_F(CandidateEditorTest, CancelRestoresAndClosingAsksOnlyWithUnsavedChanges)
{
    QTest::mouseClick(name, Qt::LeftButton);
    typeText(name, QStringLiteral("乙"));
    // No tab edits the contact table yet.
    editor->Dossier()
        .copy(QStringLiteral("CDSContact"))
        ->setValue(QStringLiteral("移动电话"), QStringLiteral("13800000000"));
    // Answering no to the unsaved-changes question keeps the editor open. The question counts the
    // typed name and the contact copy's change made directly in code.
    answerNextMessageBox(false);
    clickButton(main, QStringLiteral("候选人列表"));
    EXPECT_EQ(main->CurrentPage(), editor) << "the editor stays";
    const QVector<app::MessageBox::Shown> shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, QStringLiteral("候选人信息尚未保存，要继续吗？"));
    EXPECT_EQ(shown.first().icon, app::MessageBox::Icon::Warning);

    QTRY_ASSERT_TRUE(cancel->isEnabled());
    // Cancel brings back both the loaded name and the contact copy's empty phone.
    click(cancel);
    EXPECT_EQ(name->text(), QStringLiteral("张三"));
    EXPECT_TRUE(editor->Dossier().copy(QStringLiteral("CDSContact"))->isNull(QStringLiteral("移动电话")));
    QTRY_EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());

    // With nothing changed, leaving the page asks nothing and opens the list.
    clickButton(main, QStringLiteral("候选人列表"));
    EXPECT_TRUE(takeShown().isEmpty()) << "no changes, no question";
    EXPECT_NE(qobject_cast<candidates::TPageCandList*>(main->CurrentPage()), nullptr);
}

// A tab over the party list with one month field, as the list tabs are built.
class TTestListTab : public candidates::TBaseTab
{
public:
    TTestListTab(QWidget* owner, const QVector<db::TableCopy*>& dataSets)
        : TBaseTab(owner, dataSets)
    {
        SetTabCaption(QStringLiteral("所属党派"));
        SetTabDataSet(DataSet(QStringLiteral("DSParty")), 2);
        // The 1 makes this an end month, whose picker offers 至今. The last test checks a TMonthEdit
        // made with 0 against it.
        EndMonth = new candidates::TMonthEdit(this, 1);
        EndMonth->setObjectName(QStringLiteral("EndMonth"));
        Bind<widgets::LineEditBinding>(TabDataSet(), QStringLiteral("截止日期"), EndMonth);
    }
    candidates::TMonthEdit* EndMonth;
};

// Clicks the drop-down button inside a month field.
void dropDown(candidates::TMonthEdit* edit)
{
    // Finds the button by its action's text, because the button is found only through
    // findChildren. A missing button throws so the test fails at once.
    for (QToolButton* button : edit->findChildren<QToolButton*>()) {
        if (button->defaultAction() && button->defaultAction()->text() == QStringLiteral("选择年月")) {
            click(button);
            return;
        }
    }
    throw UiTestError("the month field has no drop-down button");
}

TEST_F(CandidateEditorTest, ListTabsBindByNameAndTheMonthPickerWritesAsTheUser)
{
    QVector<db::TableCopy*> dataSets(editor->Dossier().copies().begin(), editor->Dossier().copies().end());
    TTestListTab tab(nullptr, dataSets);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    // Binding by the name DSParty resolves to the dossier's CDSParty copy, the one object shared
    // with the editor page.
    ASSERT_EQ(tab.TabDataSet(), editor->Dossier().copy(QStringLiteral("CDSParty")));
    auto* append = child<QAction>(&tab, "BaseActionAppend");
    // Append is open on an empty list, and Delete is closed because there is no row to delete.
    EXPECT_TRUE(append->isEnabled());
    EXPECT_FALSE(child<QAction>(&tab, "BaseActionDelete")->isEnabled()) << "no row";

    // After an append, Append stays closed until the new row is finished.
    trigger(append);
    EXPECT_FALSE(append->isEnabled()) << "one step at a time";

    // A single popup; the standalone startMonth below opens the same picker.
    candidates::TPopUpMonthEdit* picker = candidates::PopUpMonthEdit();
    auto* year = child<QSpinBox>(picker, "SEYear");
    auto* untilNow = child<QPushButton>(picker, "BtnUntilNow");
    auto* month = child<candidates::TMonthEdit>(&tab, "EndMonth");
    // The year runs from 1900 up to the current year.
    EXPECT_EQ(year->minimum(), 1900);
    EXPECT_EQ(year->maximum(), QDate::currentDate().year());
    // A year.month text opens the picker at its year. 至今, an empty text and a bare year without a
    // month all open at 2000.
    for (const auto& [value, expectedYear] : {std::pair{"2015.7", 2015}, {"至今", 2000}, {"", 2000}, {"2015", 2000}}) {
        replaceText(month, QString::fromUtf8(value));
        dropDown(month);
        ASSERT_TRUE(picker->isVisible()) << value;
        EXPECT_EQ(year->value(), expectedYear) << value;
        EXPECT_FALSE(untilNow->isHidden()) << "end months offer 至今";
        QTest::keyClick(picker, Qt::Key_Escape);
        EXPECT_FALSE(picker->isVisible());
    }
    dropDown(month);
    replaceText(year, QStringLiteral("2016"));
    EXPECT_EQ(year->value(), 2016);
    // In year 2016, cxButton3 gives 2016.3, which is written into 截止日期 through the binding as if
    // typed, and the popup closes.
    clickButton(picker, "cxButton3");
    EXPECT_EQ(month->text(), QStringLiteral("2016.3"));
    EXPECT_EQ(tab.TabDataSet()->text(QStringLiteral("截止日期")), QStringLiteral("2016.3"))
        << "written into the column";
    EXPECT_FALSE(picker->isVisible());

    // 0 makes a start month, whose picker hides 至今.
    candidates::TMonthEdit startMonth(nullptr, 0);
    startMonth.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&startMonth));
    dropDown(&startMonth);
    EXPECT_TRUE(untilNow->isHidden()) << "start months do not";
    QTest::keyClick(picker, Qt::Key_Escape);
}

} // namespace
