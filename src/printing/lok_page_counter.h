#pragma once

#include "printing/libreoffice_setup.h"
#include "printing/page_counter.h"

#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace printing {

// Counts pages with the program's helper "qz_page_counter" (LibreOfficeKit): started on the first
// count and kept running for the next ones, with a profile of its own in the temporary folder.
// A helper that does not answer in time is killed; the next count starts a new one. Lives in the
// thread that counts.
class LokPageCounter : public PageCounter
{
public:
    LokPageCounter(LibreOfficeSetup setup, const QString& tempFolder, int timeoutMs = 60000);
    ~LokPageCounter() override;

    int countPages(const QString& docxPath) override;

private:
    void startHelper();
    QByteArray readAnswer(const QString& what);
    void stopHelper();

    LibreOfficeSetup m_setup;
    QString m_tempFolder;
    int m_timeoutMs;
    std::unique_ptr<QTemporaryDir> m_profile;
    std::unique_ptr<QProcess> m_helper;
};

} // namespace printing
