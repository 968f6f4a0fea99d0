// The window's speed on the offscreen platform: "Generate" with the largest
// count until the window is idle again, against the toolkit's own floor (the
// same text set into a fresh text box); "Generate" with small counts until
// the box has painted, against one frame at 60 Hz; a PDF of 1,000 stat
// cards; the memory that runs of the largest count leave behind; and
// start-up to the first shown window against an empty window. For the
// window as a work place: re-roll of one character and the cast list in the
// largest run, opening the largest files, the recovery copy while typing,
// and the memory with the cast list shown.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QRegularExpression>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "export/export_service.h"
#include "reading/sheet_reader.h"
#include "ui/cast_list.h"
#include "ui/find_bar.h"
#include "ui/recovery_file.h"
#include "ui/sheet_document.h"
#include "ui/sheet_files.h"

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

// A shown window with 32,767 in the count box.
struct LargestCountWindow {
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::MainWindow window{random};
    QPushButton* generate = nullptr;
    npcgen::OutputBox* output = nullptr;

    LargestCountWindow() {
        window.show();
        settle();
        child<QLineEdit>(window, "numberofcharacters")->setText(QString::number(kLargestCount));
        generate = child<QPushButton>(window, "Command1");
        output = child<npcgen::OutputBox>(window, "Text");
    }
};

// "Generate" pressed with 32,767 in the count box. Argument 0: the output
// box is empty before each press; 1: it holds the previous run's sheets,
// which the press replaces (and keeps for undo).
void BM_GenerateLargestCount(benchmark::State& state) {
    LargestCountWindow largest;
    QPushButton* generate = largest.generate;
    npcgen::OutputBox* output = largest.output;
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

// Undo and redo of a largest "Generate" over another (argument 0: undo,
// 1: redo), until the window is idle again: each sets a whole text of the
// largest run's size, against the same floor as "Generate".
void BM_UndoRedoLargestGenerate(benchmark::State& state) {
    LargestCountWindow largest;
    QPushButton* generate = largest.generate;
    npcgen::OutputBox* output = largest.output;
    generate->click();
    settle();
    generate->click();
    settle();
    const bool redo = state.range(0) == 1;
    for (auto _ : state) {
        if (redo) {
            state.PauseTiming();
            output->undoStep();
            settle();
            state.ResumeTiming();
            output->redoStep();
        } else {
            output->undoStep();
        }
        settle();
        if (!redo) {
            state.PauseTiming();
            output->redoStep();
            settle();
            state.ResumeTiming();
        }
    }
    state.counters["characters"] = static_cast<double>(output->document()->characterCount());
}
BENCHMARK(BM_UndoRedoLargestGenerate)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh text box of the output's size and font, shown and idle: where
// the floor's text goes.
std::unique_ptr<QPlainTextEdit> floorBox() {
    auto box = std::make_unique<QPlainTextEdit>();
    box->resize(289, 625);
    box->setFont(npcgen::sansSerifFont(8.25, false));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->show();
    settle();
    return box;
}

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
        auto box = floorBox();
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

using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The floor for `text`, timed: set into a fresh box, until idle.
double floorSeconds(const QString& text) {
    auto box = floorBox();
    const auto start = SteadyClock::now();
    box->setPlainText(text);
    settle();
    const double seconds = secondsSince(start);
    box.reset();
    settle();
    return seconds;
}

// The window's runs, made again: the same seed and the same options give
// the texts its Generate sets.
struct TwinRuns {
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    QString next() {
        npcgen::GeneratorOptions options;
        options.count = kLargestCount;
        const std::string sheets = npcgen::generateSheets(options, random);
        return QString::fromUtf8(sheets.data(), static_cast<qsizetype>(sheets.size()));
    }
};

// "Generate" with the largest count into an empty box, and the floor for
// the very same text, one after the other in each iteration, so that both
// meet the same load: "ratio" is the window's time over the floor's.
void BM_GenerateBesideTheFloor(benchmark::State& state) {
    LargestCountWindow largest;
    TwinRuns twin;
    double windowTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        largest.output->clear();
        settle();
        floorTotal += floorSeconds(twin.next());
        const auto start = SteadyClock::now();
        largest.generate->click();
        settle();
        const double generate = secondsSince(start);
        state.SetIterationTime(generate);
        windowTotal += generate;
    }
    state.counters["floor_ms"] = 1000 * floorTotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = windowTotal / floorTotal;
}
BENCHMARK(BM_GenerateBesideTheFloor)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// Undo and redo of a largest "Generate" over another, each beside the floor
// for the text it sets: "undo_ratio" and "redo_ratio".
void BM_UndoRedoBesideTheFloor(benchmark::State& state) {
    LargestCountWindow largest;
    TwinRuns twin;
    const QString first = twin.next();
    const QString second = twin.next();
    largest.generate->click();
    settle();
    largest.generate->click();
    settle();
    double undoTotal = 0;
    double redoTotal = 0;
    double undoFloor = 0;
    double redoFloor = 0;
    for (auto _ : state) {
        undoFloor += floorSeconds(first);
        auto start = SteadyClock::now();
        largest.output->undoStep();
        settle();
        const double undo = secondsSince(start);
        redoFloor += floorSeconds(second);
        start = SteadyClock::now();
        largest.output->redoStep();
        settle();
        const double redo = secondsSince(start);
        state.SetIterationTime(undo + redo);
        undoTotal += undo;
        redoTotal += redo;
    }
    state.counters["undo_ratio"] = undoTotal / undoFloor;
    state.counters["redo_ratio"] = redoTotal / redoFloor;
}
BENCHMARK(BM_UndoRedoBesideTheFloor)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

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

// Find as you type in a largest run: each key press until the window is
// idle again ("key_ms_max": the slowest of them), and from the last key to
// the match selected ("found_ms": the pause the bar waits for on a long
// text, then the search).
void BM_FindAsYouTypeInLargestRun(benchmark::State& state) {
    LargestCountWindow largest;
    largest.generate->click();
    settle();
    QAction* find = child<QMenuBar>(largest.window, "menuBar")->findChild<QAction*>(QStringLiteral("find"));
    auto* bar = largest.window.findChild<npcgen::FindBar*>();
    if (find == nullptr || bar == nullptr) qFatal("no find bar");
    find->trigger();
    settle();
    QLineEdit* field = bar->field();
    double slowestKey = 0;
    double found = 0;
    for (auto _ : state) {
        field->clear();
        largest.output->moveCursor(QTextCursor::Start);
        settle();
        for (const QChar letter : QStringLiteral("Quarren")) {
            const auto start = SteadyClock::now();
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(field, &release);
            settle();
            slowestKey = std::max(slowestKey, secondsSince(start));
        }
        const auto last = SteadyClock::now();
        while (!largest.output->textCursor().hasSelection() && secondsSince(last) < 10) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        found += secondsSince(last);
    }
    state.counters["key_ms_max"] = 1000 * slowestKey;
    state.counters["found_ms"] = 1000 * found / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindAsYouTypeInLargestRun)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    double afterSecond = 0;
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
            if (i == 1) afterSecond = residentMegabytes();
        }
        afterAll = residentMegabytes();
        history = static_cast<double>(output->history().keptBytes()) / 1e6;
    }
    state.counters["RSS_after_1_MB"] = afterFirst;
    state.counters["RSS_after_2_MB"] = afterSecond;
    state.counters["RSS_after_15_MB"] = afterAll;
    state.counters["undo_texts_MB"] = history;
}
BENCHMARK(BM_LargestRunsRepeated)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

QAction* menuCommand(const QWidget& window, const char* name) {
    return child<QMenuBar>(window, "menuBar")->findChild<QAction*>(QString::fromUtf8(name));
}

// A window holding the largest run, shown and idle.
struct LargestRunWindow {
    npcgen::Pcg32RandomSource random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::MainWindow window{random};
    npcgen::OutputBox* output = nullptr;

    explicit LargestRunWindow(bool castList = false, int count = kLargestCount) {
        window.show();
        settle();
        if (castList) menuCommand(window, "castList")->trigger();
        child<QLineEdit>(window, "numberofcharacters")->setText(QString::number(count));
        child<QPushButton>(window, "Command1")->click();
        settle();
        output = child<npcgen::OutputBox>(window, "Text");
    }

    void cursorToLine(int line) {
        output->setTextCursor(QTextCursor(output->document()->findBlockByNumber(line)));
        settle();
    }
};

// "Re-roll this character" (Ctrl+R) with the cursor in the middle sheet of
// a run of the largest count (argument), until the window is idle, against
// one frame: the median and the slowest. The slowest is the toolkit's own
// (see BM_TypingWithRecoveryInLargestRun): when the replaced lines held the
// widest line the box had measured, it measures every line again.
void BM_RerollInLargestRun(benchmark::State& state) {
    LargestRunWindow w(false, static_cast<int>(state.range(0)));
    // A line inside the middle sheet: its name line, found from the middle.
    QTextBlock block = w.output->document()->findBlockByNumber(w.output->document()->blockCount() / 2);
    while (block.isValid() && !block.text().startsWith(QStringLiteral("NAME: "))) block = block.next();
    const int middle = block.blockNumber() + 2;
    QAction* reroll = menuCommand(w.window, "reroll");
    std::vector<double> times;
    for (auto _ : state) {
        w.cursorToLine(middle);
        const auto start = std::chrono::steady_clock::now();
        reroll->trigger();
        settle();
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    state.counters["median_frames"] = times[times.size() / 2] / kFrameMs;
    state.counters["slowest_frames"] = times.back() / kFrameMs;
}
BENCHMARK(BM_RerollInLargestRun)->Arg(200)->Arg(kLargestCount)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its floor: the same lines replaced in a plain text box holding the same
// text, with no history and no reading.
void BM_ReplaceOneSheetFloor(benchmark::State& state) {
    auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::GeneratorOptions options;
    options.count = kLargestCount;
    const std::string sheets = npcgen::generateSheets(options, random);
    QPlainTextEdit box;
    box.resize(289, 625);
    box.setPlainText(QString::fromUtf8(sheets.data(), static_cast<qsizetype>(sheets.size())));
    box.show();
    settle();
    const int middle = box.document()->blockCount() / 2;
    for (auto _ : state) {
        QTextBlock block = box.document()->findBlockByNumber(middle);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 12);
        const QString lines = cursor.selectedText();
        cursor.insertText(lines);
        box.setTextCursor(cursor);
        settle();
    }
}
BENCHMARK(BM_ReplaceOneSheetFloor)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cast list read again after a Generate of the largest count: the time
// the window's thread gives it (starting the reading, then showing the
// rows), against one frame, and how long until the rows show; its floor is
// the list model filled with the same rows, made beforehand.
void BM_CastListAfterLargestGenerate(benchmark::State& state) {
    LargestRunWindow w(true);
    auto* cast = child<npcgen::CastList>(w.window, "castList");
    cast->waitForRows();
    double windowMs = 0;
    double untilShownMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cast->refresh();
        windowMs += millisecondsSince(start);
        cast->waitForRows();  // the rows shown, in the window's thread
        const auto shown = std::chrono::steady_clock::now();
        settle();
        windowMs += millisecondsSince(shown);
        untilShownMs += millisecondsSince(start);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["window_frames"] = windowMs / runs / kFrameMs;
    state.counters["until_shown_ms"] = untilShownMs / runs;
    state.counters["rows"] = cast->model().rowCount();
}
BENCHMARK(BM_CastListAfterLargestGenerate)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CastListFloor(benchmark::State& state) {
    LargestRunWindow w(true);
    auto* cast = child<npcgen::CastList>(w.window, "castList");
    const QByteArray text = npcgen::sheetTextBytes(w.output->document()->toRawText());
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<npcgen::CastRow> rows =
            npcgen::castRows(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        state.ResumeTiming();
        const_cast<npcgen::CastModel&>(cast->model()).setRows(std::move(rows));
        settle();
    }
}
BENCHMARK(BM_CastListFloor)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Open... of a file of the largest run, as sheet text (argument 0) or JSON
// (1), until the window is idle; compare BM_SetPlainTextFloor.
void BM_OpenLargestFile(benchmark::State& state) {
    const bool json = state.range(0) == 1;
    auto random = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::GeneratorOptions options;
    options.count = kLargestCount;
    const std::string sheets = npcgen::generateSheets(options, random);
    const std::string bytes =
        json ? npcgen::exportText(npcgen::readSheets(sheets).roster, npcgen::ExportFormat::Json) : sheets;
    QTemporaryDir folder;
    const QString path = folder.filePath(json ? QStringLiteral("cast.json") : QStringLiteral("cast.txt"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    auto windowRandom = npcgen::Pcg32RandomSource::reproducible(kSeed);
    npcgen::MainWindow window(windowRandom);
    window.show();
    settle();
    for (auto _ : state) {
        if (!window.sheetDocument().openFile(path)) state.SkipWithError("could not open");
        settle();
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_OpenLargestFile)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing in the largest text: 200 keystrokes a few hundredths of a second
// apart (so that the recovery copy is written several times), each timed
// until the box is idle again.
std::vector<double> typeKeys(QPlainTextEdit& box) {
    box.setTextCursor(QTextCursor(box.document()->findBlockByNumber(box.document()->blockCount() / 2)));
    box.setFocus();
    settle();
    std::vector<double> keys;
    for (int i = 0; i < 200; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&box, &release);
        settle();
        keys.push_back(millisecondsSince(start));
        QThread::msleep(30);
        settle();  // the recovery copy's timer fires here, between keystrokes
    }
    return keys;
}

// The same keystrokes in the window, with the recovery copy kept, and in a
// plain text box of the same size and font given the same text once shown
// (the toolkit's floor). "added_frames" is the largest difference between
// the two runs' keystrokes taken in order of time (the second slowest
// against the second slowest, and so on): what the window, and so the
// recovery copy, adds to a keystroke at most. The slowest keystroke of both
// is the toolkit's: the box measures every line of the text again when the
// widest line it has measured gets narrower (here, when the typed line
// wraps), and the first time it gives each line a layout of its own.
void BM_TypingWithRecoveryInLargestRun(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> withCopy;
        {
            LargestRunWindow w;
            withCopy = typeKeys(*w.output);
        }
        std::vector<double> floor;
        {
            LargestRunWindow w;
            const QString text = w.output->document()->toPlainText();
            QPlainTextEdit box;
            box.setFont(w.output->font());
            box.setLineWrapMode(w.output->lineWrapMode());
            box.setWordWrapMode(w.output->wordWrapMode());
            box.setVerticalScrollBarPolicy(w.output->verticalScrollBarPolicy());
            box.setHorizontalScrollBarPolicy(w.output->horizontalScrollBarPolicy());
            box.resize(w.output->size());
            w.window.hide();
            box.show();
            settle();
            box.setPlainText(text);
            settle();
            floor = typeKeys(box);
        }
        std::sort(withCopy.begin(), withCopy.end());
        std::sort(floor.begin(), floor.end());
        double added = 0;
        // The slowest of each is the toolkit's own, compared on its own below.
        for (std::size_t i = 0; i + 1 < withCopy.size(); ++i) added = std::max(added, withCopy[i] - floor[i]);
        state.counters["added_frames"] = added / kFrameMs;
        state.counters["median_frames"] = withCopy[withCopy.size() / 2] / kFrameMs;
        state.counters["slowest_frames"] = withCopy.back() / kFrameMs;
        state.counters["floor_slowest_frames"] = floor.back() / kFrameMs;
    }
}
BENCHMARK(BM_TypingWithRecoveryInLargestRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the window's own copy of its text spares the recovery copy and the
// cast list: the whole text asked of the text box, as each would otherwise
// take it on the window's thread.
void BM_WholeTextFromTheBox(benchmark::State& state) {
    LargestRunWindow w;
    for (auto _ : state) benchmark::DoNotOptimize(w.output->document()->toRawText());
}
BENCHMARK(BM_WholeTextFromTheBox)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory held after the largest run with the cast list shown.
void BM_LargestRunWithCastList(benchmark::State& state) {
    double resident = 0;
    for (auto _ : state) {
        LargestRunWindow w(true);
        child<npcgen::CastList>(w.window, "castList")->refreshNow();
        settle();
        resident = residentMegabytes();
    }
    state.counters["RSS_MB"] = resident;
}
BENCHMARK(BM_LargestRunWithCastList)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// Long work in a long text, each beside its own floor in the toolkit, one
// after the other in each iteration so both meet the same load ("ratio":
// the window's time over the floor's).

// The largest run's text, cut to about 20 MB of characters.
QString twentyMegabytes() {
    QString text = TwinRuns().next();
    text.truncate(20'000'000);
    return text;
}

// Paste of 20 MB into an empty text box, until idle; the floor is the same
// text set into a fresh box.
void BM_PasteBesideTheFloor(benchmark::State& state) {
    LargestCountWindow largest;
    const QString text = twentyMegabytes();
    double windowTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        largest.output->clear();
        QGuiApplication::clipboard()->setText(text);
        settle();
        floorTotal += floorSeconds(text);
        const auto start = SteadyClock::now();
        largest.output->paste();
        settle();
        const double paste = secondsSince(start);
        state.SetIterationTime(paste);
        windowTotal += paste;
    }
    state.counters["floor_ms"] = 1000 * floorTotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = windowTotal / floorTotal;
}
BENCHMARK(BM_PasteBesideTheFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// Select all and Copy of the largest run, until idle; the floor is the
// least the toolkit does for it: the document's raw text taken, and the
// same plain text handed to the clipboard.
void BM_SelectAllCopyBesideTheFloor(benchmark::State& state) {
    LargestRunWindow w;
    const QString plain = w.output->toPlainText();
    double windowTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        w.output->moveCursor(QTextCursor::Start);
        QGuiApplication::clipboard()->clear();
        settle();
        auto start = SteadyClock::now();
        benchmark::DoNotOptimize(w.output->document()->toRawText().size());
        QGuiApplication::clipboard()->setText(plain);
        settle();
        floorTotal += secondsSince(start);
        QGuiApplication::clipboard()->clear();
        settle();
        start = SteadyClock::now();
        w.output->selectAll();
        w.output->copy();
        settle();
        const double copy = secondsSince(start);
        state.SetIterationTime(copy);
        windowTotal += copy;
    }
    state.counters["floor_ms"] = 1000 * floorTotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = windowTotal / floorTotal;
}
BENCHMARK(BM_SelectAllCopyBesideTheFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// A find that matches nothing in the largest run, from the press of F3 to
// the bar's answer; the floor is the same pattern run over the text in one
// string. "key_gap_ms_max": the longest the window's thread was held up
// meanwhile, as a timer that ticks every millisecond sees it.
void BM_FindNoMatchBesideTheFloor(benchmark::State& state) {
    LargestRunWindow w;
    QAction* find = menuCommand(w.window, "find");
    auto* bar = w.window.findChild<npcgen::FindBar*>();
    find->trigger();
    bar->field()->setText(QStringLiteral("Zqxjv nowhere"));
    settle();
    const QString raw = w.output->document()->toRawText();
    const QRegularExpression pattern = npcgen::findPattern(bar->field()->text(), false);
    double windowTotal = 0;
    double floorTotal = 0;
    double longestGap = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        benchmark::DoNotOptimize(pattern.match(raw).hasMatch());
        floorTotal += secondsSince(start);
        bool answered = false;
        const QMetaObject::Connection done =
            QObject::connect(bar, &npcgen::FindBar::searched, [&answered] { answered = true; });
        QTimer tick;
        auto lastTick = SteadyClock::now();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, 1000 * secondsSince(lastTick));
            lastTick = SteadyClock::now();
        });
        start = SteadyClock::now();
        tick.start(1);
        lastTick = start;
        bar->findNext();
        while (!answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double search = secondsSince(start);
        tick.stop();
        QObject::disconnect(done);
        state.SetIterationTime(search);
        windowTotal += search;
    }
    state.counters["floor_ms"] = 1000 * floorTotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = windowTotal / floorTotal;
    state.counters["key_gap_ms_max"] = longestGap;
}
BENCHMARK(BM_FindNoMatchBesideTheFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// "Re-roll the rest" of the largest run with its first character kept
// (32,766 re-rolled), until idle; the floor is the resulting text set into
// a fresh box.
void BM_RerollTheRestOfTheLargestRun(benchmark::State& state) {
    LargestRunWindow w;
    w.cursorToLine(1);
    menuCommand(w.window, "keep")->trigger();
    QAction* rerollRest = menuCommand(w.window, "rerollRest");
    double windowTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        rerollRest->trigger();
        settle();
        const double reroll = secondsSince(start);
        state.SetIterationTime(reroll);
        windowTotal += reroll;
        floorTotal += floorSeconds(w.output->toPlainText());
    }
    state.counters["floor_ms"] = 1000 * floorTotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = windowTotal / floorTotal;
}
BENCHMARK(BM_RerollTheRestOfTheLargestRun)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows' recovery copies go to a folder of the run's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
