// Conversions through LibreOffice: stored legacy documents into .docx, prints into PDF.

#include "core/app_error.h"
#include "printing/document_converter.h"
#include "printing/docx_document.h"
#include "printing/ooxml_package.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

using namespace printing;

namespace {

// The open and write results are not checked; the path is returned either way.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Expands to a bare if statement that skips the current test when the converter reports no
// installation. It is used only in tests that need a real LibreOffice.
#define SKIP_WITHOUT_LIBREOFFICE(converter)                                                                            \
    if (!(converter).available())                                                                                      \
    GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-writer): conversion not tested"

} // namespace

// Classification goes by the bytes, not by a file name. The last two cases show that content it
// cannot place yields Unknown rather than an error.
TEST(DocumentConverter, StoredDocumentsAreRecognisedByTheirBytes)
{
    EXPECT_EQ(RecogniseDocument({}), StoredDocumentKind::Empty);
    EXPECT_EQ(RecogniseDocument(packDirectory(QStringLiteral(QZ_SOURCE_DIR "/data/templates/提名书主要成就.docx"))),
              StoredDocumentKind::Docx);
    EXPECT_EQ(RecogniseDocument(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1xx", 10)), StoredDocumentKind::LegacyWord);
    EXPECT_EQ(RecogniseDocument("{\\rtf1\\ansi x}"), StoredDocumentKind::Rtf);
    EXPECT_EQ(RecogniseDocument("PK\x03\x04 not a document"), StoredDocumentKind::Unknown);
    EXPECT_EQ(RecogniseDocument("hello"), StoredDocumentKind::Unknown);
}

// The script puts a long sleep in the background, writes its pid and waits for it. Killing only
// the script would leave the sleep running, so the test checks that this grandchild is gone after
// the timeout. The second constructor argument is the time limit.
TEST(DocumentConverter, ARunThatTakesTooLongIsEndedWithItsWholeProcessGroup)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
    // A stand-in for LibreOffice that leaves a child behind, as soffice does.
    const QString program
        = writeFile(dir, QStringLiteral("slow-office"),
                    QStringLiteral("#!/bin/sh\nsleep 60 &\necho $! > '%1'\nwait\n").arg(pidFile).toUtf8());
    // Without the owner execute bit the converter could not start the script.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString input = writeFile(dir, QStringLiteral("a.docx"), "x");

    LibreOfficeConverter converter(LibreOfficeSetup(program, {}, {}, {}), 500);
    try {
        // The script never produces output, so convert must fail with an AppError whose message
        // contains 超时.
        converter.convert(input, QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")));
        FAIL() << "no timeout";
    } catch (const core::AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("超时"))) << error.message().toStdString();
    }
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t child = static_cast<pid_t>(file.readAll().trimmed().toLongLong());
    ASSERT_GT(child, 0);
    // Gives the stop signal 0.2 s to take effect before /proc is read.
    usleep(200000);
    // Gone, or a zombie waiting for whoever adopted it.
    QFile status(QStringLiteral("/proc/%1/stat").arg(child));
    // The process counts as alive only if its /proc stat file still opens and its state field
    // (after the parenthesised command name) is not Z.
    const bool alive = status.open(QIODevice::ReadOnly) && !status.readAll().contains(") Z ");
    EXPECT_FALSE(alive) << "the child of the stopped run still lives";
}

TEST(DocumentConverter, AMissingProgramNamesThePackageToInstall)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("list.xlsx"), "x");
    // For a spreadsheet input with no program found, available() is false and the error names
    // libreoffice-calc.
    LibreOfficeConverter converter(LibreOfficeSetup(QStringLiteral("no-such-office-program"), {}, {}, {}), 1000);
    EXPECT_FALSE(converter.available());
    try {
        converter.convert(input, QStringLiteral("pdf"), dir.path());
        FAIL();
    } catch (const core::AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("libreoffice-calc"))) << error.message().toStdString();
    }
}

TEST(DocumentConverter, LibreOfficeConvertsRtfToDocxAndDocxToPdf)
{
    // find locates soffice and its program folder relative to the application directory. The
    // converter is then built from them, with the source tree's fonts.conf as the third argument
    // and no explicit time limit.
    LibreOfficeSetup setup = LibreOfficeSetup::find(QCoreApplication::applicationDirPath());
    LibreOfficeConverter converter(LibreOfficeSetup(setup.soffice(), setup.officeProgramFolder(),
                                                    QStringLiteral(QZ_SOURCE_DIR "/data/fontconfig/fonts.conf"), {}));
    SKIP_WITHOUT_LIBREOFFICE(converter);
    QTemporaryDir dir;
    const QString rtf
        = writeFile(dir, QStringLiteral("主要成就.rtf"),
                    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0 Legacy achievements text.\\par}");
    // RTF to docx: the text must survive into the docx's plain text. That docx is then converted
    // to PDF, and the result must start with the PDF header.
    const QString docx = converter.convert(rtf, QStringLiteral("docx"), dir.filePath(QStringLiteral("docx")));
    EXPECT_TRUE(DocxDocument::open(docx).plainText().contains(QStringLiteral("Legacy achievements text.")));

    const QString pdf = converter.convert(docx, QStringLiteral("pdf"), dir.filePath(QStringLiteral("pdf")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}
