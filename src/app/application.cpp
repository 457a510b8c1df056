/*
 * Sets up how the program reports errors, and two small startup helpers. The TApplication
 * constructor sends guarded-handler exceptions and input errors to error message boxes, and its
 * destructor clears both handlers. notify wraps every event delivery so that an escaping exception
 * is reported instead of ending the program. TakeInstanceLock refuses a second run on the same
 * database.
 */
#include "app/application.h"

#include "app/message_box.h"
#include "core/error.h"
#include "core/instance_lock.h"
#include "widgets/error_handler.h"
#include "widgets/input_error.h"

#include <exception>

namespace app {

QString ApplicationTitle()
{
    return QStringLiteral("玄圃学苑院士候选人提名系统");
}

QString CurrentExceptionText()
{
    return widgets::currentExceptionText();
}

void ReportCurrentException()
{
    MessageBox::error(CurrentExceptionText());
}

bool TakeInstanceLock(core::InstanceLock& lock)
{
    // Only HeldElsewhere stops the start. Every other status returns true.
    if (lock.tryLock() != core::InstanceLock::Status::HeldElsewhere)
        return true; // a database that cannot even be locked is reported when it is opened
    MessageBox::error(QStringLiteral("系统已在运行中，请不要重复启动。"));
    return false;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    widgets::setErrorHandler(ReportCurrentException);
    widgets::setInputErrorReporter([](const QString& message) { MessageBox::error(message); });
}

TApplication::~TApplication()
{
    // Reset in the reverse order of installation, so nothing reports through a message box once
    // the application object is going away.
    widgets::setInputErrorReporter({});
    widgets::setErrorHandler({});
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return NotifyGuarded(this, receiver, event);
}

bool TApplication::NotifyGuarded(QApplication* application, QObject* receiver, QEvent* event)
{
    try {
        // Calls the base class explicitly. A virtual call to notify would re-enter
        // TApplication::notify and recurse.
        return application->QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // false, as if no receiver had handled the event.
        return false;
    }
}

} // namespace app
