/*
 * Tests the settings page (TPageSetup) inside a dialog that the test drives directly. The chosen
 * channel decides the captions, which rows show and which fields are enabled. Stored settings are
 * read back, including unknown or unreadable values. Saving through BtnSave either accepts the
 * dialog and writes the settings, and the unit data into candidate rows, or shows an error box and
 * keeps the dialog open. The same page lists backups, makes one on request and restores one after
 * a Yes, then re-reads the restored settings.
 */
#include "shell_fixture.h"

#include "app/nav_bar.h"
#include "data/ui/page_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using data::TPageSetup;
using testing_support::child;
using testing_support::clickButton;
using testing_support::takeShown;
using testing_support::takeShownTexts;
using testing_support::typeText;

namespace {

// The settings page in its dialog, built as the main window builds it and shown without its own
// event loop, so that the test can work on it directly.
class PageSetupTest : public ShellTest
{
protected:
    // The dialog owns the page, so a save or cancel on the page sets dialog->result(). Each test
    // builds it after setting up the stored settings it needs.
    void open()
    {
        dialog = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dialog.get());
        layout->addWidget(app::PageClassOf<TPageSetup>()->Create(dialog.get()));
        dialog->show();
        // The page must be exposed before visibility checks mean anything.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    template<class T> T* widget(const char* name) const { return child<T>(dialog.get(), name); }
    QComboBox* channels() const { return widget<QComboBox>("CBSelectChannel"); }
    QComboBox* departments() const { return widget<QComboBox>("CBSelectDept"); }
    QCheckBox* namedUnit() const { return widget<QCheckBox>("chkNamedUnit"); }
    QLineEdit* unitName() const { return widget<QLineEdit>("TEDepName"); }
    QLineEdit* personInCharge() const { return widget<QLineEdit>("TEDepInCharge"); }

    // Selects the entry whose data is the channel ID, going through the test helper so the page's
    // change handling runs.
    void chooseChannel(qint64 channel) { testing_support::chooseItem(channels(), channels()->findData(channel)); }
    void save() { clickButton(dialog.get(), "BtnSave"); }

    // isVisible is true only if the widget and every parent are shown, so this can only be used
    // after open().
    bool shows(const char* name) const { return widget<QWidget>(name)->isVisible(); }

    std::unique_ptr<QDialog> dialog;
};

TEST_F(PageSetupTest, FirstStartShowsAcademicianChannelAndSavesIt)
{
    open();
    QStringList names;
    for (int index = 0; index < channels()->count(); ++index)
        names << channels()->itemText(index);
    EXPECT_EQ(names, QStringList({"院士提名", "部门（单位）推荐", "学术团体经苍岳联合会推荐"}));
    // With nothing stored, the academician channel (ID 1) is selected, and the department,
    // named-unit and unit rows stay hidden.
    EXPECT_EQ(channels()->currentData().toInt(), 1);
    EXPECT_EQ(widget<QLabel>("LabelYear")->text(), "2017");
    EXPECT_FALSE(shows("CBSelectDept"));
    EXPECT_FALSE(shows("chkNamedUnit"));
    EXPECT_FALSE(shows("GroupUnit"));
    EXPECT_EQ(widget<QPushButton>("BtnSave")->text(), "保存");
    EXPECT_EQ(widget<QPushButton>("BtnCancel")->text(), "取消");

    save();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Saving that first choice stores channel 1, department -1 and named unit 0, with no message
    // box.
    EXPECT_EQ(setting("遴选部门类别ID"), "1");
    EXPECT_EQ(setting("遴选部门ID"), "-1");
    EXPECT_EQ(setting("是否提名单位"), "0");
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(PageSetupTest, ChannelDecidesCaptionsAndVisibleRows)
{
    struct Case
    {
        qint64 channel;
        const char* checkBox;
        const char* unitName;
    };
    // Channels 5 and 2 show the same rows with their own captions; channel 1, checked after the
    // loop, hides the unit group.
    const Case cases[] = {{5, "推荐部门（单位）", "推荐部门（单位）名称"}, {2, "学术团体", "学术团体名称"}};
    open();
    for (const Case& c : cases) {
        chooseChannel(c.channel);
        EXPECT_EQ(namedUnit()->text(), c.checkBox);
        auto* unitNameLabel = widget<QLabel>("LabelDepName");
        EXPECT_EQ(unitNameLabel->text(), c.unitName);
        // The unit-name label must keep the unit-name edit as its buddy after its caption changes.
        EXPECT_EQ(unitNameLabel->buddy(), unitName());
        EXPECT_TRUE(shows("CBSelectDept"));
        EXPECT_TRUE(shows("chkNamedUnit"));
        EXPECT_TRUE(shows("GroupUnit"));
        EXPECT_TRUE(namedUnit()->isEnabled());
        // While the named-unit box is unchecked, the department list has entries but is disabled,
        // and so is the unit-name field.
        EXPECT_FALSE(departments()->isEnabled());
        EXPECT_GT(departments()->count(), 0);
        EXPECT_FALSE(unitName()->isEnabled());
        testing_support::click(namedUnit());
        EXPECT_TRUE(unitName()->isEnabled());
        EXPECT_TRUE(personInCharge()->isEnabled());
        // A second click unchecks the box again, so the next case starts from the same state.
        testing_support::click(namedUnit());
    }
    chooseChannel(1);
    EXPECT_FALSE(shows("GroupUnit"));
    EXPECT_FALSE(namedUnit()->isEnabled());
}

TEST_F(PageSetupTest, UnknownStoredDepartmentShowsAndSavesTheFirst)
{
    setSetting("遴选部门类别ID", "5");
    // 99999 is not among the department entries; the page falls back to the first entry and saves
    // that entry's data.
    setSetting("遴选部门ID", "99999");
    open();
    ASSERT_EQ(departments()->currentIndex(), 0);
    const QString first = departments()->currentData().toString();
    save();
    EXPECT_EQ(setting("遴选部门ID"), first);
}

TEST_F(PageSetupTest, IncompleteUnitDataKeepsTheDialogOpen)
{
    open();
    chooseChannel(5);
    testing_support::click(namedUnit());
    typeText(unitName(), "青崖研究所");
    // Whitespace alone counts as empty, so the save is refused with one error box.
    typeText(personInCharge(), "   ");
    save();

    const QVector<app::MessageBox::Shown> shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "请填写完整各项信息");
    EXPECT_EQ(shown[0].icon, app::MessageBox::Icon::Error);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(unitName()->text(), "青崖研究所");
    // Nothing was written: the stored channel keeps its prior value of 0 and the unit name stays
    // empty.
    EXPECT_EQ(setting("遴选部门类别ID"), "0");
    EXPECT_EQ(setting("推荐单位名称"), "");
}

TEST_F(PageSetupTest, QuoteInTheUnitNameReachesSettingsAndCandidates)
{
    // One undeleted candidate gives the save a row to update with the unit data.
    execute("INSERT INTO 候选人 (姓名, 是否删除) VALUES ('甲', '否')");
    open();
    chooseChannel(2);
    testing_support::click(namedUnit());
    typeText(unitName(), "O'Neil 学会");
    typeText(personInCharge(), "李'四");
    // The save asks two questions, and both get Yes; exactly two boxes are expected.
    testing_support::answerNextMessageBox(true);
    testing_support::answerNextMessageBox(true);
    save();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(takeShown().size(), 2);
    // The single quotes reach the setting and both candidate columns intact, together with channel
    // 2.
    EXPECT_EQ(setting("推荐单位名称"), "O'Neil 学会");
    EXPECT_EQ(scalar("SELECT 推荐单位名称 FROM 候选人").toString(), "O'Neil 学会");
    EXPECT_EQ(scalar("SELECT 推荐单位负责人 FROM 候选人").toString(), "李'四");
    EXPECT_EQ(scalar("SELECT 提名渠道ID FROM 候选人").toInt(), 2);
}

TEST_F(PageSetupTest, SavingUpdatesTheMainWindowItems)
{
    // The main window exists and was refreshed for channel 1 before the page opens; saving channel
    // 5 must enable every one of its navigation items.
    auto* main = new app::TFormMain;
    setSetting("遴选部门类别ID", "1");
    main->UpdateInterfaceForUserChange();
    open();
    chooseChannel(5);
    save();
    for (app::TNavBarItem* item : child<app::TNavBar>(main, "dxNavBarMain")->Items())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

TEST_F(PageSetupTest, UnreadableStoredSettingsOpenTheDialogAsUnset)
{
    // An empty channel, a non-numeric flag and a non-numeric department are stored; the page opens
    // with the box unchecked and no error box.
    setSetting("遴选部门类别ID", "");
    setSetting("是否提名单位", "是");
    setSetting("遴选部门ID", "x");
    open();
    EXPECT_FALSE(namedUnit()->isChecked());
    EXPECT_TRUE(takeShown().isEmpty()) << "the page opened without an error";
}

} // namespace

namespace {

// "备份与恢复": a backup on request, a restore only after Yes, and the settings page reading the
// restored settings.
TEST_F(PageSetupTest, BackupsAreListedMadeOnRequestAndRestoredAfterTheQuestion)
{
    // One candidate and channel 1 are stored before the backup, so a restore can be told apart
    // from the state that follows.
    execute("INSERT INTO 候选人 (姓名, 是否删除) VALUES ('甲', '否')");
    setSetting("遴选部门类别ID", "1");
    open();
    auto* list = widget<QTreeWidget>("ListBackups");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    // The list starts empty, and restore is disabled while there is no backup.
    EXPECT_FALSE(widget<QPushButton>("BtnBackupRestore")->isEnabled());

    clickButton(dialog.get(), "BtnBackupCreate");
    EXPECT_EQ(takeShownTexts(), QStringList{"备份完成。"});
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "手动备份");
    // The third column reads "1" here and "0" for the backup taken after the candidates were
    // deleted.
    EXPECT_EQ(list->topLevelItem(0)->text(2), "1");

    // The data and the stored channel are changed after the backup, so a restore has something to
    // undo.
    execute("DELETE FROM 候选人");
    setSetting("遴选部门类别ID", "5");
    testing_support::answerNextMessageBox(false);
    // A No leaves everything as it was: one box, and the table stays empty.
    clickButton(dialog.get(), "BtnBackupRestore");
    ASSERT_EQ(takeShown().size(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM 候选人").toInt(), 0);

    testing_support::answerNextMessageBox(true);
    clickButton(dialog.get(), "BtnBackupRestore");
    const QStringList texts = takeShownTexts();
    ASSERT_EQ(texts.size(), 2);
    // After Yes, the question says the current data is backed up first, and the second box reports
    // the restore.
    EXPECT_TRUE(texts[0].endsWith("当前数据会先备份。")) << qPrintable(texts[0]);
    EXPECT_TRUE(texts[1].startsWith("已恢复")) << qPrintable(texts[1]);
    EXPECT_EQ(scalar("SELECT count(*) FROM 候选人").toInt(), 1);
    EXPECT_EQ(setting("遴选部门类别ID"), "1");
    // The candidate and channel 1 come back, and the open page re-reads the restored channel into
    // its combo.
    EXPECT_EQ(channels()->currentData().toLongLong(), 1);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The automatic backup taken just before the restore is listed first, above the manual one.
    EXPECT_EQ(list->topLevelItem(0)->text(1), "恢复备份之前");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "0");
}

} // namespace
