#pragma once

#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QObject;

namespace core {

// Qt leaves it undefined what happens when an exception leaves a slot or an event handler, so
// nothing our objects, widgets and pages run from Qt's signal and event frames may throw: every
// such slot, lambda and handler that can fail runs guarded, hands what it caught to the one error
// handler and ends there.
//
// The application sets its general error handler once at start-up; until then (in tests, say) the
// error's text is logged.

// Handles the exception being handled; called only inside a catch block.
using ErrorHandler = std::function<void()>;

// Installs the error handler (an empty one restores the logging default); returns the previous one.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Hands the exception being handled to the error handler. Call only inside a catch block.
void handleCurrentException() noexcept;
// Hands an exception to the error handler.
void handleException(std::exception_ptr error) noexcept;
// Hands the exception being handled to the error handler once the event loop is back in control:
// for code Qt runs while painting or measuring, where a message box must not open.
void handleCurrentExceptionLater(QObject* context) noexcept;

// The text of the exception being handled: the message of our own errors, what() otherwise.
QString currentExceptionText();

// Runs `action`; what it throws goes to the error handler. Returns whether it finished.
template<std::invocable F> bool runGuarded(F&& action) noexcept
{
    try {
        std::forward<F>(action)();
        return true;
    } catch (...) {
        handleCurrentException();
        return false;
    }
}

// A slot for connect() running `method` of `receiver` guarded. It takes as many of the signal's
// arguments as the method does:
//     connect(action, &QAction::triggered, this, widgets::guarded(this, &TPage::ActionSaveExecute));
template<class Receiver, class Method> struct GuardedMethod
{
    Receiver* receiver;
    Method method;

    template<class... Args>
    requires std::is_invocable_v<Method, Receiver*, Args...>
    void operator()(Args&&... args) const
    {
        runGuarded([&] { std::invoke(method, receiver, std::forward<Args>(args)...); });
    }
};

template<class Receiver, class Method> GuardedMethod<Receiver, Method> guarded(Receiver* receiver, Method method)
{
    return {receiver, method};
}

// A slot for connect() running the callable `slot` guarded.
template<class Slot> struct GuardedSlot
{
    Slot slot;

    template<class... Args>
    requires std::is_invocable_v<const Slot&, Args...>
    void operator()(Args&&... args) const
    {
        runGuarded([&] { std::invoke(slot, std::forward<Args>(args)...); });
    }
};

template<class Slot> GuardedSlot<Slot> guarded(Slot slot)
{
    return {std::move(slot)};
}

} // namespace core
