// Reading sheets and writing each format, for a run of the largest count,
// beside making that run: the ratio of each to BM_Generate (the core's own
// figure, its output string reused) and to BM_GenerateIntoANewString (as a
// program makes a run) is the figure.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "export/export_service.h"
#include "writing/foundry_actors.h"
#include "reading/json_reader.h"
#include "writing/character_json.h"
#include "writing/markdown.h"
#include "reading/sheet_reader.h"
#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "writing/run_text.h"
#include "writing/sheet_text.h"

namespace {

using namespace npcgen;

constexpr std::int16_t kSheets = 32767;

GeneratorOptions largestRun() {
    GeneratorOptions options;
    options.count = kSheets;
    options.experienceChoice = 3;
    return options;
}

// The run every benchmark works on, made once.
const std::string& runText() {
    static const std::string text = [] {
        auto random = Pcg32RandomSource::reproducible(3);
        return generateSheets(largestRun(), random);
    }();
    return text;
}

const Roster& runRoster() {
    static const Roster roster = readSheets(runText()).roster;
    return roster;
}

void perSheet(benchmark::State& state, std::size_t bytes) {
    const auto sheets = static_cast<double>(state.iterations()) * kSheets;
    state.SetItemsProcessed(static_cast<std::int64_t>(sheets));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["time_per_sheet"] =
        benchmark::Counter(sheets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Making the run, as the core benchmark does: the measure of the others.
void BM_Generate(benchmark::State& state) {
    auto random = Pcg32RandomSource::reproducible(3);
    std::string text;
    SheetWriter out(text);
    for (auto _ : state) {
        runGeneration(largestRun(), random, out);
        benchmark::DoNotOptimize(text.data());
    }
    perSheet(state, text.size());
}
BENCHMARK(BM_Generate)->Unit(benchmark::kMillisecond);

// Making the run into a new string each time, as the text mode does: the
// same first touch of fresh memory that every writer below pays for its
// output.
void BM_GenerateIntoANewString(benchmark::State& state) {
    auto random = Pcg32RandomSource::reproducible(3);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = generateSheets(largestRun(), random);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    perSheet(state, bytes);
}
BENCHMARK(BM_GenerateIntoANewString)->Unit(benchmark::kMillisecond);

// Times `work` (which gives the bytes it made) in every iteration beside
// making the run as BM_Generate does, one after the other, so that a busy
// machine slows both alike: "ratio" is the work's total time as a multiple
// of the run's, and "median_ratio" the middle one of the iterations' own.
template <class Work>
void besideGenerating(benchmark::State& state, Work work) {
    using Clock = std::chrono::steady_clock;
    auto random = Pcg32RandomSource::reproducible(3);
    std::string text;
    SheetWriter out(text);
    std::chrono::duration<double> generating{};
    std::chrono::duration<double> working{};
    std::vector<double> ratios;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        runGeneration(largestRun(), random, out);
        benchmark::DoNotOptimize(text.data());
        const auto generated = Clock::now();
        bytes = work();
        const std::chrono::duration<double> run = generated - start;
        const std::chrono::duration<double> worked = Clock::now() - generated;
        generating += run;
        working += worked;
        ratios.push_back(worked / run);
        state.SetIterationTime(worked.count());
    }
    perSheet(state, bytes);
    state.counters["generate_ms"] = 1000 * generating.count() / static_cast<double>(state.iterations());
    state.counters["ratio"] = working / generating;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
}

void BM_ReadSheets(benchmark::State& state) {
    const std::string& text = runText();
    besideGenerating(state, [&] {
        Reading reading = readSheets(text);
        benchmark::DoNotOptimize(reading.roster.characters.data());
        return text.size();
    });
}
BENCHMARK(BM_ReadSheets)->Unit(benchmark::kMillisecond)->UseManualTime();

template <class Write>
void writing(benchmark::State& state, Write write) {
    const Roster& roster = runRoster();
    besideGenerating(state, [&] {
        const std::string out = write(roster);
        benchmark::DoNotOptimize(out.data());
        return out.size();
    });
}

void BM_WriteSheetText(benchmark::State& state) {
    writing(state, [](const Roster& roster) { return sheetText(roster.characters); });
}
BENCHMARK(BM_WriteSheetText)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_WriteJson(benchmark::State& state) {
    writing(state, [](const Roster& roster) { return toJson(roster); });
}
BENCHMARK(BM_WriteJson)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_WriteMarkdown(benchmark::State& state) {
    writing(state, [](const Roster& roster) { return toMarkdown(roster); });
}
BENCHMARK(BM_WriteMarkdown)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_WriteFoundryActors(benchmark::State& state) {
    writing(state, [](const Roster& roster) { return foundryActors(roster.characters); });
}
BENCHMARK(BM_WriteFoundryActors)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The whole cast as a Foundry module on disk: the pack's documents, the
// LevelDB databases (the actors and the journal, written and compacted),
// the tokens and module.json, into a fresh
// folder each time. "bytes" is the module's size on disk.
void BM_WriteFoundryModule(benchmark::State& state) {
    namespace fs = std::filesystem;
    const Roster& roster = runRoster();
    const fs::path parent = fs::temp_directory_path() / ("npcgen-bench-" + std::to_string(::getpid()));
    fs::create_directories(parent);
    const fs::path module = parent / "npcgen-bench";
    besideGenerating(state, [&] {
        fs::remove_all(module);
        if (auto problem = writeFoundryModule(roster, module, "bench", false)) {
            state.SkipWithError(problem->c_str());
            return std::size_t{0};
        }
        std::uintmax_t bytes = 0;
        for (const auto& entry : fs::recursive_directory_iterator(module)) {
            if (entry.is_regular_file()) bytes += entry.file_size();
        }
        return static_cast<std::size_t>(bytes);
    });
    fs::remove_all(parent);
}
BENCHMARK(BM_WriteFoundryModule)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ReadJson(benchmark::State& state) {
    const std::string json = toJson(runRoster());
    besideGenerating(state, [&] {
        Reading reading = readJson(json);
        benchmark::DoNotOptimize(reading.roster.characters.data());
        return json.size();
    });
}
BENCHMARK(BM_ReadJson)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
