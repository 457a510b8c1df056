/*
 * Checks the splash window: its fixed size, frameless always-on-top look, picture and timers, and
 * how it hands over to the main window. A click on the picture, or the splash timer firing, hides
 * the splash and shows the main window. It also starts the close timer, which keeps running while
 * a main window is open and stops once the last one is closed and deleted.
 */
#include "shell_fixture.h"

#include "app/form_splash.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

using namespace app;
using testing_support::child;

namespace {

class FormSplashTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Each test gets a new splash that is already shown, so visibility checks start from a
        // visible window.
        splash = std::make_unique<TFormSplash>();
        splash->show();
    }
    void TearDown() override
    {
        // The splash is destroyed before the base teardown, while the shell fixture it was built
        // under still exists.
        splash.reset();
        ShellTest::TearDown();
    }

    QLabel* picture() const { return child<QLabel>(splash.get(), "Image1"); }
    QTimer* timer(const char* name) const { return child<QTimer>(splash.get(), name); }

    std::unique_ptr<TFormSplash> splash;
};

TEST_F(FormSplashTest, IsABorderlessPictureOnTop)
{
    EXPECT_EQ(splash->size(), QSize(573, 365));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash->windowTitle(), "玄圃学苑院士候选人提名系统");
    EXPECT_FALSE(picture()->pixmap().isNull());
    EXPECT_TRUE(timer("TimerSplash")->isActive());
    EXPECT_EQ(timer("TimerSplash")->interval(), 5000);
    EXPECT_FALSE(timer("TimerClose")->isActive());
}

TEST_F(FormSplashTest, ShowsTheMainWindowAndSweepsItAwayOnceClosed)
{
    setSetting("遴选部门类别ID", "1"); // no forced settings dialog
    // QPointer turns null when the window is deleted, which is how the test later sees it swept
    // away.
    QPointer<TFormMain> main = new TFormMain;
    QTest::mouseClick(picture(), Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(timer("TimerSplash")->isActive());
    QTimer* sweep = timer("TimerClose");
    EXPECT_TRUE(sweep->isActive());

    QSignalSpy sweeps(sweep, &QTimer::timeout);
    // QTRY keeps processing events until the close timer has fired at least once; the open main
    // window must survive that pass.
    QTRY_EXPECT_TRUE(sweeps.count() >= 1);
    EXPECT_FALSE(main.isNull()) << "the main window is open: the sweep leaves it";

    main->close();
    // Closing is expected to lead to the window's deletion on a later event-loop pass, so QTRY
    // polls until the pointer is null.
    QTRY_EXPECT_TRUE(main.isNull());
    EXPECT_TRUE(MainWindowList().isEmpty());
    EXPECT_FALSE(sweep->isActive());
}

TEST_F(FormSplashTest, DoubleClickOnAnInfoLabelShowsTheSplashAgain)
{
    setSetting("遴选部门类别ID", "1");
    auto* main = new TFormMain;
    QTimer* splashTimer = timer("TimerSplash");
    // Restarting with 1 ms makes the timer fire on the next event-loop pass, so the wait below
    // sees the main window without the five-second delay.
    splashTimer->start(1); // its five seconds, shortened
    QTRY_ASSERT_TRUE(main->isVisible());
    ASSERT_FALSE(splash->isVisible());
    QTest::mouseDClick(child<QLabel>(main, "LabelInfo2"), Qt::LeftButton);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splashTimer->isActive()); // it stays until clicked
}

} // namespace
