// What ties cost: the largest run with stories and ties against the same
// run with stories alone, one after the other in every iteration.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "story/cast_ties.h"
#include "story/story_deck.h"
#include "writing/run_text.h"

namespace {

using npcgen::GeneratorOptions;
using npcgen::Pcg32RandomSource;

constexpr std::int16_t kSheets = 32767;

struct LargestRuns {
    GeneratorOptions options = [] {
        GeneratorOptions largest;
        largest.count = kSheets;
        largest.experienceChoice = 3;
        return largest;
    }();
    std::shared_ptr<const npcgen::StoryTables> tables =
        std::make_shared<const npcgen::StoryTables>(npcgen::StoryTables::builtIn());
    std::string text;
    npcgen::SheetWriter out{text};

    void run(std::uint64_t seed, bool ties) {
        auto random = Pcg32RandomSource::reproducible(seed);
        // The deck and the draw are made with the run: their cost is the run's.
        npcgen::StoryDeck deck(tables, npcgen::storySeedFromRunSeed(seed));
        std::unique_ptr<npcgen::TieDraw> draw =
            ties ? std::make_unique<npcgen::TieDraw>(tables, npcgen::storySeedFromRunSeed(seed)) : nullptr;
        npcgen::runGeneration(options, random, out, &deck, draw.get());
        benchmark::DoNotOptimize(text.data());
    }
};

// The time this thread has run: on a machine shared with other work, the
// two runs are compared by what they cost, not by how long they waited.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now() {
        timespec at{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
        return time_point(duration(std::int64_t{at.tv_sec} * 1'000'000'000 + at.tv_nsec));
    }
};

// "ratio": the run with ties as a multiple of the run with stories alone,
// in the thread's own time.
void BM_TiesBesideTheStories(benchmark::State& state) {
    using Clock = ThreadClock;
    LargestRuns runs;
    std::uint64_t seed = 1;
    std::chrono::duration<double> with{};
    std::chrono::duration<double> without{};
    std::vector<double> ratios;
    const auto timed = [&](bool ties) {
        const auto start = Clock::now();
        runs.run(seed, ties);
        return Clock::now() - start;
    };
    for (auto _ : state) {
        const bool withFirst = seed % 2 == 0;
        const std::chrono::duration<double> first = timed(withFirst);
        const std::chrono::duration<double> second = timed(!withFirst);
        (withFirst ? with : without) += first;
        (withFirst ? without : with) += second;
        ratios.push_back(withFirst ? first / second : second / first);
        state.SetIterationTime((first + second).count());
        ++seed;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ties_ms"] = 1000 * with.count() / iterations;
    state.counters["stories_ms"] = 1000 * without.count() / iterations;
    state.counters["ratio"] = with / without;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_TiesBesideTheStories)->Iterations(30)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
