/*
 * Tests the candidate editor's information tabs against full dossiers written straight into the
 * tables. The cases are: a round trip of every editor on four tabs, cascading discipline lists,
 * place fields opened by country, the hand-filled title, the ten-year limit of the check list,
 * photo import through a scripted file dialog, the opinion tab following the nomination channel,
 * the six-academician limit, attachment count against secrecy, and loaded texts over their limits.
 * InfoTabsTest scripts the file dialog, shows the main window and opens a dossier on demand.
 * stored reads a column of the opened candidate back from the database after save. Expected IDs
 * and names come from the dictionary tables rather than being written out.
 */
#include "app/file_dialog.h"
#include "candidates/bitmap_file.h"
#include "candidates/candidate_dossier.h"
#include "candidates/district_list.h"
#include "candidates/ui/page_candedit.h"
#include "candidates/ui/photo_frame.h"
#include "candidates/ui/tab_sugg2.h"
#include "db/table_copy.h"
#include "db/value.h"
#include "shell_fixture.h"
#include "support/editor_round_trip.h"
#include "support/full_dossier.h"
#include "support/test_jpeg.h"
#include "widgets/check_combo_box.h"

#include "widgets/multi_row_tab_widget.h"
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <array>

namespace {

using namespace testing_support;

// The editor opened on full dossiers written straight into the tables, inside the shown main window;
// file dialogs are answered by script.
class InfoTabsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        // Starts the file-dialog script here and stops it in TearDown, so the photo test can set
        // each answer.
        app::FileDialog::startScript();
        main = new app::TFormMain;
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    void TearDown() override
    {
        app::FileDialog::stopScript();
        ShellTest::TearDown();
    }

    // Channel 1 unless a test asks for another; the opinion tab's layout depends on it.
    qint64 fullDossier(qint64 channel = 1)
    {
        return DossierFixture(globalData->connection()).addFullDossier(QStringLiteral("欧阳明远"), channel);
    }

    // Records the candidate so stored reads its rows. Throws if the current page is not the
    // editor.
    candidates::TPageCandEdit* open(qint64 candidate)
    {
        id = candidate;
        main->NewPage(QStringLiteral("编辑候选人"), static_cast<int>(candidate), false);
        editor = qobject_cast<candidates::TPageCandEdit*>(main->CurrentPage());
        if (!editor)
            throw UiTestError("the editor did not open");
        return editor;
    }

    template<class T> T* widget(const char* name) const { return child<T>(editor, QString::fromLatin1(name)); }

    void save()
    {
        auto* button = widget<QPushButton>("BtnSave");
        QTRY_ASSERT_TRUE(button->isEnabled());
        click(button);
    }
    void cancel()
    {
        auto* button = widget<QPushButton>("BtnCancel");
        QTRY_ASSERT_TRUE(button->isEnabled());
        click(button);
    }

    QVariant stored(const QString& table, const QString& column) const
    {
        // Each table has its own owner clause. 候选人 is keyed by ID, the rest by 候选人ID, and the
        // academician table narrows further to the row with 序号 1.
        const QString owner = table == QStringLiteral("候选人") ? QStringLiteral("ID=:id")
            : table == QStringLiteral("候选人提名院士")         ? QStringLiteral("候选人ID=:id AND 序号=1")
                                                                : QStringLiteral("候选人ID=:id");
        return globalData->connection().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, owner),
                                               {{QStringLiteral("id"), id}});
    }
    // Reads a single value and turns it into text, so IDs compare as strings with the combos'
    // expectations.
    QString text(const QString& sql) const { return db::variantToText(globalData->connection().scalar(sql)); }
    db::TableCopy& copy(const char* name) const { return *editor->Dossier().copy(QString::fromLatin1(name)); }

    app::TFormMain* main = nullptr;
    candidates::TPageCandEdit* editor = nullptr;
    qint64 id = 0;
};

// A first-level discipline of the division with a second level that has a third level below it.
struct Disciplines
{
    QString names[3];
    QString ids[3];
};

// Chooses the smallest-ID second-level discipline that sits under a first level of the division
// and has at least one third-level child. It then takes that discipline's parent and its smallest
// third-level child, and looks up all three names. Indexes 0 to 2 hold levels 1 to 3.
Disciplines disciplinesOf(qint64 division, const std::function<QString(QString)>& text)
{
    Disciplines chain;
    chain.ids[1] = text(QStringLiteral("SELECT min(s2.ID) FROM 字典学科 s2 JOIN 字典学科 s1 ON s1.ID=s2.父学科ID "
                                       "WHERE s2.级别=2 AND s1.学部ID=%1 AND EXISTS "
                                       "(SELECT 1 FROM 字典学科 s3 WHERE s3.父学科ID=s2.ID AND s3.级别=3)")
                            .arg(division));
    chain.ids[0] = text(QStringLiteral("SELECT 父学科ID FROM 字典学科 WHERE ID=%1").arg(chain.ids[1]));
    chain.ids[2] = text(QStringLiteral("SELECT min(ID) FROM 字典学科 WHERE 级别=3 AND 父学科ID=%1").arg(chain.ids[1]));
    for (int level = 0; level < 3; ++level)
        chain.names[level] = text(QStringLiteral("SELECT 名称 FROM 字典学科 WHERE ID=%1").arg(chain.ids[level]));
    return chain;
}

TEST_F(InfoTabsTest, EveryEditorOfTheFourTabsWritesItsColumnAsTheUserEntersIt)
{
    open(fullDossier());
    const auto sql = [this](const QString& statement) { return text(statement); };
    const Disciplines disciplines = disciplinesOf(1, sql);
    const QString hui = text(QStringLiteral("SELECT ID FROM 字典民族 WHERE 名称='回族'"));
    const QString jiangsu = text(QStringLiteral("SELECT ID FROM 字典省市地区 WHERE 名称='江苏省'"));
    const QString afghanistan = text(QStringLiteral("SELECT ID FROM 字典国家 WHERE 名称='阿富汗'"));
    const QString handFilled = text(QStringLiteral("SELECT ID FROM 字典职称 WHERE 名称='（手工填写）'"));
    const QString chemist = text(QStringLiteral("SELECT 姓名 FROM 院士 WHERE 学部ID=2 ORDER BY 编码 LIMIT 1"));
    const QString chemistId = text(QStringLiteral("SELECT ID FROM 院士 WHERE 学部ID=2 ORDER BY 编码 LIMIT 1"));

    const EditorCase cases[] = {
        {"TTabCandInfo", "CBGender", "女", "候选人", "性别", {}},
        {"TTabCandInfo", "DEBirthday", "1965-07-20", "候选人", "出生日期", "1965-07-20 00:00:00.000"},
        {"TTabCandInfo", "LCBNation", "回族", "候选人", "民族ID", hui},
        {"TTabCandInfo", "CBIdType", "护照", "候选人", "证件类型", {}},
        {"TTabCandInfo", "TEIdNumber", "G1234 5678　9", "候选人", "证件号码", "G123456789"},
        {"TTabCandInfo", "LCBNativePlaceProvince", "江苏省", "候选人", "籍贯省市ID", jiangsu},
        {"TTabCandInfo", "CBNativePlaceArea", "南京市鼓楼区", "候选人", "籍贯地区", {}},
        {"TTabCandInfo", "LCBBornPlaceCountry", "阿富汗", "候选人", "出生地国家ID", afghanistan},
        {"TTabCandInfo", "LCBProfTitle", "（手工填写）", "候选人", "技术职称ID", handFilled},
        {"TTabCandInfo", "TEOtherProfTitle", "研究员级高级工程师", "候选人", "技术职称其他", {}},
        {"TTabCandInfo", "LCBSubject1", disciplines.names[0], "候选人", "一级学科ID", disciplines.ids[0]},
        {"TTabCandInfo", "LCBSubject2", disciplines.names[1], "候选人", "二级学科ID", disciplines.ids[1]},
        {"TTabCandInfo", "LCBSubject3", disciplines.names[2], "候选人", "三级学科ID", disciplines.ids[2]},
        {"TTabCandInfo", "TESpeciality", "计算力学与结构安全", "候选人", "专业专长", {}},
        {"TTabCandInfo", "CCBEqzv", "2011,2015", "候选人", "玄苑提名历史", {}},
        {"TTabCandInfo", "CCBEylw", "", "候选人", "紫垣提名历史", {}},
        {"TTabPromise", "MemoEthics", "本人恪守科学道德。", "候选人", "学风道德", {}},
        {"TTabPromise", "MemoCivilPosts", "无", "候选人", "机关干部", {}},
        {"TTabPromise", "MemoArmyPosts", "曾任某部总工程师", "候选人", "军队干部", {}},
        {"TTabCompanySugg", "cxDBComboBox1", "3", "候选人补充信息", "单位附件册数", {}},
        {"TTabCompanySugg", "TESecrecy", "秘密", "候选人补充信息", "单位附件密级", {}},
        {"TTabCompanySugg", "MemoCompanySugg", "同意推荐。", "候选人补充信息", "单位审核意见", {}},
        {"TTabSugg2", "cxDBLookupComboBox2", "化学部", "候选人提名院士", "提名院士所在学部ID", "2"},
        {"TTabSugg2", "LCBAcad", chemist, "候选人提名院士", "提名院士ID", chemistId},
        {"TTabSugg2", "MemoAcadSugg", "该同志成就突出。", "候选人提名院士", "提名院士意见", {}},
    };
    // Everything is entered before a single save, so that save writes every tab's copies together.
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.editor);
        showEditorTab(editor, QString::fromLatin1(c.tab));
        enterValue(widget<QWidget>(c.editor), c.input);
    }
    save();
    EXPECT_TRUE(takeShownTexts().isEmpty());
    for (const EditorCase& c : cases) {
        // A null stored value means the column must hold exactly what was typed.
        const QString expected = c.stored.isNull() ? c.input : c.stored.toString();
        EXPECT_EQ(db::variantToText(stored(QString::fromUtf8(c.table), QString::fromUtf8(c.column))), expected)
            << c.editor;
    }
    // With 阿富汗 chosen as birth country, the birth province ID is saved null.
    EXPECT_TRUE(stored(QStringLiteral("候选人"), QStringLiteral("出生地省市ID")).isNull()) << "born abroad";
}

TEST_F(InfoTabsTest, DisciplineListsFollowTheDivisionAndTheLevelsAbove)
{
    open(fullDossier());
    showEditorTab(editor, QStringLiteral("TTabCandInfo"));
    const auto sql = [this](const QString& statement) { return text(statement); };
    const Disciplines maths = disciplinesOf(1, sql);
    const std::array levels{widget<QComboBox>("LCBSubject1"), widget<QComboBox>("LCBSubject2"),
                            widget<QComboBox>("LCBSubject3")};
    // Levels are entered top-down because each list is filled from the choice above it.
    for (int level = 0; level < 3; ++level)
        enterValue(levels[level], maths.names[level]);
    EXPECT_EQ(levels[1]->count(),
              text(QStringLiteral("SELECT count(*) FROM 字典学科 WHERE 父学科ID=%1").arg(maths.ids[0])).toInt());
    // Any second level other than the current one: item 1 when the current one is item 0,
    // otherwise item 0.
    const QString otherSecond = levels[1]->itemText(levels[1]->findText(maths.names[1]) == 0 ? 1 : 0);

    struct Step
    {
        const char* editor; // the header's division or a level
        QString choice;
        QString shown; // the three levels after the choice
    };
    // Choosing the same first level keeps both levels below it. A new second level clears the
    // third. A new division clears all three.
    const Step steps[] = {
        {"LCBSubject1", maths.names[0], maths.names[0] + "/" + maths.names[1] + "/" + maths.names[2]}, // the same again
        {"LCBSubject2", otherSecond, maths.names[0] + "/" + otherSecond + "/"},
        {"LCBPretendDep", QStringLiteral("化学部"), QStringLiteral("//")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.editor);
        enterValue(widget<QComboBox>(step.editor), step.choice);
        EXPECT_EQ(levels[0]->currentText() + "/" + levels[1]->currentText() + "/" + levels[2]->currentText(),
                  step.shown);
    }
    // The first-level list now holds only the new division's disciplines, and the second-level
    // list is empty.
    EXPECT_EQ(levels[0]->count(),
              text(QStringLiteral("SELECT count(*) FROM 字典学科 WHERE 级别=1 AND 学部ID=2")).toInt())
        << "only the new division's disciplines";
    EXPECT_EQ(levels[0]->findText(maths.names[0]), -1);
    EXPECT_EQ(levels[1]->count(), 0);
    // The cleared levels also reach the copy as nulls, not just the combos.
    db::TableCopy& candidate = copy("CDSCandidate");
    for (const char* column : {"一级学科ID", "二级学科ID", "三级学科ID"})
        EXPECT_TRUE(candidate.isNull(QString::fromUtf8(column))) << column;
}

TEST_F(InfoTabsTest, ProvinceAndDistrictOpenOnlyForTheHomeCountryFromTheStart)
{
    const qint64 candidate = fullDossier();
    const QString afghanistan = text(QStringLiteral("SELECT ID FROM 字典国家 WHERE 名称='阿富汗'"));
    // The birth country is set abroad before opening, so the loaded state already closes the birth
    // place fields.
    execute(QStringLiteral("UPDATE 候选人 SET 出生地国家ID=%1 WHERE ID=%2").arg(afghanistan).arg(candidate));
    open(candidate);
    showEditorTab(editor, QStringLiteral("TTabCandInfo"));
    auto* nativeProvince = widget<QComboBox>("LCBNativePlaceProvince");
    auto* nativeDistrict = widget<QComboBox>("CBNativePlaceArea");
    auto* bornProvince = widget<QComboBox>("LCBBornPlaceProvince");
    auto* bornDistrict = widget<QComboBox>("CBBornPlaceArea");

    struct Step
    {
        const char* action; // a country chosen for the native place, or "取消"
        bool nativeOpen, bornOpen;
        const char* nativeShown; // province/district
    };
    // Each step gives the enabled state of the native and birth fields and the native
    // province/district shown. A foreign native country closes and empties them, 中国 reopens them
    // empty, and 取消 brings back the loaded 浙江省/绍兴市.
    const Step steps[] = {
        {"", true, false, "浙江省/绍兴市"}, // as loaded: born abroad
        {"阿富汗", false, false, "/"},
        {"中国", true, false, "/"}, // back home: open again, empty
        {"取消", true, false, "浙江省/绍兴市"},
    };
    for (const Step& step : steps) {
        const QString action = QString::fromUtf8(step.action);
        SCOPED_TRACE(step.action);
        if (action == QStringLiteral("取消"))
            cancel();
        else if (!action.isEmpty())
            enterValue(widget<QComboBox>("LCBNativePlaceCountry"), action);
        EXPECT_EQ(nativeProvince->isEnabled(), step.nativeOpen);
        EXPECT_EQ(nativeDistrict->isEnabled(), step.nativeOpen);
        EXPECT_EQ(bornProvince->isEnabled(), step.bornOpen);
        EXPECT_EQ(bornDistrict->isEnabled(), step.bornOpen);
        EXPECT_EQ(nativeProvince->currentText() + "/" + nativeDistrict->currentText(),
                  QString::fromUtf8(step.nativeShown));
    }
}

TEST_F(InfoTabsTest, DistrictListsOfferTheProvincesDistrictsAndKeepWhatWasTyped)
{
    const qint64 candidate = fullDossier();
    // The native place has district text but no province.
    execute(QStringLiteral("UPDATE 候选人 SET 籍贯省市ID=NULL, 籍贯地区='某某县' WHERE ID=%1").arg(candidate));
    open(candidate);
    showEditorTab(editor, QStringLiteral("TTabCandInfo"));
    const auto items = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };

    auto* native = widget<QComboBox>("CBNativePlaceArea");
    // The district list is filled when the box gets the focus, hence the waits below.
    native->setFocus();
    QTRY_ASSERT_TRUE(native->count() > 0);
    // Without a province the list holds only the hand-filled entry, while the stored text stays
    // shown.
    EXPECT_EQ(items(native), QStringList{candidates::kHandFilled}) << "no province: only （手工填写）";
    EXPECT_EQ(native->currentText(), QStringLiteral("某某县"));

    auto* born = widget<QComboBox>("CBBornPlaceArea");
    born->setFocus();
    QTRY_ASSERT_TRUE(born->count() > 1);
    const QStringList districts = items(born);
    // The birth province's districts come first. The hand-filled entry is last and carries
    // kHandFilledTag as its data.
    EXPECT_EQ(districts.first(), QStringLiteral("南京市")) << "Jiangsu's districts in code order";
    EXPECT_EQ(districts.last(), candidates::kHandFilled);
    EXPECT_EQ(born->itemData(born->count() - 1).toInt(), candidates::kHandFilledTag);
    EXPECT_EQ(born->currentText(), QStringLiteral("苏州市吴中区")) << "free text kept";

    // "（手工填写）" is no district: the box keeps the stored text, selected for typing over it.
    QTest::keyClick(born, Qt::Key_Down, Qt::AltModifier);
    // Alt+Down opens the popup. End then Return picks the last entry, the hand-filled one.
    QTRY_ASSERT_TRUE(born->view()->isVisible());
    QTest::keyClick(born->view(), Qt::Key_End);
    QTest::keyClick(born->view(), Qt::Key_Return);
    // Picking it keeps the stored text, so the typing that follows replaces it.
    EXPECT_EQ(born->currentText(), QStringLiteral("苏州市吴中区"));
    typeText(born->lineEdit(), QStringLiteral("昆山市"));
    // Tab moves the focus away so the typed district is committed before save.
    QTest::keyClick(born->lineEdit(), Qt::Key_Tab);
    save();
    EXPECT_EQ(stored(QStringLiteral("候选人"), QStringLiteral("出生地地区")).toString(), QStringLiteral("昆山市"));
}

TEST_F(InfoTabsTest, TheOtherTitleShowsOnlyForTheHandFilledTitle)
{
    const qint64 candidate = fullDossier();
    const QString handFilled = text(QStringLiteral("SELECT ID FROM 字典职称 WHERE 名称='（手工填写）'"));
    execute(QStringLiteral("UPDATE 候选人 SET 技术职称ID=%1, 技术职称其他='首席专家' WHERE ID=%2")
                .arg(handFilled)
                .arg(candidate));
    open(candidate);
    showEditorTab(editor, QStringLiteral("TTabCandInfo"));
    auto* other = widget<QLineEdit>("TEOtherProfTitle");
    // Stored as hand-filled with 首席专家, so the other-title field is visible on load.
    EXPECT_TRUE(other->isVisible()) << "shown on load";
    enterValue(widget<QComboBox>("LCBProfTitle"), QStringLiteral("教授"));
    EXPECT_FALSE(other->isVisible());
    // Hiding the field does not clear its column: 首席专家 is saved as before.
    save();
    EXPECT_EQ(stored(QStringLiteral("候选人"), QStringLiteral("技术职称其他")).toString(), QStringLiteral("首席专家"))
        << "hidden text stays";
    enterValue(widget<QComboBox>("LCBProfTitle"), candidates::kHandFilled);
    EXPECT_TRUE(other->isVisible());
    // Cancel goes back to the saved 教授, which hides the field again.
    cancel();
    EXPECT_FALSE(other->isVisible()) << "after 取消 the stored title decides";
}

TEST_F(InfoTabsTest, YearChecksReadTheStoredYearsAndRefuseAnEleventh)
{
    const qint64 candidate = fullDossier();
    open(candidate);
    showEditorTab(editor, QStringLiteral("TTabCandInfo"));
    auto* checks = widget<widgets::CheckComboBox>("CCBEqzv");
    // The loaded 2013,2015 shows ticked.
    EXPECT_EQ(checks->displayText(), QStringLiteral("2013,2015"));
    const QStringList years = checks->items();
    // At least eleven years are needed to try an eleventh.
    ASSERT_GE(years.size(), 11);

    enterValue(checks, years.mid(0, 10).join(QLatin1Char(',')));
    // Ten four-digit years joined by nine commas make 10 × 4 + 9 = 49 characters.
    EXPECT_EQ(copy("CDSCandidate").text(QStringLiteral("玄苑提名历史")).size(), 49);
    EXPECT_TRUE(takeShownTexts().isEmpty());
    // The eleventh tick is refused with a box, and its item stays unticked.
    tickExactly(checks, years.mid(0, 11));
    EXPECT_EQ(takeShownTexts(), QStringList{"“玄圃学苑”最多只能选择10个年份，无法再选择这一年。"});
    EXPECT_FALSE(checks->isTicked(10));
    save();
    EXPECT_EQ(stored(QStringLiteral("候选人"), QStringLiteral("玄苑提名历史")).toString(),
              years.mid(0, 10).join(QLatin1Char(',')));

    // An empty stored text clears every tick (after another candidate's, say).
    execute(QStringLiteral("UPDATE 候选人 SET 玄苑提名历史=NULL WHERE ID=%1").arg(candidate));
    // After a refresh from a null column, every tick is cleared.
    copy("CDSCandidate").refresh();
    EXPECT_EQ(checks->ticks(), QVector<bool>(years.size(), false));
}

TEST_F(InfoTabsTest, APhotoChosenInTheFileDialogIsStoredAsABitmapAndABadFileChangesNothing)
{
    QTemporaryDir folder;
    // Writes the bytes to the folder and returns the full path for the dialog's script.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray jpeg = encodeJpeg(patternImage(1000, 1500));
    const QString photo = write(QStringLiteral("照片.JPG"), jpeg);
    // Half of a valid JPEG, then bytes that are no JPEG at all, and below a path that does not
    // exist: three ways to refuse.
    const QString truncated = write(QStringLiteral("截断.jpg"), jpeg.left(jpeg.size() / 2));
    const QString notPicture = write(QStringLiteral("说明.jpg"), QByteArrayLiteral("not a picture"));

    open(fullDossier());
    showEditorTab(editor, QStringLiteral("TTabCandInfo"));
    auto* frame = widget<candidates::PhotoFrame>("IPhoto");
    // The frame has a fixed 120 × 160 size, while the imported picture keeps its own.
    EXPECT_EQ(frame->size(), QSize(120, 160));
    app::FileDialog::setNextFileName(photo);
    QTest::mouseDClick(frame, Qt::LeftButton);
    EXPECT_EQ(app::FileDialog::requestedCaptions(), QStringList{"选择照片文件"});
    // The 1000 × 1500 source arrives as 320 × 480, the same 2:3 shape.
    EXPECT_EQ(frame->picture().size(), QSize(320, 480));
    save();
    // Reads the saved column back as a bitmap file and checks that it decodes to the same size.
    const std::optional<candidates::RgbImage> stored = candidates::readBitmapFile(
        this->stored(QStringLiteral("候选人补充信息"), QStringLiteral("照片")).toByteArray());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), QSize(320, 480));

    struct Refused
    {
        QString file;
        const char* message;
    };
    const Refused refused[] = {
        {truncated, "所选 JPEG 图片已损坏或不完整，无法读取，照片没有改变。"},
        {notPicture, "所选文件不是 JPEG 格式的图片，照片没有改变。"},
        {folder.filePath(QStringLiteral("不存在.jpg")), "无法读取所选文件，照片没有改变。"},
    };
    // Each refused file must leave these bytes unchanged.
    const QByteArray before = frame->bitmap();
    for (const Refused& r : refused) {
        app::FileDialog::setNextFileName(r.file);
        frame->setFocus();
        QTest::keyClick(frame, Qt::Key_Return); // Enter opens the dialog as a double-click does
        EXPECT_EQ(takeShownTexts(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(frame->bitmap(), before);
    }
    // A dialog that returns no file shows nothing. With every import refused, Save stays disabled.
    QTest::mouseDClick(frame, Qt::LeftButton); // cancelled: nothing queued
    EXPECT_TRUE(takeShownTexts().isEmpty());
    waitForIdleUpdate(main);
    EXPECT_FALSE(widget<QPushButton>("BtnSave")->isEnabled()) << "nothing changed";
}

TEST_F(InfoTabsTest, TheOpinionTabFollowsTheNominationChannel)
{
    struct Case
    {
        QVariant channel;
        const char* caption;
        bool recommendation, academicians;
        const char* groupCaption;
        const char* message;
    };
    // Each row gives the channel, the sixteenth tab's caption, which groups are visible, the group
    // title and any warning on open. A null channel warns once, with no yes/no; channel 3 shows
    // both groups without a warning.
    const Case cases[] = {
        {1, "院士意见", false, true, "推荐单位意见", ""},
        {2, "推荐意见", true, false, "学术团体推荐意见", ""},
        {5, "推荐意见", true, false, "部门（单位）推荐意见", ""},
        {QVariant(), "", true, true, "推荐单位意见", "请先设置提名渠道"},
        {3, "", true, true, "推荐单位意见", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(db::variantToText(c.channel).toStdString());
        // Each case starts from a new dossier made with channel 1 and then overwrites the channel
        // in the table.
        const qint64 candidate = fullDossier(1);
        globalData->connection().execute(QStringLiteral("UPDATE 候选人 SET 提名渠道ID=:c WHERE ID=:id"),
                                         {{QStringLiteral("c"), c.channel}, {QStringLiteral("id"), candidate}});
        open(candidate);
        const QVector<app::MessageBox::Shown> shown = takeShown();
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(shown.first().icon, app::MessageBox::Icon::Warning);
            EXPECT_FALSE(shown.first().yesNo);
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
        auto* sheets = widget<widgets::MultiRowTabWidget>("PCCand");
        // Index 15 is the sixteenth tab, the opinion tab.
        EXPECT_EQ(sheets->tabText(15), QString::fromUtf8(c.caption));
        auto* tab = showEditorTab(editor, QStringLiteral("TTabSugg2"));
        EXPECT_EQ(widget<QGroupBox>("GroupRecommendSugg")->isVisibleTo(tab), c.recommendation);
        EXPECT_EQ(widget<QGroupBox>("GroupAcadSugg")->isVisibleTo(tab), c.academicians);
        EXPECT_EQ(widget<QGroupBox>("GroupRecommendSugg")->title(), QString::fromUtf8(c.groupCaption));
    }
    // The society's memo, under its own caption, writes the recommending body's opinion.
    open(fullDossier(2));
    // Channel 2 shows its own label, and its memo writes 推荐单位意见.
    showEditorTab(editor, QStringLiteral("TTabSugg2"));
    EXPECT_EQ(widget<QLabel>("LblRecommendSugg")->text(),
              QStringLiteral("对被提名人成就、贡献和学风道德的评价，600字以内"));
    enterValue(widget<QPlainTextEdit>("MemoRecommendSugg"), QStringLiteral("学会同意推荐。"));
    save();
    EXPECT_EQ(stored(QStringLiteral("候选人补充信息"), QStringLiteral("推荐单位意见")).toString(),
              QStringLiteral("学会同意推荐。"));
}

TEST_F(InfoTabsTest, SixAcademiciansAtMostEachChosenWithinTheirDivision)
{
    open(fullDossier(1));
    auto* tab = showEditorTab(editor, QStringLiteral("TTabSugg2"));
    auto* append = child<QPushButton>(tab, "BtnAppend");
    auto* division = widget<QComboBox>("cxDBLookupComboBox2");
    auto* academician = widget<QComboBox>("LCBAcad");
    db::TableCopy& rows = copy("CDSAcadList");
    waitForIdleUpdate(main);
    // The full dossier already holds six academicians: after one is deleted and one added, the
    // count below is 6 again.
    EXPECT_FALSE(append->isEnabled()) << "a seventh cannot be added";
    const int all = academician->count();

    // Another division by hand empties the row's academician and offers only that division's.
    clickCell(child<QTableView>(tab, "DBGrid1"), 0);
    EXPECT_FALSE(academician->currentText().isEmpty());
    // Choosing a division by hand clears the row's academician and narrows the list to that
    // division.
    enterValue(division, QStringLiteral("化学部"));
    EXPECT_TRUE(rows.isNull(QStringLiteral("提名院士ID")));
    EXPECT_EQ(academician->currentIndex(), -1);
    EXPECT_EQ(academician->count(), text(QStringLiteral("SELECT count(*) FROM 院士 WHERE 学部ID=2")).toInt());
    // Delete on the division clears it, and the academician list goes back to every entry.
    division->setFocus();
    QTest::keyClick(division, Qt::Key_Delete);
    EXPECT_TRUE(rows.isNull(QStringLiteral("提名院士所在学部ID"))) << "Delete clears the division";
    EXPECT_EQ(academician->count(), all) << "no division: every academician";
    // Cancel undoes both changes before the delete-and-append steps.
    cancel();

    clickButton(tab, "BtnDelete");
    save();
    QTRY_ASSERT_TRUE(append->isEnabled());
    click(append);
    enterValue(division, QStringLiteral("化学部"));
    save();
    // A row with a division but no academician is refused on save.
    EXPECT_EQ(takeShownTexts(), QStringList{"请选择提名院士！"}) << "no academician chosen";
    enterValue(academician, academician->itemText(0));
    save();
    EXPECT_TRUE(takeShownTexts().isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM 候选人提名院士 WHERE 候选人ID=%1").arg(id)),
              QStringLiteral("6"));
    waitForIdleUpdate(main);
    // Back at six rows, Append closes again.
    EXPECT_FALSE(append->isEnabled());
}

TEST_F(InfoTabsTest, NoAttachmentsMeansNoSecrecy)
{
    const qint64 candidate = fullDossier();
    open(candidate);
    showEditorTab(editor, QStringLiteral("TTabCompanySugg"));
    auto* count = widget<QComboBox>("cxDBComboBox1");
    auto* secrecy = widget<QLineEdit>("TESecrecy");
    // The count box offers 101 entries.
    EXPECT_EQ(count->count(), 101);

    struct Step
    {
        const char* count; // chosen, or "Delete"
        bool secrecyShown;
        const char* secrecy;
    };
    // Zero attachments hides secrecy and sets it to 无. A count of 3 shows it and keeps 无. Clearing
    // the count with Delete leaves it shown and still 无.
    const Step steps[] = {
        {"0", false, "无"}, {"3", true, "无"}, {"Delete", true, "无"}, // no number: nothing to say about secrecy
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.count);
        if (QString::fromLatin1(step.count) == QStringLiteral("Delete")) {
            count->setFocus();
            QTest::keyClick(count, Qt::Key_Delete);
            EXPECT_TRUE(copy("CDSExtraInfo").isNull(QStringLiteral("单位附件册数")));
        } else {
            enterValue(count, QString::fromLatin1(step.count));
        }
        EXPECT_EQ(secrecy->isVisible(), step.secrecyShown);
        EXPECT_EQ(copy("CDSExtraInfo").text(QStringLiteral("单位附件密级")), QString::fromUtf8(step.secrecy));
    }
    enterValue(count, QStringLiteral("0"));
    save();
    EXPECT_EQ(stored(QStringLiteral("候选人补充信息"), QStringLiteral("单位附件密级")).toString(),
              QStringLiteral("无"));
    // A count of zero already stored hides the secrecy field as soon as the tab opens.
    execute(QStringLiteral("UPDATE 候选人补充信息 SET 单位附件册数='0' WHERE 候选人ID=%1").arg(candidate));
    open(candidate);
    showEditorTab(editor, QStringLiteral("TTabCompanySugg"));
    EXPECT_FALSE(widget<QLineEdit>("TESecrecy")->isVisible()) << "hidden from the start";
}

TEST_F(InfoTabsTest, LoadedTextsLongerThanTheLimitsAreShownWhole)
{
    const qint64 candidate = fullDossier();
    // 800 characters, more than the memo's 600-character limit.
    const QString opinion = DossierFixture::opinionText(800);
    globalData->connection().execute(QStringLiteral("UPDATE 候选人补充信息 SET 单位审核意见=:t WHERE 候选人ID=:id"),
                                     {{QStringLiteral("t"), opinion}, {QStringLiteral("id"), candidate}});
    open(candidate);
    showEditorTab(editor, QStringLiteral("TTabCompanySugg"));
    auto* memo = widget<QPlainTextEdit>("MemoCompanySugg");
    // A loaded text over the limit is shown in full, not cut.
    EXPECT_EQ(memo->toPlainText(), opinion);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    typeText(memo, QStringLiteral("再"));
    // At the end of an over-long text typing adds nothing, but Backspace still removes one
    // character.
    EXPECT_EQ(memo->toPlainText(), opinion) << "no longer";
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(memo->toPlainText(), opinion.chopped(1)) << "but shorter";
    replaceText(memo, QString(650, QChar(u'字')));
    // A 650-character replacement is cut to the 600 allowed.
    EXPECT_EQ(memo->toPlainText().size(), 600);
}

} // namespace
