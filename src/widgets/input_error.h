#pragma once

#include <QString>

#include <functional>

namespace widgets {

// A widget that refuses what the user typed ("您输入日期不正确") tells the user through the
// reporter the application installs (an error box); until one is installed (tests without the
// application, say) the text is logged.
using InputErrorReporter = std::function<void(const QString& message)>;

// Installs the reporter (an empty one restores the logging default); returns the previous one.
InputErrorReporter setInputErrorReporter(InputErrorReporter reporter);

void reportInputError(const QString& message);

} // namespace widgets
