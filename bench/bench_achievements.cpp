// The main-achievements document: the format pass over a full four-page document, and what the
// user waits for when LibreOffice counts pages (one count, and the whole check with the padding's
// binary search). The LibreOffice benchmarks are skipped where Writer is not installed.
#include "candidates/achievement_document.h"
#include "printing/docx_document.h"
#include "printing/libreoffice_setup.h"
#include "printing/lok_page_counter.h"
#include "printing/ooxml_package.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The template with four pages of headings and body text, as a user leaves it.
QByteArray fullDocument()
{
    printing::DocxDocument document = printing::DocxDocument::fromBytes(
        printing::packDirectory(QStringLiteral(QZ_SOURCE_DIR "/data/templates/提名书主要成就.docx")));
    pugi::xml_node body = document.body();
    const pugi::xml_node sectionProperties = body.child("w:sectPr");
    for (int i = 0; i < 70; ++i) {
        pugi::xml_node paragraph = body.insert_child_before("w:p", sectionProperties);
        pugi::xml_node run = paragraph.append_child("w:r");
        if (i % 10 == 0)
            run.append_child("w:rPr").append_child("w:b");
        run.append_child("w:t").text().set(i % 10 == 0 ? "（一）研究方向与主要贡献"
                                                       : "在该领域提出了新的理论方法并取得系统性成果，");
    }
    return document.toBytes();
}

void BM_AchievementFormatPass(benchmark::State& state)
{
    const QByteArray bytes = fullDocument();
    for (auto _ : state) {
        candidates::AchievementDocument document = candidates::AchievementDocument::fromDocx(bytes);
        document.normalise();
        benchmark::DoNotOptimize(document.characters());
        benchmark::DoNotOptimize(document.bytes());
    }
}
BENCHMARK(BM_AchievementFormatPass)->Unit(benchmark::kMillisecond);

struct LibreOffice
{
    printing::LibreOfficeSetup setup = printing::LibreOfficeSetup::find(QCoreApplication::applicationDirPath());
    QTemporaryDir folder;
    bool usable() const { return setup.headlessUnavailableReason().isEmpty(); }
};

void BM_LibreOfficePageCount(benchmark::State& state)
{
    LibreOffice office;
    if (!office.usable()) {
        state.SkipWithError("LibreOffice Writer is not installed");
        return;
    }
    printing::LokPageCounter counter(office.setup, office.folder.path());
    const QString path = office.folder.filePath(QStringLiteral("full.docx"));
    printing::saveBytesToFile(path, fullDocument());
    counter.countPages(path); // the helper's start is not a count
    for (auto _ : state)
        benchmark::DoNotOptimize(counter.countPages(path));
}
BENCHMARK(BM_LibreOfficePageCount)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LibreOfficeCheckAndPad(benchmark::State& state)
{
    LibreOffice office;
    if (!office.usable()) {
        state.SkipWithError("LibreOffice Writer is not installed");
        return;
    }
    printing::LokPageCounter counter(office.setup, office.folder.path());
    const QString path = office.folder.filePath(QStringLiteral("check.docx"));
    const QByteArray templateDocx
        = printing::packDirectory(QStringLiteral(QZ_SOURCE_DIR "/data/templates/提名书主要成就.docx"));
    printing::saveBytesToFile(path, templateDocx);
    counter.countPages(path); // the helper's start is not a check
    for (auto _ : state)
        benchmark::DoNotOptimize(candidates::CheckAchievementDocument(templateDocx, counter, path));
}
BENCHMARK(BM_LibreOfficeCheckAndPad)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
