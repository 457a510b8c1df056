// Opening a full dossier in the editor's copies and saving one change in every table.
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "data/global_data.h"
#include "db/table_copy.h"
#include "support/test_support.h"

#include <benchmark/benchmark.h>

namespace {

// Builds one candidate whose detail tables are filled to the counts in the constructor, plus two
// large blobs, then times loading that dossier into the editor's table copies and saving one
// change to the first record of every copy. FullDossier owns the working database and the
// TGlobalData opened on it; the member order matters because data is initialised from database's
// path. The constructor throws if the seeding save returns any message, so no benchmark runs on a
// dossier that did not save.
struct FullDossier
{
    testing_support::WorkingDatabase database;
    data::TGlobalData data{database.path(), nullptr};
    qint64 id = 0;

    FullDossier()
    {
        data.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        id = candidates::CandidateCreator(data.context())
                 .create({QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 5, 4), candidates::kIdCard,
                          QStringLiteral("110105196005041234"), 1});
        candidates::CandidateDossier dossier(data.context(), id);
        dossier.load();
        // Each pair is a table-copy name and the number of records appended to it.
        const QList<QPair<const char*, int>> limits
            = {{"CDSParty", 100},    {"CDSSchoolRecord", 6}, {"CDSExperience", 10}, {"CDSPartTimeJob", 6},
               {"CDSPrize", 6},      {"CDSPatent", 6},       {"CDSPaper", 10},      {"CDSFruit", 5},
               {"CDSSocietyJob", 5}, {"CDSAcadList", 6},     {"CDSAbroad", 10}};
        for (const auto& [name, limit] : limits) {
            db::TableCopy& copy = *dossier.copy(QString::fromLatin1(name));
            for (int i = 0; i < limit; ++i) {
                copy.append();
                // Only the columns a table actually has are set. A column whose maxLength is 4
                // gets the text 2001, and any other gets the integer 1.
                for (const char* column : {"党派ID", "学校", "单位", "单位名称", "获奖年份", "奖项名称", "年份", "名称",
                                           "专利号", "专利类型", "发表年份", "著作名称", "类别", "提名院士ID"}) {
                    if (copy.hasField(QString::fromUtf8(column)))
                        copy.setValue(QString::fromUtf8(column),
                                      copy.maxLength(QString::fromUtf8(column)) == 4 ? QVariant(QStringLiteral("2001"))
                                                                                     : QVariant(1));
                }
                // The start and end month columns take the same text wherever they exist.
                for (const char* column : {"开始年月", "结束年月"}) {
                    if (copy.hasField(QString::fromUtf8(column)))
                        copy.setValue(QString::fromUtf8(column), QStringLiteral("2001.9"));
                }
                copy.post();
            }
        }
        db::TableCopy& extra = *dossier.copy(QStringLiteral("CDSExtraInfo"));
        // The blobs are 300×400×3+54 = 360,054 bytes of 0x7f and 100×1024 = 102,400 bytes.
        extra.setValue(QStringLiteral("照片"), QByteArray(300 * 400 * 3 + 54, '\x7f'));
        extra.setValue(QStringLiteral("主要成就文档"), QByteArray(100 * 1024, 'd'));
        if (!dossier.save().isEmpty())
            throw std::runtime_error("the full dossier did not save");
    }
};

void BM_OpenFullDossier(benchmark::State& state)
{
    // The dossier is seeded once outside the loop; each iteration creates and loads a fresh
    // CandidateDossier.
    FullDossier full;
    for (auto _ : state) {
        candidates::CandidateDossier dossier(full.data.context(), full.id);
        dossier.load();
        benchmark::DoNotOptimize(dossier.copy(QStringLiteral("CDSParty"))->recordCount());
    }
}
BENCHMARK(BM_OpenFullDossier)->Unit(benchmark::kMillisecond);

void BM_SaveOneChangeInEveryTable(benchmark::State& state)
{
    FullDossier full;
    candidates::CandidateDossier dossier(full.data.context(), full.id);
    dossier.load();
    // round goes up each iteration, so successive saves never write the same timestamp; round 3
    // stores 2017-01-01 00:00:03.
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (db::TableCopy* copy : dossier.copies()) {
            copy->first();
            // Copies with a 修改时间 column get the timestamp there, and all others get it in 姓名.
            const QString column
                = copy->hasField(QStringLiteral("修改时间")) ? QStringLiteral("修改时间") : QStringLiteral("姓名");
            copy->setValue(column, QDateTime(QDate(2017, 1, 1), QTime(0, 0)).addSecs(round));
            copy->post();
        }
        if (!dossier.save().isEmpty())
            state.SkipWithError("save reported messages");
    }
}
BENCHMARK(BM_SaveOneChangeInEveryTable)->Unit(benchmark::kMillisecond);

} // namespace
