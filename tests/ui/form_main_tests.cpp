/*
 * Checks the main window's page shell: the navigation bar built from the page registry, how pages
 * open, replace each other and close in tabs, how settings enable navigation items, and the
 * settings dialog forced at the first showing. The fixture registers four test pages outside every
 * navigation group; their static counters and flags are reset in SetUp so one test's pages cannot
 * affect the next. Only the current tab's page is parented to the content panel, and the others
 * lose their parent while inactive. Replaced and closed pages disappear only later, so tests wait
 * on LivePages or a QPointer with QTRY.
 */
#include "shell_fixture.h"

#include "app/nav_bar.h"
#include "core/app_error.h"
#include "data/ui/page_setup.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include <stdexcept>

using namespace app;
using testing_support::child;
using testing_support::clickButton;
using testing_support::clickTab;
using testing_support::clickTabCloseButton;
using testing_support::DialogAnswer;

namespace {

// A page that may or may not be closed, as the test decides.
class RefusingPage : public TBasePage
{
public:
    RefusingPage(QWidget* owner, int tag)
        : TBasePage(owner, tag)
    {
    }
    bool CloseQuery() override
    {
        // Each close query is counted and answered with the shared flag, which is static because
        // the shell, not the test, creates the page.
        ++asked;
        return mayClose;
    }
    static inline bool mayClose = false;
    static inline int asked = 0;
};

// Remembers the tag it saw while it was being constructed.
class TagProbePage : public TBasePage
{
public:
    TagProbePage(QWidget* owner, int tag)
        : TBasePage(owner, tag)
    {
        // Reading Tag() here checks that the base constructor already holds the tag passed in.
        tagInConstructor = Tag();
    }
    static inline int tagInConstructor = -99;
};

// Replaces itself from the click handler of its button, then goes on using itself.
class SelfReplacingPage : public TBasePage
{
public:
    SelfReplacingPage(QWidget* owner, int tag)
        : TBasePage(owner, tag)
    {
        auto* button = new QPushButton("替换", this);
        button->setObjectName("BtnReplace");
        // By the time NewPage returns this page has been swapped out; with tag 3 the test expects
        // 3, which is 3 plus false from isVisible on the hidden page.
        connect(button, &QPushButton::clicked, this, [this] {
            FormMain()->NewPage("候选人列表", 0, false);
            seenAfterReplacing = Tag() + isVisible(); // still a live object here
        });
    }
    static inline int seenAfterReplacing = -1;
};

class FailingPage : public TBasePage
{
public:
    FailingPage(QWidget* owner, int tag)
        : TBasePage(owner, tag)
    {
        // The throw lets tests check that a failed page build leaves the tabs as they were.
        throw std::runtime_error("页面无法建立");
    }
};

// Window titles are this text, " - " and the current page's caption.
const QString kTitle = QStringLiteral("玄圃学苑院士候选人提名系统");

class FormMainTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Outside every group, so the navigation bar is the program's own.
        RegisterPage("拒绝", "", "拒绝页", PageClassOf<RefusingPage>(), -1, {TPageUsage::puAny}, 0);
        // 探针 is registered with 7 as the last argument, the tag ShowPage later hands to its
        // constructor.
        RegisterPage("探针", "", "探针页", PageClassOf<TagProbePage>(), -1, {TPageUsage::puAny}, 7);
        RegisterPage("失败", "", "失败页", PageClassOf<FailingPage>(), -1, {TPageUsage::puAny}, 0);
        RegisterPage("自替换", "", "自替换页", PageClassOf<SelfReplacingPage>(), -1, {TPageUsage::puAny}, 0);
        RefusingPage::mayClose = false;
        RefusingPage::asked = 0;
        SelfReplacingPage::seenAfterReplacing = -1;
        setSetting("遴选部门类别ID", "1"); // showing the window forces no settings dialog
        main = new TFormMain;
        // The handler only counts, so a refused first-start dialog is observable without ending
        // the test run.
        main->SetTerminateHandler([this] { ++terminated; });
    }

    // Shows the window as after the splash; its first showing runs the settings check.
    void showMain()
    {
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    QTabBar* tabs() const { return child<QTabBar>(main, "TabControlMain"); }
    QWidget* panel() const { return child<QWidget>(main, "PanelContent"); }
    TNavBar* navBar() const { return child<TNavBar>(main, "dxNavBarMain"); }
    TNavBarItem* item(const QString& id) const { return child<TNavBarItem>(navBar(), id); }

    QStringList tabCaptions() const
    {
        QStringList captions;
        for (int index = 0; index < tabs()->count(); ++index)
            captions << tabs()->tabText(index);
        return captions;
    }

    TFormMain* main = nullptr;
    int terminated = 0;
};

TEST_F(FormMainTest, NavigationBarFollowsTheRegistrationTable)
{
    QStringList groups;
    QList<QStringList> itemsPerGroup;
    // Each group's Tag must lead back to a registry entry whose name is the group caption.
    for (TNavBarGroup* group : navBar()->Groups()) {
        groups << group->Caption();
        QStringList items;
        for (TNavBarItem* item : group->Items())
            items << item->text();
        itemsPerGroup << items;
        EXPECT_EQ(PageAt(group->Tag())->Name, group->Caption());
    }
    EXPECT_EQ(groups, QStringList({"候选人提名", "提名管理", "打印功能", "数据交互"}));
    EXPECT_EQ(itemsPerGroup[0], QStringList({"新增候选人", "候选人列表", "提名设置"})); // no editor item
    EXPECT_EQ(itemsPerGroup[1],
              QStringList({"学术团体列表", "苍岳联合会信息", "提名委员会", "委员会分组", "提名意见"}));
    EXPECT_EQ(itemsPerGroup[2], QStringList({"打印候选人名单", "打印提名书"}));
    EXPECT_EQ(itemsPerGroup[3], QStringList({"数据存盘", "数据读取", "数据校验"}));

    // Each item's Tag leads to an entry of the same name, and an item has an icon exactly when
    // that entry's IconIndex is not negative.
    for (TNavBarItem* navItem : navBar()->Items()) {
        const TPageInfo* info = PageAt(navItem->Tag());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Name, navItem->text());
        EXPECT_EQ(navItem->icon().isNull(), info->IconIndex < 0) << navItem->text().toStdString();
    }
}

TEST_F(FormMainTest, RegistryEntriesKeepTheirFields)
{
    const TPageInfo* editor = FindPage("编辑候选人");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Name, "候选人信息");
    EXPECT_EQ(editor->Tag, -1);
    EXPECT_EQ(PageHandle(editor), 7);
    EXPECT_TRUE(FindPage("系统设置")->ModalDialog);
    EXPECT_EQ(FindPage("系统功能")->Name, "数据交互");
    EXPECT_EQ(FindPage("学术团体列表")->Usage.toByte(), 12);
    EXPECT_EQ(FindPage("数据校验")->Usage.toByte(), 1);
    EXPECT_EQ(FindPage("数据校验")->IconIndex, FindPage("数据存盘")->IconIndex);
    EXPECT_EQ(FindPage("TOP")->Parent, "");
    EXPECT_EQ(FindPage("toP"), nullptr); // compared exactly

    // Registering an existing id again keeps the first entry, so TOP is still named 首页.
    RegisterPage("TOP", "", "第二个首页", nullptr, -1, {}, 0);
    EXPECT_EQ(FindPage("TOP")->Name, "首页");
}

TEST_F(FormMainTest, UserKindEnablesNavigationItems)
{
    struct Case
    {
        const char* channel;
        const char* namedUnit;
        bool managementEnabled;
    };
    // Only 提名管理 items change: they are enabled unless the channel is exactly "1" or the named-unit
    // setting is exactly "1", so "01" in either place counts as neither, as the last two cases
    // show.
    const Case cases[] = {
        {"1", "0", false}, {"1", "1", false}, {"5", "0", true},  {"5", "1", false},
        {"2", "0", true},  {"2", "1", false}, {"01", "0", true}, {"5", "01", true},
    };
    for (const Case& c : cases) {
        setSetting("遴选部门类别ID", c.channel);
        setSetting("是否提名单位", c.namedUnit);
        main->UpdateInterfaceForUserChange();
        for (TNavBarGroup* group : navBar()->Groups()) {
            EXPECT_TRUE(group->isEnabled());
            const bool management = group->Caption() == "提名管理";
            for (TNavBarItem* navItem : group->Items())
                EXPECT_EQ(navItem->isEnabled(), management ? c.managementEnabled : true)
                    << c.channel << "/" << c.namedUnit << " " << navItem->text().toStdString();
        }
    }
}

TEST_F(FormMainTest, StartsWithTheHomePageInOneTabWithoutCloseButton)
{
    EXPECT_EQ(tabCaptions(), QStringList({"首页"}));
    EXPECT_EQ(main->windowTitle(), kTitle + " - 首页");
    EXPECT_FALSE(tabs()->tabsClosable());
    // The window starts at 933 by 700, and the home page's parent is the content panel.
    EXPECT_EQ(main->size(), QSize(933, 700));
    ASSERT_NE(main->CurrentPage(), nullptr);
    EXPECT_EQ(main->CurrentPage()->parentWidget(), panel());
}

TEST_F(FormMainTest, ReplacingPagesKeepsTheCaptionRuleAndOnePagePerTab)
{
    showMain();
    // Each round opens the list, then the editor replaces it; one live page remains, so the list
    // is deleted, and after three rounds the editor's tag is 42 + 2 = 44.
    for (int round = 0; round < 3; ++round) {
        clickButton(navBar(), "候选人列表");
        EXPECT_EQ(main->windowTitle(), kTitle + " - 候选人列表");
        main->NewPage("编辑候选人", 42 + round, false); // as the list's "编辑" does
        EXPECT_EQ(main->windowTitle(), kTitle + " - 候选人信息");
        QTRY_EXPECT_EQ(TBasePage::LivePages().size(), 1);
    }
    EXPECT_EQ(tabCaptions(), QStringList({"候选人信息"}));
    TBasePage* editor = main->CurrentPage();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Tag(), 44);
    EXPECT_STREQ(editor->metaObject()->className(), "candidates::TPageCandEdit");

    // ShowPage with true opens a second tab, so the list opens there and the editor keeps the
    // first.
    main->ShowPage("TOP", true);
    clickButton(navBar(), "候选人列表");
    QTRY_EXPECT_EQ(TBasePage::LivePages().size(), 2);
    EXPECT_EQ(tabCaptions(), QStringList({"候选人信息", "候选人列表"}));
    EXPECT_EQ(main->windowTitle(), kTitle + " - 候选人列表");
}

TEST_F(FormMainTest, PageSeesItsTagWhileItIsBuilt)
{
    // The tag passed to NewPage reaches the constructor, whereas ShowPage uses the registry's tag.
    main->NewPage("探针", 42, false);
    EXPECT_EQ(TagProbePage::tagInConstructor, 42);
    main->ShowPage("探针", false);
    EXPECT_EQ(TagProbePage::tagInConstructor, 7); // the registry entry's tag
}

TEST_F(FormMainTest, RefusingPageStaysUnlessReplacedByNewPage)
{
    showMain();
    main->NewPage("拒绝", 0, false);
    QPointer<TBasePage> refusing = main->CurrentPage();

    // Navigating away asks the page once; its refusal keeps both the page and the title.
    clickButton(navBar(), "候选人列表");
    EXPECT_EQ(RefusingPage::asked, 1);
    EXPECT_EQ(main->CurrentPage(), refusing.data());
    EXPECT_EQ(main->windowTitle(), kTitle + " - 拒绝页");

    main->ShowPage("TOP", true); // a second tab, so tabs can be closed
    // Closing its tab asks a second time, and the refusal keeps both tabs.
    clickTab(tabs(), 0);
    clickTabCloseButton(tabs(), 0);
    EXPECT_EQ(tabCaptions(), QStringList({"拒绝页", "首页"}));
    EXPECT_EQ(main->CurrentPage(), refusing.data());

    main->NewPage("候选人列表", 0, false); // not asked
    EXPECT_EQ(RefusingPage::asked, 2);
    QTRY_EXPECT_TRUE(refusing.isNull());
}

TEST_F(FormMainTest, PageReplacedFromItsOwnHandlerLivesUntilTheHandlerEnds)
{
    showMain();
    main->NewPage("自替换", 3, false);
    QPointer<TBasePage> replacing = main->CurrentPage();
    clickButton(replacing.data(), "BtnReplace");
    // Still alive when the handler ends, the page is already out of the panel, and it is deleted
    // later.
    EXPECT_EQ(SelfReplacingPage::seenAfterReplacing, 3);
    ASSERT_FALSE(replacing.isNull());
    EXPECT_EQ(replacing->parentWidget(), nullptr); // already out of the panel
    EXPECT_EQ(main->windowTitle(), kTitle + " - 候选人列表");
    QTRY_EXPECT_TRUE(replacing.isNull());
}

TEST_F(FormMainTest, ClosingTabsReleasesPagesAndHidesCloseButtons)
{
    showMain();
    main->ShowPage("TOP", true);
    // With two tabs, closing is enabled; closing tab 1 deletes the list later and leaves one tab
    // without close buttons, with the home page back in the panel.
    EXPECT_TRUE(tabs()->tabsClosable());
    clickButton(navBar(), "候选人列表");
    QPointer<TBasePage> list = main->CurrentPage();

    clickTabCloseButton(tabs(), 1);
    QTRY_EXPECT_TRUE(list.isNull());
    EXPECT_EQ(tabCaptions(), QStringList({"首页"}));
    EXPECT_FALSE(tabs()->tabsClosable());
    EXPECT_EQ(main->windowTitle(), kTitle + " - 首页");
    EXPECT_EQ(main->CurrentPage()->parentWidget(), panel());
}

TEST_F(FormMainTest, SwitchingTabsMovesPagesInAndOutOfTheContentPanel)
{
    showMain();
    TBasePage* home = main->CurrentPage();
    main->ShowPage("TOP", true);
    clickButton(navBar(), "候选人列表");
    TBasePage* list = main->CurrentPage();

    // Switching to the first tab reparents the home page into the panel and unparents the list.
    clickTab(tabs(), 0);
    EXPECT_EQ(home->parentWidget(), panel());
    EXPECT_EQ(list->parentWidget(), nullptr);
    EXPECT_EQ(main->windowTitle(), kTitle + " - 首页");
}

TEST_F(FormMainTest, FailuresLeaveTheTabsAsTheyWere)
{
    TBasePage* home = main->CurrentPage();
    // An unknown id throws AppError naming the id; a constructor exception propagates from both
    // ShowPage and NewPage, and neither leaves a tab or a live page behind.
    try {
        main->NewPage("不存在", 1, false);
        FAIL() << "expected an error";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), "未找到页面: 不存在");
    }
    EXPECT_THROW(main->ShowPage("失败", false), std::runtime_error);
    EXPECT_THROW(main->NewPage("失败", 0, true), std::runtime_error);
    QTRY_EXPECT_EQ(TBasePage::LivePages().size(), 1);
    EXPECT_EQ(tabCaptions(), QStringList({"首页"}));
    EXPECT_EQ(main->CurrentPage(), home);
}

TEST_F(FormMainTest, ClosingTheWindowAsksEveryTab)
{
    // Channel 5 keeps the first showing from forcing the settings dialog, so the close attempts
    // below meet no dialog.
    setSetting("遴选部门类别ID", "5");
    main->NewPage("拒绝", 0, false);
    main->ShowPage("TOP", true);
    showMain();

    // Closing asks every tab, including the refusing page that is not current, and a single
    // refusal keeps the window open.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(RefusingPage::asked, 1);

    RefusingPage::mayClose = true;
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->isVisible());
}

TEST_F(FormMainTest, SetupItemOpensAModalDialogAndKeepsTheTab)
{
    showMain();
    QString caption;
    bool hasSetupPage = false;
    // The answer runs when the modal dialog appears, records its title and page, and cancels it.
    DialogAnswer cancel([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        hasSetupPage = dialog->findChild<data::TPageSetup*>() != nullptr;
        clickButton(dialog, "BtnCancel");
    });
    clickButton(navBar(), "系统设置");
    EXPECT_TRUE(cancel.answered());
    EXPECT_EQ(caption, "提名设置");
    EXPECT_TRUE(hasSetupPage);
    EXPECT_EQ(tabCaptions(), QStringList({"首页"}));
    QTRY_EXPECT_EQ(TBasePage::LivePages().size(), 1); // the dialog's page is gone
}

TEST_F(FormMainTest, FirstStartForcesTheSettingsDialog)
{
    struct Case
    {
        const char* stored;
        const char* namedUnit;
        bool save;
        int terminations;
        const char* channelAfter;
    };
    // Stored values that cannot be read count as unset: the dialog opens and must be answered.
    const Case cases[] = {{"0", "0", false, 1, "0"}, {"0", "0", true, 0, "1"}, {"abc", "0", true, 0, "1"},
                          {"3", "0", true, 0, "1"},  {"", "是", false, 1, ""}, {"", "", true, 0, "1"}};
    delete main; // each case shows a main window of its own for the first time
    main = nullptr;
    for (const Case& c : cases) {
        setSetting("遴选部门类别ID", c.stored);
        setSetting("是否提名单位", c.namedUnit);
        terminated = 0;
        auto* window = new TFormMain;
        window->SetTerminateHandler([this] { ++terminated; });
        // A fresh answer per case ensures each window's dialog is handled once.
        DialogAnswer answer([&](QDialog* dialog) { clickButton(dialog, c.save ? "BtnSave" : "BtnCancel"); });
        window->show();
        QTRY_EXPECT_TRUE(answer.answered()) << c.stored;
        EXPECT_EQ(terminated, c.terminations) << c.stored;
        // Cancelling terminates once and leaves the stored value; saving stores "1", whatever was
        // stored, even when it was empty or "abc".
        EXPECT_EQ(setting("遴选部门类别ID"), c.channelAfter);
        if (c.save) {
            // A saved channel of "1" disables the 提名管理 items, matching the user-kind table.
            EXPECT_FALSE(child<TNavBarItem>(window, "提名委员会")->isEnabled());
        }
        delete window;
    }
}

TEST_F(FormMainTest, ShowingWithAChannelOnlyEnablesItems)
{
    setSetting("遴选部门类别ID", "5");
    setSetting("是否提名单位", "1");
    // Any dialog would be rejected and counted as answered, which the test then expects not to
    // happen.
    DialogAnswer unexpected([](QDialog* dialog) { dialog->reject(); });
    showMain();
    // With channel 5 and named unit 1, showing applies the settings and disables 提名管理 items
    // without terminating.
    QTRY_EXPECT_FALSE(item("提名意见")->isEnabled());
    EXPECT_FALSE(unexpected.answered()) << "no settings dialog";
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(item("数据校验")->isEnabled());
}

} // namespace
