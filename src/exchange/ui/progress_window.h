#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace exchange {

// The progress of a long export or import: shown once the work has taken a moment, with a cancel
// button that the work looks at between its steps.
class ProgressWindow
{
public:
    ProgressWindow(QWidget* parent, const QString& label);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows `done` of `total`; false once the user has cancelled.
    bool advance(int done, int total);
    void setLabel(const QString& label);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace exchange
