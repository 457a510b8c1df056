// The candidate editor on a full dossier with all sixteen tabs built: opening it and switching
// between its tabs, drawn on the offscreen platform at the smallest supported window size.
#include "app/fonts.h"
#include "app/message_box.h"
#include "candidates/bitmap_file.h"
#include "candidates/ui/page_candedit.h"
#include "data/global_data.h"
#include "db/connection.h"
#include "support/full_dossier.h"
#include "support/test_home.h"
#include "support/test_jpeg.h"
#include "support/test_support.h"
#include "widgets/multi_row_tab_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

// Shared setup for the three benchmarks: a working database holding one full dossier with a photo,
// installed as the global data for as long as the fixture lives.
struct EditorFixture
{
    testing_support::WorkingDatabase database;
    // Declared after `database` so it is built from an existing database path, because members are
    // initialised in declaration order.
    data::TGlobalData data{database.path(), nullptr};
    // Set by the constructor. It is narrowed to int each time an editor is built, so it must fit
    // in an int.
    qint64 id = 0;

    EditorFixture()
    {
        // Installed before the dossier is added and removed again in the destructor, so no
        // benchmark runs without global data.
        data::setGlobalData(&data);
        data.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        id = testing_support::DossierFixture(data.connection()).addFullDossier(QStringLiteral("欧阳明远"), 1);
        // Gives the dossier a 320 × 427 pattern photo, so opening the editor also loads and draws
        // an image.
        data.connection().execute(
            QStringLiteral("UPDATE 候选人补充信息 SET 照片=:photo WHERE 候选人ID=:id"),
            {{QStringLiteral("photo"), candidates::writeBitmapFile(testing_support::patternImage(320, 427))},
             {QStringLiteral("id"), id}});
    }
    ~EditorFixture() { data::setGlobalData(nullptr); }

    // Builds, sizes and shows a fresh editor, then processes pending events once so layout and the
    // first paint happen before it returns. The caller owns the result.
    std::unique_ptr<candidates::TPageCandEdit> show() const
    {
        auto editor = std::make_unique<candidates::TPageCandEdit>(nullptr, static_cast<int>(id));
        editor->setFont(app::WindowFont());
        editor->resize(933, 700);
        editor->show();
        QApplication::processEvents();
        return editor;
    }
};

// Built, shown at 933 × 700 and drawn once.
void BM_OpenEditorOnFullDossier(benchmark::State& state)
{
    EditorFixture fixture;
    for (auto _ : state) {
        std::unique_ptr<candidates::TPageCandEdit> editor = fixture.show();
        // Uses the tab count so the construction cannot be optimised away.
        benchmark::DoNotOptimize(editor->Tabs().size());
        // Deleting the editor and running its deferred deletions are kept out of the measured
        // time.
        state.PauseTiming();
        editor.reset();
        // Flushes deleteLater work so each iteration starts without the previous editor's objects.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditorOnFullDossier)->Unit(benchmark::kMillisecond);

// The same without showing: the dossier loaded and the sixteen tabs built.
void BM_BuildEditorOnFullDossier(benchmark::State& state)
{
    EditorFixture fixture;
    for (auto _ : state) {
        // Built with no parent and never shown, so only loading and tab construction are timed.
        auto editor = std::make_unique<candidates::TPageCandEdit>(nullptr, static_cast<int>(fixture.id));
        state.PauseTiming();
        editor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildEditorOnFullDossier)->Unit(benchmark::kMillisecond);

// One switch to the next tab, drawn.
void BM_SwitchEditorTab(benchmark::State& state)
{
    EditorFixture fixture;
    // Built and shown once, outside the loop, so each iteration times one switch only.
    std::unique_ptr<candidates::TPageCandEdit> editor = fixture.show();
    widgets::MultiRowTabWidget* tabs = editor->PCCand;
    int index = 0;
    for (auto _ : state) {
        // Cycles through every tab. With sixteen tabs the index runs 1, 2, …, 15, then wraps to 0.
        index = (index + 1) % tabs->count();
        tabs->setCurrentIndex(index);
        // Processes the layout and paint of the newly current tab, so the drawing is part of the
        // timed work.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchEditorTab)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    testing_support::useTemporaryHome();
    // A platform set in the environment is kept. Otherwise the offscreen platform lets the run
    // work without a display; it must be set before QApplication reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::InstallFontSubstitutions();
    // While scripted, every box is only recorded, and any question reads as No because no answers
    // are queued.
    app::MessageBox::startScript(); // a box would wait for a click
    // Removes the benchmark's own flags from argv, after QApplication has taken Qt's flags.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
