#include "printing/legacy_conversion.h"

#include "core/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace printing {

namespace {

[[noreturn]] void fail(const QString& detail)
{
    throw core::AppError(QStringLiteral("无法转换已保存的“主要成就和贡献”文档：%1").arg(detail));
}

QByteArray convert(const LibreOfficeSetup& setup, const QString& tempFolder, int timeoutMs, const QByteArray& bytes,
                   const QString& extension)
{
    if (setup.soffice().isEmpty() || !QFileInfo(setup.soffice()).isExecutable())
        fail(QStringLiteral("未找到 LibreOffice，请安装软件包 libreoffice-writer 后再试。"));
    QTemporaryDir folder(tempFolder + QStringLiteral("/qz-convert-XXXXXX"));
    if (!folder.isValid())
        fail(QStringLiteral("无法创建临时文件夹（%1）").arg(folder.errorString()));
    const QString source = folder.filePath(QStringLiteral("document") + extension);
    QFile input(source);
    if (!input.open(QIODevice::WriteOnly) || input.write(bytes) != bytes.size())
        fail(input.errorString());
    input.close();
    const QString profile = folder.filePath(QStringLiteral("profile"));
    LibreOfficeSetup::prepareProfile(profile);
    const QString output = folder.filePath(QStringLiteral("out"));

    // The import filter named, so that damaged bytes are refused rather than read as plain text.
    const QString filter
        = extension == QLatin1String(".rtf") ? QStringLiteral("Rich Text Format") : QStringLiteral("MS Word 97");
    QProcess office;
    office.setProcessEnvironment(setup.environment());
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(setup.soffice(),
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  LibreOfficeSetup::profileArgument(profile), QStringLiteral("--infilter=") + filter,
                  QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML"), QStringLiteral("--outdir"),
                  output, source});
    if (!office.waitForStarted(timeoutMs))
        fail(QStringLiteral("LibreOffice 无法启动"));
    if (!office.waitForFinished(timeoutMs)) {
        office.kill();
        office.waitForFinished(5000);
        fail(QStringLiteral("LibreOffice 转换超时"));
    }
    QFile result(output + QStringLiteral("/document.docx"));
    if (!result.open(QIODevice::ReadOnly))
        fail(QStringLiteral("LibreOffice 未能读取该文档"));
    return result.readAll();
}

} // namespace

ToDocxConversion HeadlessLibreOfficeToDocx(LibreOfficeSetup setup, QString tempFolder, int timeoutMs)
{
    return [setup = std::move(setup), tempFolder = std::move(tempFolder), timeoutMs](const QByteArray& bytes,
                                                                                     const QString& extension) {
        return convert(setup, tempFolder, timeoutMs, bytes, extension);
    };
}

} // namespace printing
