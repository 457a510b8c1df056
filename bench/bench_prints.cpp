// Whole prints from the working database: every document of a full dossier, and the list of
// 1,000 chosen candidates (statement, template, formats, file written, presented).
#include "data/global_data.h"
#include "db/connection.h"
#include "printing/candidate_list_print.h"
#include "printing/document_presenter.h"
#include "printing/nomination_forms.h"
#include "support/full_dossier.h"
#include "support/test_support.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using printing::NominationPrint;

// A working database with full dossiers of each channel and 1,000 more candidates, printing into
// private folders; every printed file is removed again so that names never pile up.
struct PrintBench
{
    // Times whole prints from the working database: each nomination document for a full dossier of
    // the channel it needs, and the list of 1,000 candidates. PrintBench is a function-local
    // static built once. It points printing at two temporary folders and a ScriptedPresenter,
    // which records every path handed to it. The document benchmark deletes each presented file
    // after each print, while the list benchmark only clears the record.
    testing_support::WorkingDatabase database;
    QTemporaryDir work;
    QTemporaryDir temp;
    printing::ScriptedPresenter presenter;
    std::unique_ptr<data::TGlobalData> data;
    QList<qint64> thousand;

    PrintBench()
    {
        // Created in the constructor body after both temporary folders exist. It is then given the
        // work folder's QZV2009 subfolder, the temp folder and the presenter.
        data = std::make_unique<data::TGlobalData>(database.path(), nullptr);
        data->setEnvironment(core::Folders(work.path() + QStringLiteral("/QZV2009"), temp.path()), presenter);
        data->SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        testing_support::DossierFixture fixture(data->connection());
        // One full dossier for each of channels 1, 5 and 2, with the channel number appended to
        // the name; candidate() finds them again by that name.
        for (const qint64 channel : {1, 5, 2})
            fixture.addFullDossier(QStringLiteral("欧阳明远%1").arg(channel), channel, 600);
        // The 1,000 list candidates are added in one transaction, and their ids are kept for the
        // list print.
        db::Transaction transaction(data->connection());
        for (int i = 0; i < 1000; ++i)
            thousand << fixture.addListCandidate(i);
        transaction.commit();
    }

    static PrintBench& instance()
    {
        static PrintBench bench;
        return bench;
    }

    printing::PrintCandidate candidate(qint64 channel)
    {
        // If no row has that name, toLongLong on the empty result gives id 0.
        const qint64 id = data->connection()
                              .scalar(QStringLiteral("SELECT ID FROM 候选人 WHERE 姓名=:n"),
                                      {{QStringLiteral("n"), QStringLiteral("欧阳明远%1").arg(channel)}})
                              .toLongLong();
        return {id, QStringLiteral("欧阳明远%1").arg(channel), channel};
    }

    void removePrinted()
    {
        // Deletes every path the presenter recorded, then clears the record so the next print
        // starts from an empty list.
        for (const QString& path : presenter.presented)
            QFile::remove(path);
        presenter.presented.clear();
    }
};

void BM_PrintNominationDocument(benchmark::State& state, NominationPrint print, qint64 channel)
{
    PrintBench& bench = PrintBench::instance();
    const printing::PrintCandidate candidate = bench.candidate(channel);
    const printing::NominationForms forms(bench.data->context());
    for (auto _ : state) {
        const printing::PrintOutcome outcome = forms.print(print, candidate);
        // On the first failure the error is reported and the loop ends at once, instead of failing
        // on every iteration.
        if (!outcome.succeeded()) {
            state.SkipWithError(outcome.errorText.toStdString().c_str());
            break;
        }
        bench.removePrinted();
    }
}
// Each capture gives the print kind and the channel of the dossier to print; Recommendation and
// SelectionOpinion use channel 2, and the rest use channel 1.
BENCHMARK_CAPTURE(BM_PrintNominationDocument, Cover, NominationPrint::Cover, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintNominationDocument, PersonalInformation, NominationPrint::PersonalInformation, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintNominationDocument, EmployerReview, NominationPrint::EmployerReview, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintNominationDocument, AcademicianOpinions, NominationPrint::AcademicianOpinions, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintNominationDocument, Recommendation, NominationPrint::Recommendation, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintNominationDocument, SelectionOpinion, NominationPrint::SelectionOpinion, 2)
    ->Unit(benchmark::kMillisecond);

void BM_PrintListOf1000Candidates(benchmark::State& state)
{
    PrintBench& bench = PrintBench::instance();
    for (auto _ : state) {
        // All 1,000 ids go into one list print per iteration.
        const printing::PrintOutcome outcome = printing::PrintCandidateList(bench.data->context(), bench.thousand);
        if (!outcome.succeeded()) {
            state.SkipWithError(outcome.errorText.toStdString().c_str());
            break;
        }
        bench.presenter.presented.clear();
    }
}
BENCHMARK(BM_PrintListOf1000Candidates)->Unit(benchmark::kMillisecond);

} // namespace
