/*
 * Tests the shared page base and the application shell around it. One group covers the base:
 * caption-based button sizing, action pictures taken by index from the shared small image list,
 * the two shared image lists, and FillComboBox. The others cover the start-up instance lock, the
 * application's catch-all handler for exceptions thrown from event handlers, and the scripted
 * message box that every UI test relies on. The message box records each box shown and answers
 * questions from a queue.
 */
#include "shell_fixture.h"

#include "app/application.h"
#include "app/fonts.h"
#include "app/image_lists.h"
#include "core/app_error.h"
#include "core/instance_lock.h"
#include "db/db_error.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QPushButton>
#include <QSet>

#include <functional>
#include <stdexcept>

using namespace app;

namespace {

// A page with one button per case of the sizing rule and one action with a picture.
class ButtonsPage : public TBasePage
{
public:
    // Every button starts at the designed 200 x 50, so a test can tell whether the base resized
    // it.
    ButtonsPage(QWidget* owner, int tag)
        : TBasePage(owner, tag)
    {
        addButton("Plain", "保存", 0);
        addButton("Mnemonic", "打印(&P)", 0);
        addButton("Tagged", "保存", 1);
        addButton("Empty", "", 0);
        // The third argument is an index into the shared small images; -1 leaves the action
        // without a picture, as the picture test checks.
        CreateAction("ActionPicture", "取消", 1);
        CreateAction("ActionNoPicture", "关闭", -1);
    }

private:
    void addButton(const char* name, const QString& caption, int tag)
    {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->resize(kDesigned);
        // A nonzero tag keeps the designed size, as the Tagged case expects.
        SetTag(button, tag);
    }

public:
    static constexpr QSize kDesigned{200, 50};
};

TEST(PageBaseTest, ButtonsAreSizedToTheirCaptionUnlessTaggedOrEmpty)
{
    std::unique_ptr<TBasePage> page(PageClassOf<ButtonsPage>()->Create(nullptr));
    const QFontMetrics metrics(WindowFont());
    // The expected size is the caption's advance plus 40 wide and the font height plus 16 high; a
    // caption 30 px wide in a 17 px font gives 70 x 33.
    const QSize captionSize(metrics.horizontalAdvance("保存") + 40, metrics.height() + 16);

    struct Case
    {
        const char* button;
        QSize expected;
    };
    // The mnemonic ampersand is not measured, so "打印(&P)" is sized as "打印(P)". Tagged and
    // empty-caption buttons keep their designed size.
    const Case cases[] = {
        {"Plain", captionSize},
        {"Mnemonic", QSize(metrics.horizontalAdvance("打印(P)") + 40, metrics.height() + 16)},
        {"Tagged", ButtonsPage::kDesigned},
        {"Empty", ButtonsPage::kDesigned},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testing_support::child<QPushButton>(page.get(), c.button)->size(), c.expected) << c.button;
}

TEST(PageBaseTest, ActionsTakeTheirPicturesFromTheSharedSmallImages)
{
    std::unique_ptr<TBasePage> page(PageClassOf<ButtonsPage>()->Create(nullptr, 5));
    EXPECT_EQ(page->Tag(), 5);
    const QIcon icon = testing_support::child<QAction>(page.get(), "ActionPicture")->icon();
    ASSERT_FALSE(icon.isNull());
    // Icons can't be compared directly, so both are rendered at 16 x 16 and their images compared.
    EXPECT_EQ(icon.pixmap(16, 16).toImage(), SmallImages().icon(1).pixmap(16, 16).toImage());
    EXPECT_TRUE(testing_support::child<QAction>(page.get(), "ActionNoPicture")->icon().isNull());
}

TEST(PageBaseTest, SharedImageListsHoldDistinctPictures)
{
    struct Case
    {
        const TImageList& list;
        int count;
        QSize size;
    };
    // Each list must hold exactly this many pictures at this size.
    const Case cases[] = {{LargeImages(), 23, QSize(48, 48)}, {SmallImages(), 11, QSize(16, 16)}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.list.count(), c.count);
        QSet<QByteArray> pictures;
        for (int index = 0; index < c.count; ++index) {
            const QImage image = c.list.icon(index).pixmap(c.size).toImage();
            EXPECT_EQ(image.size(), c.size);
            // The raw pixel bytes are the set key; a set as large as the list means no two
            // pictures are identical.
            pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
        EXPECT_EQ(pictures.size(), c.count);
        // An index of -1 gives a null icon rather than a picture.
        EXPECT_TRUE(c.list.icon(-1).isNull());
    }
}

class FillComboBoxTest : public ShellTest
{
protected:
    // Reads back every entry's text and its data as an integer, in combo order.
    QList<std::pair<QString, int>> items() const
    {
        QList<std::pair<QString, int>> result;
        for (int index = 0; index < combo.count(); ++index)
            result.push_back({combo.itemText(index), combo.itemData(index).toInt()});
        return result;
    }
    QComboBox combo;
};

TEST_F(FillComboBoxTest, FollowsTheDefaultAndRowRules)
{
    using Items = QList<std::pair<QString, int>>;
    const QString noRows = "SELECT ID, 名称 as Name FROM 字典提名渠道 WHERE ID < 0";
    const QString channels = "SELECT ID, 名称 as Name FROM 字典提名渠道 ORDER BY 编码 DESC";
    struct Case
    {
        QString sql;
        QString defaultText;
        Items expected;
    };
    // A non-empty default text becomes a first entry with data 0, even when the query returns no
    // rows. Rows follow in query order (编码 DESC here), each carrying its ID as data.
    const Case cases[] = {
        {noRows, "", Items{}},
        {noRows, "（全部）", Items{{"（全部）", 0}}},
        {channels, "", Items{{"部门（单位）推荐", 5}, {"学术团体经苍岳联合会推荐", 2}, {"院士提名", 1}}},
        {channels, "无", Items{{"无", 0}, {"部门（单位）推荐", 5}, {"学术团体经苍岳联合会推荐", 2}, {"院士提名", 1}}},
    };
    for (const Case& c : cases) {
        // A stale entry is added before each call; every expectation leaves it out, so the fill
        // clears the combo first.
        combo.addItem("旧项目", 99); // always replaced
        TBasePage::FillComboBox(&combo, c.sql, c.defaultText);
        EXPECT_EQ(items(), c.expected) << c.sql.toStdString() << " / " << c.defaultText.toStdString();
    }
}

TEST_F(FillComboBoxTest, ErrorPropagatesAndKeepsWhatWasAdded)
{
    combo.addItem("旧项目", 99);
    // The query fails after the combo has been cleared and the default entry added. The DbError
    // reaches the caller, and the combo keeps just the default entry.
    EXPECT_THROW(TBasePage::FillComboBox(&combo, "SELECT ID, Name FROM 不存在的表", "（全部）"), db::DbError);
    EXPECT_EQ(items(), (QList<std::pair<QString, int>>{{"（全部）", 0}}));
    // The fill runs its own query, so the shared scratch query stays closed.
    EXPECT_FALSE(globalData->QueryTemp->isOpen()); // the shared scratch query was not used
}

// An object whose event handler fails with the error the test gives it.
class ThrowingObject : public QObject
{
public:
    std::function<void()> fail;
    int handled = 0;

protected:
    // Only QEvent::User events run the failure. The counter is bumped before fail() is called, so
    // events that throw are counted too.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        if (fail)
            fail();
        return true;
    }
};

TEST(StartUpTest, ASecondStartOnTheSameDatabaseSaysSoAndLeavesTheFileAlone)
{
    MessageBox::ScriptScope script;
    testing_support::WorkingDatabase database;
    QFile file(database.path());
    // The database file's bytes are read before locking, so the test can show later that the lock
    // leaves the file unchanged.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();

    core::InstanceLock running(database.path());
    // The first lock on this path succeeds silently.
    EXPECT_TRUE(TakeInstanceLock(running));
    EXPECT_TRUE(MessageBox::shown().isEmpty());

    core::InstanceLock second(database.path());
    // A second lock on the same path is refused and reported in exactly one error box with the
    // running-twice text.
    EXPECT_FALSE(TakeInstanceLock(second));
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(MessageBox::shown().front().icon, MessageBox::Icon::Error);
    EXPECT_EQ(MessageBox::shown().front().text, "系统已在运行中，请不要重复启动。");
    file.seek(0);
    EXPECT_EQ(file.readAll(), before);
}

TEST(GeneralErrorHandlerTest, ShowsTheErrorTextAndGoesOn)
{
    // The checks below depend on the program's application class catching exceptions thrown from
    // event handlers; a plain QApplication would not do it.
    ASSERT_NE(qobject_cast<TApplication*>(qApp), nullptr) << "the tests run under the program's application";
    struct Case
    {
        std::function<void()> fail;
        QString text;
    };
    const Case cases[] = {
        {[] { throw db::DbError("无法打开数据库: file is not a database"); }, "无法打开数据库: file is not a database"},
        {[] { throw core::AppError("无法创建文件夹"); }, "无法创建文件夹"},
        {[] { throw std::runtime_error("未找到页面: 某页"); }, "未找到页面: 某页"},
    };
    ThrowingObject receiver;
    // DbError, AppError and a plain std::runtime_error are all reported the same way: one error
    // box with the program caption and the exception's text, with no Yes/No buttons.
    for (const Case& c : cases) {
        receiver.fail = c.fail;
        QEvent event(QEvent::User);
        // sendEvent returns false because the handler threw before returning true, and the
        // application went on instead of terminating.
        EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
        const QVector<MessageBox::Shown> shown = testing_support::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.front().icon, MessageBox::Icon::Error);
        EXPECT_EQ(shown.front().caption, "玄圃学苑院士候选人提名系统");
        EXPECT_EQ(shown.front().text, c.text);
        EXPECT_FALSE(shown.front().yesNo);
    }

    receiver.fail = nullptr;
    QEvent next(QEvent::User);
    EXPECT_TRUE(QCoreApplication::sendEvent(&receiver, &next));
    // The count is four: three events whose handler threw, plus this one, which returned normally
    // and showed no box.
    EXPECT_EQ(receiver.handled, 4);
    EXPECT_TRUE(testing_support::takeShown().isEmpty());
}

TEST(MessageBoxScriptTest, AnswersQuestionsInOrderAndRecordsEveryBox)
{
    // While the scope lives, boxes are recorded instead of shown, and questions take their answers
    // from a queue.
    MessageBox::ScriptScope script;
    MessageBox::setNextAnswer(true);
    EXPECT_TRUE(MessageBox::warning("继续吗？"));
    // The single queued Yes was used by the warning, so this question gets the default No.
    EXPECT_FALSE(MessageBox::question("再继续吗？")); // nothing queued: No
    MessageBox::information("完成");
    ASSERT_EQ(MessageBox::shown().size(), 3);
    EXPECT_EQ(MessageBox::shown()[0].icon, MessageBox::Icon::Warning);
    EXPECT_TRUE(MessageBox::shown()[0].yesNo);
    EXPECT_EQ(MessageBox::shown()[1].icon, MessageBox::Icon::Question);
    EXPECT_EQ(MessageBox::shown()[2].icon, MessageBox::Icon::Information);
    EXPECT_FALSE(MessageBox::shown()[2].yesNo);
}

} // namespace
