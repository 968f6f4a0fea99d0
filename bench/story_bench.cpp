// What stories cost: the largest run with them against the same run
// without, and reading a game master's tables file of 10,000 entries.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "story/story_deck.h"
#include "writing/run_text.h"

namespace {

using npcgen::GeneratorOptions;
using npcgen::Pcg32RandomSource;

constexpr std::int16_t kSheets = 32767;

// The largest run, species and type at random, with stories or without,
// into one output string kept from run to run.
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

    void run(std::uint64_t seed, bool stories) {
        auto random = Pcg32RandomSource::reproducible(seed);
        // A run's deck is made with the run: its cost is the run's.
        std::unique_ptr<npcgen::StoryDeck> deck =
            stories ? std::make_unique<npcgen::StoryDeck>(tables, npcgen::storySeedFromRunSeed(seed)) : nullptr;
        npcgen::runGeneration(options, random, out, deck.get());
        benchmark::DoNotOptimize(text.data());
    }
};

void BM_LargestRun(benchmark::State& state) {
    const bool stories = state.range(0) != 0;
    LargestRuns runs;
    std::uint64_t seed = 1;
    for (auto _ : state) runs.run(seed++, stories);
    state.SetLabel(stories ? "with stories" : "without");
    state.counters["bytes_per_sheet"] = static_cast<double>(runs.text.size()) / kSheets;
}
BENCHMARK(BM_LargestRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same runs with and without stories, one after the other in every
// iteration, so that a busy machine slows both alike: "ratio" is the cost
// of stories as a multiple of the run.
void BM_StoriesBesideTheRun(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    LargestRuns runs;
    std::uint64_t seed = 1;
    std::chrono::duration<double> with{};
    std::chrono::duration<double> without{};
    std::vector<double> ratios;
    const auto timed = [&](bool stories) {
        const auto start = Clock::now();
        runs.run(seed, stories);
        return Clock::now() - start;
    };
    for (auto _ : state) {
        // Each goes first every other time: neither always finds the cache
        // the other left.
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
    state.counters["with_ms"] = 1000 * with.count() / iterations;
    state.counters["without_ms"] = 1000 * without.count() / iterations;
    state.counters["ratio"] = with / without;
    // The middle one of the iterations' own ratios: a pause of the machine
    // in one run moves it little.
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_StoriesBesideTheRun)->Iterations(40)->Unit(benchmark::kMillisecond)->UseManualTime();

// A file of 10,000 entries over the seven fields, most of them marked the
// ways a game master marks them: for kinds and against them, for levels and
// sheet marks, with tags, shuns and themes.
std::string gameMastersFile() {
    std::string text = "{\n";
    constexpr const char* kFields[] = {"looks", "manner", "wants", "quirk", "hook", "secret", "voice"};
    constexpr const char* kSpecies[] = {"Wookiee", "Human", "Twi'lek", "Rodian"};
    constexpr const char* kTypes[] = {"Pilot", "Doctor/Medic", "smuggler/pirate", "soldier"};
    constexpr const char* kMarks[] = {"force", "blaster", "droid", "speeder"};
    constexpr int kFieldCount = 7;
    for (int f = 0; f < kFieldCount; ++f) {
        text += std::string(f == 0 ? "" : ",\n") + "  \"" + kFields[f] + "\": [\n";
        const int entries = (10000 + f) / kFieldCount;
        for (int i = 0; i < entries; ++i) {
            text += std::string(i == 0 ? "" : ",\n") + "    {\"text\": \"Entry " + std::to_string(i) + " of the " +
                    kFields[f] + " of our campaign, written for this table\"";
            if (i % 5 == 1) text += std::string(", \"species\": [\"") + kSpecies[i % 4] + "\"]";
            if (i % 5 == 2) text += std::string(", \"types\": [\"") + kTypes[i % 4] + "\"], \"levels\": [2, 3, 4]";
            if (i % 5 == 3) text += ", \"notTypes\": [\"Savage\", \"Shaman\"], \"notSpecies\": [\"wookiee\"]";
            if (i % 5 == 4) text += std::string(", \"sheet\": [\"") + kMarks[i % 4] + "\"]";
            if (i % 7 == 0) text += ", \"tags\": [\"campaign\"], \"shuns\": [\"quiet\"]";
            text += ", \"theme\": \"theme" + std::to_string(i % 50) + "\"}";
        }
        text += "\n  ]";
    }
    return text + "\n}\n";
}

void BM_LoadTablesOf10000Entries(benchmark::State& state) {
    const std::string file = gameMastersFile();
    const npcgen::StoryTables builtIn = npcgen::StoryTables::builtIn();
    for (auto _ : state) {
        npcgen::StoryTables tables = builtIn;
        const auto problem = tables.addFile("campaign.json", file);
        if (problem) state.SkipWithError(problem->c_str());
        benchmark::DoNotOptimize(tables);
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_LoadTablesOf10000Entries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
