// What stories cost: the largest run with them against the same run
// without, and reading a game master's tables file of 10,000 entries.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "random/pcg32_random_source.h"
#include "story/story_deck.h"
#include "writing/run_text.h"

namespace {

using npcgen::GeneratorOptions;
using npcgen::Pcg32RandomSource;

constexpr std::int16_t kSheets = 32767;

// The largest run, species and type at random; with stories when asked.
void BM_LargestRun(benchmark::State& state) {
    const bool stories = state.range(0) != 0;
    GeneratorOptions options;
    options.count = kSheets;
    options.experienceChoice = 3;
    const auto tables = std::make_shared<const npcgen::StoryTables>(npcgen::StoryTables::builtIn());
    std::string text;
    npcgen::SheetWriter out(text);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        auto random = Pcg32RandomSource::reproducible(seed);
        // A run's deck is made with the run: its cost is the run's.
        std::unique_ptr<npcgen::StoryDeck> deck =
            stories ? std::make_unique<npcgen::StoryDeck>(tables, npcgen::storySeedFromRunSeed(seed)) : nullptr;
        npcgen::runGeneration(options, random, out, deck.get());
        benchmark::DoNotOptimize(text.data());
        ++seed;
    }
    state.SetLabel(stories ? "with stories" : "without");
    state.counters["bytes_per_sheet"] = static_cast<double>(text.size()) / kSheets;
}
BENCHMARK(BM_LargestRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A file of 10,000 entries, two thousand a field, a third of them marked.
std::string gameMastersFile() {
    std::string text = "{\n";
    constexpr const char* kFields[] = {"looks", "manner", "wants", "quirk", "hook"};
    constexpr const char* kSpecies[] = {"Wookiee", "Human", "Twi\u00B4lek", "Rodian"};
    constexpr const char* kTypes[] = {"pilot", "doctor", "smuggler/pirate", "soldier"};
    for (int f = 0; f < 5; ++f) {
        text += std::string(f == 0 ? "" : ",\n") + "  \"" + kFields[f] + "\": [\n";
        for (int i = 0; i < 2000; ++i) {
            text += std::string(i == 0 ? "" : ",\n") + "    {\"text\": \"Entry " + std::to_string(i) + " of the " +
                    kFields[f] + " of our campaign, written for this table\"";
            if (i % 3 == 1) text += std::string(", \"species\": [\"") + kSpecies[i % 4] + "\"]";
            if (i % 3 == 2) text += std::string(", \"types\": [\"") + kTypes[i % 4] + "\"], \"levels\": [2, 3, 4]";
            if (i % 7 == 0) text += ", \"tags\": [\"campaign\"], \"shuns\": [\"quiet\"]";
            text += "}";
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
