/*
 * Builds the modal message window from an icon kind, a caption, a text and a yes/no flag. The icon
 * kind picks a style pixmap, and the text label's width is the widest line of the text, capped at
 * kCharsPerLine wide characters. Icon and text sit above a centred row of caption-only buttons.
 * Yes or OK accepts the dialog and No rejects it, and the fixed-size layout makes the window
 * exactly as large as its contents.
 */
#include "app/message_dialog.h"

#include "app/fonts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

// Information and None both fall through to the information pixmap, and any other value does too;
// the constructor never calls this for None because it adds no icon then.
QStyle::StandardPixmap stockIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Error:
        return QStyle::SP_MessageBoxCritical;
    case MessageBox::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageBox::Icon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MessageBox::Icon::Information:
    case MessageBox::Icon::None:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// The widest line of the text, but no wider than a line of kCharsPerLine Chinese characters.
int textWidth(const QFontMetrics& metrics, const QString& text)
{
    // The cap is the advance of kCharsPerLine copies of one Chinese character, e.g. 40 × 14 px =
    // 560 px when each is 14 px wide.
    const int limit = metrics.horizontalAdvance(QString(MessageDialog::kCharsPerLine, QChar(0x4E2D)));
    int widest = 0;
    // Each explicit line is measured on its own; an empty text gives one empty line, so the width
    // ends up 1.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Example: a widest line of 300 px gives 301, while a 700 px line against a 560 px cap gives
    // 560 and the label's word wrap breaks it at that width.
    return std::min(widest + 1, limit);
}

QPushButton* captionButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // Auto-default lets Enter press whichever of these buttons has the focus.
    button->setAutoDefault(true);
    const QFontMetrics metrics(button->font());
    // Example: a 30 px caption gives the 88 px floor, and a 60 px caption gives 100 px.
    button->setMinimumWidth(std::max(metrics.horizontalAdvance(caption) + 40, 88));
    return button;
}

} // namespace

MessageDialog::MessageDialog(MessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(caption);
    // Must come before the label is sized, because the width on the label below is measured with
    // this font.
    setFont(WindowFont());
    setModal(true);

    LabelMessage = new QLabel(text, this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    // Plain text, so markup characters in the message appear literally.
    LabelMessage->setTextFormat(Qt::PlainText);
    LabelMessage->setWordWrap(true);
    LabelMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelMessage->setFixedWidth(textWidth(QFontMetrics(font()), text));

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    if (icon != MessageBox::Icon::None) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("LabelIcon"));
        // The pixmap is drawn at the style's own message-box icon size.
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(style()->standardIcon(stockIcon(icon), nullptr, this).pixmap(size, size));
        // Top alignment keeps the icon beside the first line when the text wraps to several.
        body->addWidget(picture, 0, Qt::AlignTop);
    }
    body->addWidget(LabelMessage, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The stretches before and after the buttons centre the row.
    BtnYes = captionButton(yesNo ? QStringLiteral("是(&Y)") : QStringLiteral("确定"), this);
    BtnYes->setObjectName(yesNo ? QStringLiteral("BtnYes") : QStringLiteral("BtnOK"));
    connect(BtnYes, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(BtnYes);
    if (yesNo) {
        BtnNo = captionButton(QStringLiteral("否(&N)"), this);
        BtnNo->setObjectName(QStringLiteral("BtnNo"));
        connect(BtnNo, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(BtnNo);
    }
    buttons->addStretch();
    // Default plus focus makes Enter answer Yes (or OK) until the user tabs to No.
    BtnYes->setDefault(true);
    BtnYes->setFocus();

    auto* layout = new QVBoxLayout(this);
    // The fixed size constraint keeps the window at its layout's size hint, so it cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->setSpacing(16);
    layout->addLayout(body);
    layout->addLayout(buttons);
}

} // namespace app
