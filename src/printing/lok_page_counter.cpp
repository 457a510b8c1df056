/*
 * Counts pages through a long-lived helper process that speaks one line per answer: it starts with
 * the office program folder and a profile URL, answers READY once, then answers each document path
 * written as a line with PAGES n or ERROR text. countPages starts the helper when none runs;
 * startHelper and readAnswer throw core::AppError on every failure, killing the helper first when
 * an answer does not come. stopHelper ends the helper by closing its input and removes its profile
 * folder along with the QTemporaryDir.
 */
#include "printing/lok_page_counter.h"

#include "core/app_error.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

namespace printing {

namespace {

// Every failure becomes an AppError with the same leading text and the detail after it.
[[noreturn]] void fail(const QString& detail)
{
    throw core::AppError(QStringLiteral("无法统计文档页数：%1").arg(detail));
}

} // namespace

LokPageCounter::LokPageCounter(LibreOfficeSetup setup, const QString& tempFolder, int timeoutMs)
    : m_setup(std::move(setup))
    , m_tempFolder(tempFolder)
    , m_timeoutMs(timeoutMs)
{
}

LokPageCounter::~LokPageCounter()
{
    stopHelper();
}

// Each start makes a new profile folder; assigning m_profile deletes the previous QTemporaryDir
// and its folder. Standard error is discarded and only standard output is read.
void LokPageCounter::startHelper()
{
    m_profile = std::make_unique<QTemporaryDir>(m_tempFolder + QStringLiteral("/qz-pages-XXXXXX"));
    if (!m_profile->isValid())
        fail(QStringLiteral("无法创建临时文件夹（%1）").arg(m_profile->errorString()));
    LibreOfficeSetup::prepareProfile(m_profile->path());
    m_helper = std::make_unique<QProcess>();
    m_helper->setProcessEnvironment(m_setup.environment());
    m_helper->setProcessChannelMode(QProcess::SeparateChannels);
    m_helper->setStandardErrorFile(QProcess::nullDevice());
    const QString profileUrl = LibreOfficeSetup::profileArgument(m_profile->path()).section(QLatin1Char('='), 1);
    m_helper->start(m_setup.pageCounter(), {m_setup.officeProgramFolder(), profileUrl});
    if (!m_helper->waitForStarted(m_timeoutMs))
        fail(QStringLiteral("页数统计程序“%1”无法启动").arg(QDir::toNativeSeparators(m_setup.pageCounter())));
    // Anything but READY fails; an ERROR line contributes only its text after the prefix.
    const QByteArray ready = readAnswer(QStringLiteral("启动"));
    if (ready != "READY")
        fail(QString::fromUtf8(ready.startsWith("ERROR ") ? ready.mid(6) : ready));
}

// One line of the helper's answers; kills the helper when it is not there in time.
QByteArray LokPageCounter::readAnswer(const QString& what)
{
    // One deadline covers the whole wait however many partial reads arrive, and each wait gets at
    // least 1 ms. When the helper exits or time runs out, one last canReadLine keeps a line that
    // arrived in the final read.
    const QDeadlineTimer deadline(m_timeoutMs);
    while (!m_helper->canReadLine()) {
        if (m_helper->state() != QProcess::Running || deadline.hasExpired()
            || !m_helper->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_helper->canReadLine())
                break;
            // Still running here means the deadline passed; otherwise the helper exited.
            const bool timedOut = m_helper->state() == QProcess::Running;
            stopHelper();
            fail(timedOut ? QStringLiteral("LibreOffice %1超时").arg(what)
                          : QStringLiteral("LibreOffice 在%1时意外退出").arg(what));
        }
    }
    return m_helper->readLine().trimmed();
}

int LokPageCounter::countPages(const QString& docxPath)
{
    if (!m_helper || m_helper->state() != QProcess::Running)
        startHelper();
    // One request, one answer line.
    m_helper->write(QDir::toNativeSeparators(docxPath).toUtf8() + '\n');
    const QByteArray answer = readAnswer(QStringLiteral("排版文档"));
    bool ok = false;
    // Example: PAGES 12 gives 12; a missing prefix, a non-number or a count below 1 fails with the
    // answer, or its ERROR text, as detail.
    const int pages = answer.startsWith("PAGES ") ? answer.mid(6).toInt(&ok) : 0;
    if (!ok || pages < 1)
        fail(QString::fromUtf8(answer.startsWith("ERROR ") ? answer.mid(6) : answer));
    return pages;
}

// The helper gets up to 5 s to end after its input closes, then is killed and waited for up to 5 s
// more; the profile folder is removed after the process object is gone.
void LokPageCounter::stopHelper()
{
    if (m_helper && m_helper->state() != QProcess::NotRunning) {
        m_helper->closeWriteChannel(); // the helper ends at the end of its input
        if (!m_helper->waitForFinished(5000)) {
            m_helper->kill();
            m_helper->waitForFinished(5000);
        }
    }
    m_helper.reset();
    m_profile.reset();
}

} // namespace printing
