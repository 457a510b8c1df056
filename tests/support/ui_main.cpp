#include "app/application.h"
#include "app/message_box.h"
#include "support/test_home.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Rejects a modal dialog that nobody answers, so that a test that opens one unexpectedly fails
// instead of waiting for a click for ever.
class UnansweredDialogGuard
{
public:
    static constexpr int kPatienceMs = 2 * testing_support::kWaitMs;

    UnansweredDialogGuard()
    {
        m_poll.setInterval(100);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { check(); });
    }
    void start() { m_poll.start(); }
    void stop()
    {
        m_poll.stop();
        m_dialog.clear();
    }

private:
    void check()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != m_dialog) {
            m_dialog = dialog;
            m_since.setRemainingTime(kPatienceMs);
            return;
        }
        if (!dialog || !m_since.hasExpired())
            return;
        ADD_FAILURE() << "nobody answered the dialog '" << dialog->windowTitle().toStdString() << "'";
        dialog->reject();
    }

    QTimer m_poll;
    QPointer<QDialog> m_dialog;
    QDeadlineTimer m_since;
};

// Every test runs with scripted message boxes, so that no box waits for a click, and must take
// every error box it causes: an error that reached the general error handler unexpectedly fails
// the test in which it happened.
class PageTestRules : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        app::MessageBox::startScript();
        m_dialogGuard.start();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        m_dialogGuard.stop();
        for (const app::MessageBox::Shown& shown : app::MessageBox::shown()) {
            if (shown.icon == app::MessageBox::Icon::Error)
                ADD_FAILURE() << "unexpected error message: " << shown.text.toStdString();
        }
        app::MessageBox::stopScript();
    }

    UnansweredDialogGuard m_dialogGuard;
};

} // namespace

int main(int argc, char* argv[])
{
    testing_support::useTemporaryHome();
    QStandardPaths::setTestModeEnabled(true);
    // The program's own application object: every event passes its general error handler.
    app::TApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PageTestRules);
    return RUN_ALL_TESTS();
}
