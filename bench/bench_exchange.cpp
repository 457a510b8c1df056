// Exchange of dossiers: exporting a thousand full dossiers into one file, importing that file,
// importing two hundred small files one after another, opening one file, and checking a thousand
// dossiers for completeness.
#include "data/global_data.h"
#include "db/connection.h"
#include "exchange/completeness_check.h"
#include "exchange/exchange_exporter.h"
#include "exchange/exchange_file.h"
#include "exchange/exchange_importer.h"
#include "support/full_dossier.h"
#include "support/test_support.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

// Times moving dossiers from a recommending unit to a selecting body: export of 1,000 full
// dossiers to one file, import of that file, import of 200 files of five each, opening one file,
// and the completeness check over all 1,000. ExchangeSource is a function-local static, so its
// database, files and ids are built on first use and shared by every benchmark. Each import
// iteration creates a new Receiver with timing paused, so it imports into an empty database.
// kPerSmallFile is 1000 / 200 = 5. If kDossiers were not a multiple of kSmallFiles, the last
// dossiers would fall outside every small file.
constexpr int kDossiers = 1000;
constexpr int kSmallFiles = 200;
constexpr int kPerSmallFile = kDossiers / kSmallFiles;

// Both sides are given the same category and department values; only the third setting differs, 1
// for the source and 0 for the receiver.
void configure(data::TGlobalData& data, const QString& department, const QString& namedUnit)
{
    data.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("5"));
    data.SetSetting(QStringLiteral("遴选部门ID"), department);
    data.SetSetting(QStringLiteral("是否提名单位"), namedUnit);
}

// A recommending unit with a thousand full dossiers, the file of all of them and two hundred files of
// five each; made once for all benchmarks of this file.
struct ExchangeSource
{
    testing_support::WorkingDatabase database;
    data::TGlobalData data{database.path(), nullptr};
    QTemporaryDir files;
    QList<qint64> ids;
    QString wholeFile;
    QStringList smallFiles;

    ExchangeSource()
    {
        configure(data, QStringLiteral("12"), QStringLiteral("1"));
        testing_support::DossierFixture fixture(data.connection());
        // Every dossier is added with the same second argument, 5, and a distinct numbered name.
        for (int i = 0; i < kDossiers; ++i)
            ids << fixture.addFullDossier(QStringLiteral("候选人%1").arg(i), 5);
        wholeFile = files.filePath(QStringLiteral("all.mdb"));
        write(ids, wholeFile);
        // Small file f gets the next slice of kPerSmallFile ids, so file 3 gets the ids at indices
        // 15 to 19.
        for (int f = 0; f < kSmallFiles; ++f) {
            smallFiles << files.filePath(QStringLiteral("part%1.mdb").arg(f));
            write(ids.mid(f * kPerSmallFile, kPerSmallFile), smallFiles.back());
        }
    }

    // Throws std::runtime_error with the exporter's error text, which ends the constructor.
    void write(const QList<qint64>& chosen, const QString& path)
    {
        const exchange::ExportOutcome outcome
            = exchange::ExchangeExporter(data.context()).exportCandidates(chosen, path);
        if (!outcome.succeeded())
            throw std::runtime_error(outcome.errorText.toStdString());
    }

    static ExchangeSource& instance()
    {
        static ExchangeSource source;
        return source;
    }
};

// A fresh selecting body above the unit. The unit's files carry no selecting body data, so no
// question about it is asked.
struct Receiver
{
    testing_support::WorkingDatabase database;
    // Initialised after database, whose path it opens.
    std::unique_ptr<data::TGlobalData> data = std::make_unique<data::TGlobalData>(database.path(), nullptr);

    Receiver() { configure(*data, QStringLiteral("12"), QStringLiteral("0")); }

    // Both questions are answered without asking anyone: selecting body data is never imported,
    // and an existing candidate is always replaced.
    exchange::ExchangeImporter importer() const
    {
        exchange::ImportQuestions questions;
        questions.importSelectingBody = [] { return false; };
        questions.replaceCandidate = [](const QString&, const QString&) { return true; };
        return exchange::ExchangeImporter(data->context(), questions);
    }
};

void BM_ExportThousandFullDossiers(benchmark::State& state)
{
    ExchangeSource& source = ExchangeSource::instance();
    // The same path is used on every iteration, so the file is removed with timing paused before
    // the next export.
    const QString path = source.files.filePath(QStringLiteral("export.mdb"));
    for (auto _ : state) {
        const exchange::ExportOutcome outcome
            = exchange::ExchangeExporter(source.data.context()).exportCandidates(source.ids, path);
        if (!outcome.succeeded())
            state.SkipWithError(outcome.errorText.toStdString().c_str());
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}
// UseRealTime reports wall-clock time, over a fixed five iterations.
BENCHMARK(BM_ExportThousandFullDossiers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ImportFileOfThousandFullDossiers(benchmark::State& state)
{
    ExchangeSource& source = ExchangeSource::instance();
    for (auto _ : state) {
        state.PauseTiming();
        auto receiver = std::make_unique<Receiver>();
        state.ResumeTiming();
        exchange::ExchangeImporter importer = receiver->importer();
        const std::unique_ptr<exchange::ExchangeFile> file = importer.open(source.wholeFile);
        QStringList uuids;
        // Every listed candidate's uuid is collected so the whole file is imported. If fewer than
        // kDossiers are imported, the run is marked skipped.
        for (const exchange::FileCandidate& candidate : file->candidates(true))
            uuids << candidate.uuid;
        if (importer.importCandidates(*file, uuids).imported != kDossiers)
            state.SkipWithError("not every dossier was imported");
        state.PauseTiming();
        // Destroying the receiver with timing paused keeps its teardown out of the measurement.
        receiver.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportFileOfThousandFullDossiers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ImportTwoHundredFilesOfFiveDossiers(benchmark::State& state)
{
    ExchangeSource& source = ExchangeSource::instance();
    for (auto _ : state) {
        state.PauseTiming();
        auto receiver = std::make_unique<Receiver>();
        state.ResumeTiming();
        const std::vector<exchange::FileImport> outcomes = receiver->importer().importFiles(source.smallFiles);
        for (const exchange::FileImport& outcome : outcomes) {
            // Every file must report Imported and exactly kPerSmallFile imported candidates.
            if (outcome.status != exchange::FileImport::Status::Imported || outcome.result.imported != kPerSmallFile)
                state.SkipWithError("a file was not imported whole");
        }
        state.PauseTiming();
        receiver.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportTwoHundredFilesOfFiveDossiers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Every check an exchange file passes before its candidates are listed.
void BM_OpenExchangeFileOfFiveDossiers(benchmark::State& state)
{
    ExchangeSource& source = ExchangeSource::instance();
    for (auto _ : state) {
        // Opens the first small file, giving the source's own working database path as the second
        // argument.
        const auto file = exchange::ExchangeFile::openForReading(source.smallFiles.front(), source.database.path());
        benchmark::DoNotOptimize(file.get());
    }
}
BENCHMARK(BM_OpenExchangeFileOfFiveDossiers)->Unit(benchmark::kMillisecond);

void BM_ValidateThousandFullDossiers(benchmark::State& state)
{
    ExchangeSource& source = ExchangeSource::instance();
    for (auto _ : state) {
        int lines = 0;
        // The callback only counts the lines it is handed; their text is ignored.
        exchange::CompletenessCheck(source.data.connection()).run(source.ids, [&](const QString&) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ValidateThousandFullDossiers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
