#pragma once

class QWidget;

namespace widgets {

// The field a keyboard user starts in: the first widget inside `container`, in Tab order, that
// takes the focus with Tab and is shown and enabled, unless the container's focus proxy is such a
// widget; null when there is none.
QWidget* firstField(const QWidget* container);

// Gives the focus to the first field of `container`; false when it has none.
bool focusFirstField(const QWidget* container);

} // namespace widgets
