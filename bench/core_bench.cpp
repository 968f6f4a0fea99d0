// How fast the core writes sheets, and how that compares with the cheapest
// possible way to produce the same bytes: copying them with memcpy.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "run/generation_run.h"
#include "writing/run_text.h"
#include "random/pcg32_random_source.h"

namespace {

using npcgen::GeneratorOptions;
using npcgen::Pcg32RandomSource;

// The largest count a run takes.
constexpr std::int16_t kSheets = 32767;

// A run of the largest count at one level, species and type at random.
GeneratorOptions largestRun(int level) {
    GeneratorOptions options;
    options.count = kSheets;
    options.experienceChoice = level;
    return options;
}

void reportPerSheet(benchmark::State& state, std::size_t bytes) {
    const auto sheets = static_cast<double>(state.iterations()) * kSheets;
    state.SetItemsProcessed(static_cast<std::int64_t>(sheets));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["bytes_per_sheet"] = static_cast<double>(bytes) / kSheets;
    state.counters["time_per_sheet"] =
        benchmark::Counter(sheets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One whole run into a string that keeps its capacity between runs, as the
// window's text does.
void BM_CoreRun(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const GeneratorOptions options = largestRun(level);
    auto random = Pcg32RandomSource::reproducible(static_cast<std::uint64_t>(level));
    std::string text;
    npcgen::SheetWriter out(text);
    for (auto _ : state) {
        npcgen::runGeneration(options, random, out);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    reportPerSheet(state, text.size());
}
BENCHMARK(BM_CoreRun)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// The floor: copying the bytes of the same run into a buffer already touched.
void BM_MemcpyFloor(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    auto random = Pcg32RandomSource::reproducible(static_cast<std::uint64_t>(level));
    const std::string source = npcgen::generateSheets(largestRun(level), random);
    std::string target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    reportPerSheet(state, source.size());
}
BENCHMARK(BM_MemcpyFloor)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
