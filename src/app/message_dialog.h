#pragma once

#include "app/message_box.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

// The window of a message box: the message's icon beside its text, and buttons that carry their
// captions only (no stock pictures). A text of up to kCharsPerLine Chinese characters stays on one
// line; a longer one wraps at that width. Enter presses the focused button (Yes at first), Escape
// answers No or closes the notice.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCharsPerLine = 40;

    MessageDialog(MessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo,
                  QWidget* parent = nullptr);

    QLabel* LabelMessage = nullptr;
    QPushButton* BtnYes = nullptr; // "确定" for a notice
    QPushButton* BtnNo = nullptr; // null for a notice
};

} // namespace app
