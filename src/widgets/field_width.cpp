/*
 * Computes how wide an editor must be to show a given number of wide characters in its current
 * font, and lets the widget's style add the frame, the margins and, for a combo box, the drop-down
 * button. CharWidth is created by setMinimumChars or setFixedChars as a QObject child of the
 * editor, so it is deleted with it. It applies the width at once and again on every font change of
 * the editor.
 */
#include "widgets/field_width.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace widgets {

namespace {

// QLineEdit keeps this much space between its frame and its text on either side.
constexpr int kLineEditMargin = 2;

} // namespace

int widthForChars(const QWidget* editor, int chars)
{
    const QFontMetrics metrics(editor->font());
    // The text is chars copies of one fixed wide character, so with chars 0 its width is 0 and
    // only what the style adds remains.
    const QSize text(metrics.horizontalAdvance(QString(chars, QChar(0x4E2D))), metrics.height());
    if (const auto* combo = qobject_cast<const QComboBox*>(editor)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        // A frameless line edit reports a line width of 0, so the style adds no frame.
        option.lineWidth
            = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QMargins margins = edit->textMargins();
        const QSize inner(text.width() + 2 * kLineEditMargin + margins.left() + margins.right(), text.height());
        return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, edit).width();
    }
    // Any other widget gets the bare text width plus a fixed 8 pixels.
    return text.width() + 8;
}

namespace {

// Sizes its editor now and again whenever the editor's font changes (a page built before it is
// placed in the window takes the window's font only then).
class CharWidth : public QObject
{
public:
    CharWidth(QWidget* editor, int chars, bool fixed)
        : QObject(editor)
        , m_chars(chars)
        , m_fixed(fixed)
    {
        apply(editor);
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange && watched == parent())
            apply(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void apply(QWidget* editor) const
    {
        const int width = widthForChars(editor, m_chars);
        if (m_fixed)
            editor->setFixedWidth(width);
        else
            editor->setMinimumWidth(width);
    }

    int m_chars;
    bool m_fixed;
};

} // namespace

void setMinimumChars(QWidget* editor, int chars)
{
    new CharWidth(editor, chars, false);
}

void setFixedChars(QWidget* editor, int chars)
{
    new CharWidth(editor, chars, true);
}

} // namespace widgets
