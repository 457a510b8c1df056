#include "app/application.h"

#include "app/message_box.h"
#include "widgets/error_handler.h"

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

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    widgets::setErrorHandler(ReportCurrentException);
}

TApplication::~TApplication()
{
    widgets::setErrorHandler({});
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return NotifyGuarded(this, receiver, event);
}

bool TApplication::NotifyGuarded(QApplication* application, QObject* receiver, QEvent* event)
{
    try {
        return application->QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

} // namespace app
