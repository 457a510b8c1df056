#include "widgets/input_error.h"

#include <QtGlobal>

#include <utility>

namespace widgets {

namespace {

InputErrorReporter& reporter()
{
    // This function-local static starts empty, so reportInputError logs until
    // setInputErrorReporter installs a reporter, and std::exchange hands the old one back.
    static InputErrorReporter installed;
    return installed;
}

} // namespace

InputErrorReporter setInputErrorReporter(InputErrorReporter reporter)
{
    return std::exchange(widgets::reporter(), std::move(reporter));
}

void reportInputError(const QString& message)
{
    if (reporter())
        reporter()(message);
    else
        qWarning("%s", qUtf8Printable(message));
}

} // namespace widgets
