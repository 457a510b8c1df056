/*
 * Runs LibreOffice headless to convert one file per call, and recognises stored documents by their
 * leading bytes. convert first checks that the program exists, that the input is a file and that
 * the output folder can be made. It then starts soffice in its own process group, with a throwaway
 * profile and TMPDIR inside one temporary folder, and waits up to the timeout. It returns the
 * result path only when the process exited normally with code zero and the expected file exists.
 * ConvertToDocx writes stored bytes to a temporary file named with the extension ExtensionOf gives
 * for the kind, converts it and reads the .docx back.
 */
#include "printing/document_converter.h"

#include "core/app_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace printing {

namespace {

// Starts the child as the leader of a new process group, so that a timeout can end LibreOffice
// together with every helper process it forked.
class GroupLeaderProcess : public QProcess
{
public:
    // setpgid(0, 0) runs in the child before exec and makes the child's process id its group id;
    // killGroup depends on that to reach every helper.
    GroupLeaderProcess()
    {
        setChildProcessModifier([] { ::setpgid(0, 0); });
    }
    // A negative pid sends SIGKILL to every process of the group led by the child; the wait of up
    // to five seconds then lets QProcess reap it. With no running process (id 0) nothing is
    // signalled.
    void killGroup()
    {
        const qint64 id = processId();
        if (id > 0)
            ::kill(static_cast<pid_t>(-id), SIGKILL);
        waitForFinished(5000);
    }
};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Passes the running program's folder to LibreOfficeSetup::find and keeps the default timeout of
// 120000 ms.
LibreOfficeConverter::LibreOfficeConverter()
    : LibreOfficeConverter(LibreOfficeSetup::find(QCoreApplication::applicationDirPath()))
{
}

LibreOfficeConverter::LibreOfficeConverter(LibreOfficeSetup setup, int timeoutMs)
    : m_setup(std::move(setup))
    , m_timeoutMs(timeoutMs)
{
}

// An empty path and a path that is not an executable file both count as unavailable, so convert
// can name the package to install instead of failing at start.
bool LibreOfficeConverter::available() const
{
    return !m_setup.soffice().isEmpty() && QFileInfo(m_setup.soffice()).isExecutable();
}

// Compared without case: "XLSX" and "xls" give the calc package; every other extension, an empty
// one included, gives the writer package.
QString LibreOfficeConverter::PackageFor(const QString& inputExtension)
{
    const QString extension = inputExtension.toLower();
    if (extension == QStringLiteral("xlsx") || extension == QStringLiteral("xls"))
        return QStringLiteral("libreoffice-calc");
    return QStringLiteral("libreoffice-writer");
}

QString LibreOfficeConverter::convert(const QString& input, const QString& format, const QString& outputFolder)
{
    const QFileInfo source(input);
    if (!available())
        throw core::AppError(QStringLiteral("无法转换文件“%1”：没有找到 LibreOffice，请安装软件包 %2。")
                                 .arg(source.fileName(), PackageFor(source.suffix())));
    if (!source.isFile())
        throw core::AppError(QStringLiteral("无法转换文件“%1”：文件不存在。").arg(native(input)));
    if (!QDir().mkpath(outputFolder))
        throw core::AppError(QStringLiteral("无法创建文件夹“%1”。").arg(native(outputFolder)));

    // One temporary folder holds both the profile and TMPDIR and is removed when convert returns
    // or throws, so no profile outlives a run.
    QTemporaryDir profile;
    if (!profile.isValid())
        throw core::AppError(QStringLiteral("无法创建临时文件夹：%1").arg(profile.errorString()));

    QProcessEnvironment environment = m_setup.environment();
    if (!QFileInfo::exists(m_setup.fontConfigFile()))
        environment.remove(QStringLiteral("FONTCONFIG_FILE")); // the system's configuration then
    environment.insert(QStringLiteral("TMPDIR"), profile.path());
    const QString profileFolder = profile.filePath(QStringLiteral("profile"));
    LibreOfficeSetup::prepareProfile(profileFolder);

    QStringList arguments{LibreOfficeSetup::profileArgument(profileFolder), QStringLiteral("--headless"),
                          QStringLiteral("--norestore"), QStringLiteral("--nologo")};
    const QString extension = source.suffix().toLower();
    // Only .doc and .rtf get a named import filter; every other input is left to LibreOffice's own
    // detection.
    if (extension == QLatin1String("doc"))
        arguments << QStringLiteral("--infilter=MS Word 97");
    else if (extension == QLatin1String("rtf"))
        arguments << QStringLiteral("--infilter=Rich Text Format");
    arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outputFolder
              << source.absoluteFilePath();

    GroupLeaderProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(profile.path());
    process.start(m_setup.soffice(), arguments);
    if (!process.waitForStarted(10000))
        throw core::AppError(QStringLiteral("无法启动 LibreOffice：%1").arg(process.errorString()));
    // On timeout the whole group is killed before the throw; the message gives whole seconds, so
    // 120000 ms reads as 120.
    if (!process.waitForFinished(m_timeoutMs)) {
        process.killGroup();
        throw core::AppError(QStringLiteral("转换文件“%1”超时（%2 秒），已停止 LibreOffice。")
                                 .arg(source.fileName())
                                 .arg(m_timeoutMs / 1000));
    }
    // The expected output is the complete base name plus the format, e.g. "a.b.doc" converted to
    // "docx" gives "a.b.docx" in outputFolder; a zero exit without that file still counts as a
    // failure.
    const QString output = QDir(outputFolder).filePath(source.completeBaseName() + QLatin1Char('.') + format);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo::exists(output)) {
        // Output and error channels are merged, so the log holds both; only its first 300
        // characters reach the message.
        const QString log = QString::fromLocal8Bit(process.readAll()).trimmed();
        throw core::AppError(QStringLiteral("LibreOffice 无法把文件“%1”转换为 %2 格式。%3")
                                 .arg(source.fileName(), format.toUpper(), log.left(300)));
    }
    return output;
}

// Checked in order: empty, then the first signature together with "word/" anywhere in the bytes,
// then the second signature, then the RTF header; anything else is Unknown.
StoredDocumentKind RecogniseDocument(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return StoredDocumentKind::Empty;
    if (bytes.startsWith("PK\x03\x04") && bytes.contains("word/"))
        return StoredDocumentKind::Docx;
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return StoredDocumentKind::LegacyWord;
    if (bytes.startsWith("{\\rtf"))
        return StoredDocumentKind::Rtf;
    return StoredDocumentKind::Unknown;
}

QString ExtensionOf(StoredDocumentKind kind)
{
    switch (kind) {
    case StoredDocumentKind::Docx:
        return QStringLiteral("docx");
    case StoredDocumentKind::LegacyWord:
        return QStringLiteral("doc");
    case StoredDocumentKind::Rtf:
        return QStringLiteral("rtf");
    case StoredDocumentKind::Empty:
    case StoredDocumentKind::Unknown:
        break;
    }
    return {};
}

QByteArray ConvertToDocx(DocumentConverter& converter, const QByteArray& bytes, StoredDocumentKind kind,
                         const QString& tempFolder)
{
    // The XXXXXX template makes a fresh folder under tempFolder, removed with all its files when
    // this function returns or throws.
    QTemporaryDir folder(QDir(tempFolder).filePath(QStringLiteral("qz-convert-XXXXXX")));
    if (!folder.isValid())
        throw core::AppError(QStringLiteral("无法创建临时文件夹：%1").arg(folder.errorString()));
    const QString source = folder.filePath(QStringLiteral("document.") + ExtensionOf(kind));
    QFile file(source);
    // A short write counts as a failure just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw core::AppError(QStringLiteral("无法写入临时文件“%1”：%2").arg(native(source), file.errorString()));
    file.close();
    // The result goes to a docx subfolder, so it never takes the source's own path, even when the
    // source already ends in .docx.
    QFile result(converter.convert(source, QStringLiteral("docx"), folder.filePath(QStringLiteral("docx"))));
    if (!result.open(QIODevice::ReadOnly))
        throw core::AppError(
            QStringLiteral("无法读取转换后的文件“%1”：%2").arg(native(result.fileName()), result.errorString()));
    return result.readAll();
}

} // namespace printing
