// The window's speed on the offscreen platform: "Generate" with the largest
// count until the window is idle again, against the toolkit's own floor (the
// same text set into a fresh text box); "Generate" with small counts until
// the box has painted, against one frame at 60 Hz; a PDF of 1,000 stat
// cards; the memory that runs of the largest count leave behind; and
// start-up to the first shown window against an empty window.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <string>

#include "run/generation_run.h"
#include "writing/run_text.h"
#include "random/pcg32_random_source.h"
#include "ui/main_window.h"
#include "ui/output_box.h"
#include "ui/printing.h"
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

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

constexpr double kFrameMs = 1000.0 / 60.0;

// "Generate" pressed with a small count (argument 0), from the click until
// the output box has painted the new text and the window is idle, against
// one frame at 60 Hz ("frames": 1 is a frame's time).
void BM_GenerateUntilPainted(benchmark::State& state) {
    auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::MainWindow window(random);
    window.show();
    settle();
    child<QLineEdit>(window, "numberofcharacters")->setText(QString::number(state.range(0)));
    auto* generate = child<QPushButton>(window, "Command1");
    auto* output = child<QPlainTextEdit>(window, "Text");
    PaintCounter counter;
    output->viewport()->installEventFilter(&counter);
    generate->click();
    settle();
    double totalMs = 0;
    for (auto _ : state) {
        const int before = counter.paints;
        const auto start = std::chrono::steady_clock::now();
        generate->click();
        while (counter.paints == before) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        settle();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frames"] = totalMs / static_cast<double>(state.iterations()) / kFrameMs;
}
BENCHMARK(BM_GenerateUntilPainted)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Export PDF of a run of 1,000 characters: cards laid out and painted into a
// PDF in memory, as the command does before it writes the file.
void BM_ExportPdf1000(benchmark::State& state) {
    auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::GeneratorOptions options;
    options.count = 1000;
    const std::vector<npcgen::Character> characters = npcgen::generateCharacters(options, random);
    const QPageLayout layout = npcgen::cardPageLayout(QPrinter().pageLayout());
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageLayout(layout);
            if (!npcgen::paintCards(characters, writer)) state.SkipWithError("could not paint");
        }
        bytes = pdf.size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportPdf1000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's resident memory, in megabytes.
double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1e6 : 0;
}

// Fifteen runs of the largest count, each replacing the last (argument 0)
// or added after it (1): the memory held afterwards, and the undo history's
// share, which stays within its budget however many runs come.
void BM_LargestRunsRepeated(benchmark::State& state) {
    const bool add = state.range(0) == 1;
    double afterFirst = 0;
    double afterAll = 0;
    double history = 0;
    for (auto _ : state) {
        auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
        npcgen::MainWindow window(random);
        window.show();
        settle();
        child<QLineEdit>(window, "numberofcharacters")->setText(QString::number(kLargestCount));
        auto* output = child<npcgen::OutputBox>(window, "Text");
        auto* generate = child<QPushButton>(window, "Command1");
        QAction* generateAndAdd = window.findChild<QAction*>(QStringLiteral("generateAndAdd"));
        for (int i = 0; i < 15; ++i) {
            if (add) {
                generateAndAdd->trigger();
            } else {
                generate->click();
            }
            settle();
            if (i == 0) afterFirst = residentMegabytes();
        }
        afterAll = residentMegabytes();
        history = static_cast<double>(output->history().bytes()) / 1e6;
    }
    state.counters["RSS_after_1_MB"] = afterFirst;
    state.counters["RSS_after_15_MB"] = afterAll;
    state.counters["history_MB"] = history;
}
BENCHMARK(BM_LargestRunsRepeated)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
