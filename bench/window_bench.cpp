// The window's speed on the offscreen platform: "Generate" with the largest
// count until the window is idle again, against the toolkit's own floor (the
// same text set into a fresh text box), and start-up to the first shown
// window against an empty window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <string>

#include "sheet/generation_run.h"
#include "run/pcg32_random_source.h"
#include "ui/main_window.h"
#include "ui/window_fonts.h"

namespace {

constexpr std::int16_t kLargestCount = 32767;
constexpr std::uint64_t kSeed = 1;

// Runs everything the last action queued: layout, repaint, deferred deletes.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

template <class T>
T* child(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromUtf8(name));
    if (found == nullptr) qFatal("no control named %s", name);
    return found;
}

// "Generate" pressed with 32,767 in the count box. Argument 0: the output
// box is empty before each press; 1: it holds the previous run's sheets,
// which the press replaces (and keeps for undo).
void BM_GenerateLargestCount(benchmark::State& state) {
    auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::MainWindow window(random);
    window.show();
    settle();
    child<QLineEdit>(window, "numberofcharacters")->setText(QString::number(kLargestCount));
    auto* generate = child<QPushButton>(window, "Command1");
    auto* output = child<QPlainTextEdit>(window, "Text");
    const bool overPreviousRun = state.range(0) == 1;
    if (overPreviousRun) {
        generate->click();
        settle();
    }
    for (auto _ : state) {
        if (!overPreviousRun) {
            state.PauseTiming();
            output->clear();
            settle();
            state.ResumeTiming();
        }
        generate->click();
        settle();
    }
    state.counters["characters"] = static_cast<double>(output->document()->characterCount());
}
BENCHMARK(BM_GenerateLargestCount)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the text of the same run, already converted, set into a fresh
// text box of the output's size and font.
void BM_SetPlainTextFloor(benchmark::State& state) {
    auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::GeneratorOptions options;
    options.count = kLargestCount;
    const std::string sheets = npcgen::generateSheets(options, random);
    const QString text = QString::fromUtf8(sheets.data(), static_cast<qsizetype>(sheets.size()));
    for (auto _ : state) {
        state.PauseTiming();
        auto box = std::make_unique<QPlainTextEdit>();
        box->resize(289, 625);
        box->setFont(npcgen::sansSerifFont(8.25, false));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->show();
        settle();
        state.ResumeTiming();

        box->setPlainText(text);
        settle();

        state.PauseTiming();
        box.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["characters"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SetPlainTextFloor)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up: the main window built, shown and painted once.
void BM_StartupMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
        auto window = std::make_unique<npcgen::MainWindow>(random);
        window->show();
        settle();
        state.PauseTiming();
        window.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its floor: an empty window of the same size, shown and painted once.
void BM_StartupEmptyWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(681, 652);
        window->show();
        settle();
        state.PauseTiming();
        window.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupEmptyWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
