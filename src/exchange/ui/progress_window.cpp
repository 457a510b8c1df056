/*
 * Wraps one QProgressDialog owned for the lifetime of the ProgressWindow; advance updates it and
 * reports whether the user has cancelled.
 */
#include "exchange/ui/progress_window.h"

#include "app/application.h"

#include <QProgressDialog>

namespace exchange {

ProgressWindow::ProgressWindow(QWidget* parent, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, 0, parent))
{
    m_dialog->setObjectName(QStringLiteral("ProgressWindow"));
    m_dialog->setWindowTitle(app::ApplicationTitle());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // The dialog appears only if the work lasts longer than 400 ms.
    m_dialog->setMinimumDuration(400);
    // With both off, reaching the maximum neither hides nor resets the dialog; it goes when its
    // owner is destroyed.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::advance(int done, int total)
{
    // The maximum is set only when it changes, so repeated calls with the same total leave the
    // range alone.
    if (m_dialog->maximum() != total)
        m_dialog->setMaximum(total);
    m_dialog->setValue(done);
    return !m_dialog->wasCanceled();
}

void ProgressWindow::setLabel(const QString& label)
{
    m_dialog->setLabelText(label);
}

} // namespace exchange
