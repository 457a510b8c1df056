#pragma once

class QWidget;

namespace widgets {

// The width an editor needs to show `chars` Chinese characters in its own font, its frame and
// drop-down button included.
int widthForChars(const QWidget* editor, int chars);

// Keeps the editor at least that wide (a name box shows a whole name), also when its font changes.
void setMinimumChars(QWidget* editor, int chars);
// Keeps the editor exactly that wide, whatever the width of its row (a sex box), also when its
// font changes.
void setFixedChars(QWidget* editor, int chars);

} // namespace widgets
