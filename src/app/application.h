#pragma once

#include <QApplication>
#include <QString>

namespace core {
class InstanceLock;
}

namespace app {

// The caption of the splash window and of every message box, and the prefix of the main
// window's caption.
QString ApplicationTitle();

// Shows the text of the exception being handled in an error message box. Call only from inside
// a catch block.
void ReportCurrentException();

// The text of the exception being handled: the message of our own errors, what() otherwise.
QString CurrentExceptionText();

// Takes the lock of the working database for this run. When another program already works on it,
// says so and returns false: the program then ends without opening the database.
bool TakeInstanceLock(core::InstanceLock& lock);

// The program's application object. It makes ReportCurrentException the error handler of every
// guarded slot and event handler (widgets/error_handler.h), and delivers every event through it as
// the last resort: an exception that still escapes an event handler is shown in an error message
// box and the operation it came from ends there; the program keeps running.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Delivers `event` to `receiver` through `application`'s own notify, catching what escapes.
    // Returns false when an exception was reported.
    static bool NotifyGuarded(QApplication* application, QObject* receiver, QEvent* event);
};

} // namespace app
