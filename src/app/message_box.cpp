/*
 * Sends every message box through show. show uses the application title unless a caption is given.
 * Unscripted, it runs a modal MessageDialog parented to the active window. Scripted, it records
 * the box and answers questions from a FIFO queue. The public helpers differ only in the icon they
 * pass and in whether they ask Yes or No.
 */
#include "app/message_box.h"

#include "app/application.h"
#include "app/message_dialog.h"

#include <QApplication>

#include <deque>

namespace app {

namespace {

struct ScriptState
{
    bool active = false;
    std::deque<bool> answers;
    QVector<MessageBox::Shown> shown;
};

ScriptState& script()
{
    static ScriptState state;
    return state;
}

bool showDialog(MessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo)
{
    MessageDialog dialog(icon, caption, text, yesNo, QApplication::activeWindow());
    // A notice returns false even when accepted. Only an accepted question counts as Yes.
    return dialog.exec() == QDialog::Accepted && yesNo;
}

} // namespace

void MessageBox::error(const QString& text)
{
    show(Icon::Error, text, false);
}

void MessageBox::error(const QString& text, const QString& caption)
{
    show(Icon::Error, text, false, caption);
}

void MessageBox::information(const QString& text)
{
    show(Icon::Information, text, false);
}

void MessageBox::notice(const QString& text)
{
    show(Icon::None, text, false);
}

void MessageBox::warningNotice(const QString& text)
{
    show(Icon::Warning, text, false);
}

bool MessageBox::warning(const QString& text)
{
    return show(Icon::Warning, text, true);
}

bool MessageBox::question(const QString& text)
{
    return show(Icon::Question, text, true);
}

bool MessageBox::show(Icon icon, const QString& text, bool yesNo, const QString& caption)
{
    const QString title = caption.isEmpty() ? ApplicationTitle() : caption;
    ScriptState& state = script();
    if (!state.active)
        return showDialog(icon, title, text, yesNo);
    // Every box is recorded, notices included.
    state.shown.push_back({icon, title, text, yesNo});
    // Notices never take a queued answer, so queued answers are matched to questions only, in
    // order.
    if (!yesNo || state.answers.empty())
        return false;
    const bool answer = state.answers.front();
    state.answers.pop_front();
    return answer;
}

void MessageBox::startScript()
{
    // Starting resets the state, so answers and records from an earlier script do not carry over.
    script() = ScriptState{};
    script().active = true;
}

void MessageBox::stopScript()
{
    script() = ScriptState{};
}

bool MessageBox::scripted()
{
    return script().active;
}

void MessageBox::setNextAnswer(bool yes)
{
    script().answers.push_back(yes);
}

const QVector<MessageBox::Shown>& MessageBox::shown()
{
    return script().shown;
}

void MessageBox::clearShown()
{
    // Clears only the record. Queued answers and the active flag stay as they are.
    script().shown.clear();
}

} // namespace app
