/*
 * Wraps the Qt static file dialogs so that tests can script them. One process-wide ScriptState
 * holds an active flag, a FIFO of queued answers and the captions asked for. While it is active,
 * each call records its caption and takes the next queued answer, and no dialog is shown.
 * startScript and stopScript both reset the whole state. This API takes the filter before the
 * folder, while Qt takes them in the opposite order.
 */
#include "app/file_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include <deque>

namespace app {

namespace {

struct ScriptState
{
    bool active = false;
    // Each entry answers one dialog call. An empty list stands for a cancelled dialog.
    std::deque<QStringList> names;
    QStringList captions;
};

ScriptState& script()
{
    static ScriptState state;
    return state;
}

QStringList nextScriptedNames(const QString& caption)
{
    ScriptState& state = script();
    // The caption is recorded even when no answer is queued, so unanswered calls still appear in
    // requestedCaptions.
    state.captions.push_back(caption);
    if (state.names.empty())
        return {};
    QStringList names = state.names.front();
    state.names.pop_front();
    return names;
}

QString nextScriptedName(const QString& caption)
{
    const QStringList names = nextScriptedNames(caption);
    // A single-file dialog takes only the first name of a queued list: {"a", "b"} gives "a", and
    // "b" is dropped with it.
    return names.isEmpty() ? QString() : names.front();
}

} // namespace

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& folder)
{
    if (script().active)
        return nextScriptedName(caption);
    // Qt takes the directory before the filter, the reverse of this function's parameters.
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList FileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& filter,
                                         const QString& folder)
{
    if (script().active)
        return nextScriptedNames(caption);
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& defaultName, Overwrite overwrite)
{
    if (script().active)
        return nextScriptedName(caption);
    // Replace turns off Qt's overwrite confirmation. Ask keeps Qt's default, which asks.
    const QFileDialog::Options options
        = overwrite == Overwrite::Replace ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
    return QFileDialog::getSaveFileName(parent, caption, defaultName, filter, nullptr, options);
}

void FileDialog::startScript()
{
    // Resetting first drops answers and captions left over from an earlier script.
    script() = ScriptState{};
    script().active = true;
}

void FileDialog::stopScript()
{
    // Also discards unused answers and recorded captions, so requestedCaptions is empty
    // afterwards.
    script() = ScriptState{};
}

void FileDialog::setNextFileName(const QString& fileName)
{
    // An empty name is queued as an empty list, which reads back as a cancelled dialog.
    script().names.push_back(fileName.isEmpty() ? QStringList() : QStringList{fileName});
}

void FileDialog::setNextFileNames(const QStringList& fileNames)
{
    script().names.push_back(fileNames);
}

const QStringList& FileDialog::requestedCaptions()
{
    // A reference into the shared state. Its contents are cleared by the next startScript or
    // stopScript.
    return script().captions;
}

} // namespace app
