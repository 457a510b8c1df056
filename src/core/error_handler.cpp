/*
 * Keeps the one process-wide error handler in a function-local static that setErrorHandler swaps.
 * Every route ends in handleCurrentException, which needs an exception being handled. The other
 * functions recreate that state by rethrowing, either at once or later in a queued call.
 */
#include "core/error_handler.h"

#include "core/error.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>

namespace core {

namespace {

void logCurrentException()
{
    qCritical().noquote() << "Unhandled error:" << currentExceptionText();
}

ErrorHandler& installedHandler()
{
    static ErrorHandler handler;
    return handler;
}

} // namespace

ErrorHandler setErrorHandler(ErrorHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

QString currentExceptionText()
{
    try {
        // Rethrowing the active exception lets the catch clauses sort it by type; with no active
        // exception, throw; calls std::terminate.
        throw;
    } catch (const core::Error& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

void handleCurrentException() noexcept
{
    try {
        if (const ErrorHandler& handler = installedHandler())
            handler();
        else
            logCurrentException();
    } catch (...) {
        // The handler failed itself: the log is all that is left.
        try {
            logCurrentException();
        } catch (...) {
        }
    }
}

void handleException(std::exception_ptr error) noexcept
{
    try {
        // The stored exception is rethrown so that it becomes the one being handled.
        std::rethrow_exception(std::move(error));
    } catch (...) {
        handleCurrentException();
    }
}

void handleCurrentExceptionLater(QObject* context) noexcept
{
    try {
        // The lambda owns the exception_ptr, which keeps the exception alive until the queued call
        // runs in the event loop of context's thread.
        QMetaObject::invokeMethod(
            context, [error = std::current_exception()] { handleException(error); }, Qt::QueuedConnection);
    } catch (...) {
        handleCurrentException();
    }
}

} // namespace core
