/*
 * Hands the file to the desktop's associated program through a local file URL. When that fails it
 * throws an AppError that names the path in native form.
 */
#include "printing/ui/desktop_presenter.h"

#include "core/app_error.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace printing {

void DesktopPresenter::present(const QString& path)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(path))))
        throw core::AppError(
            QStringLiteral("无法打开文件“%1”，请在文件夹中直接打开它。").arg(QDir::toNativeSeparators(path)));
}

} // namespace printing
