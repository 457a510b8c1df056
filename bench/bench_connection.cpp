// Opening a protected file: the working database at start-up, and each of the many exchange files
// a selecting body reads.
#include "db/connection.h"
#include "support/test_support.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OpenProtectedWorkingDatabase(benchmark::State& state)
{
    testing_support::WorkingDatabase database;
    const db::ConnectionInfo info{database.path(), testing_support::kPassword};
    for (auto _ : state) {
        db::Connection connection(info);
        benchmark::DoNotOptimize(connection.handle());
    }
}
BENCHMARK(BM_OpenProtectedWorkingDatabase)->Unit(benchmark::kMillisecond);

// Attaching a second protected file, as the export does for every table it copies.
void BM_CopyTableIntoProtectedFile(benchmark::State& state)
{
    testing_support::WorkingDatabase database;
    db::Connection connection({database.path(), testing_support::kPassword});
    int number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const db::ConnectionInfo target{database.folder() + QStringLiteral("/exchange%1.mdb").arg(++number),
                                        testing_support::kPassword};
        db::Connection::createDatabase(target);
        state.ResumeTiming();
        connection.copyTableTo(QStringLiteral("字典民族"), target);
    }
}
BENCHMARK(BM_CopyTableIntoProtectedFile)->Unit(benchmark::kMillisecond);

} // namespace
