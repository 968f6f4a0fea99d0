#include "story/story_deck.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace npcgen {
namespace {

// One step of splitmix64: a small, well-known stream, enough for shuffling.
std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Consecutive places step through a field's order by the golden ratio's
// fraction: the first n of them always lie nearly evenly apart.
constexpr double kGoldenStep = 0.6180339887498949;

}  // namespace

StoryDeck::StoryDeck(std::shared_ptr<const StoryTables> tables, std::uint64_t seed)
    : tables_(std::move(tables)), seed_(seed) {
    std::vector<std::uint32_t> order;
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        // A stream of its own for each field: a game master's file that
        // replaces one field deals the others as before.
        std::uint64_t state = seed ^ (0xA24BAED4963EE407ULL * (f + 1));
        const std::vector<StoryEntry>& entries = tables_->entries(static_cast<StoryField>(f));
        order.resize(entries.size());
        std::iota(order.begin(), order.end(), std::uint32_t{0});
        for (std::size_t i = order.size(); i > 1; --i) {
            std::swap(order[i - 1], order[splitmix64(state) % i]);
        }
        start_[f] = static_cast<double>(splitmix64(state) >> 11) * 0x1.0p-53;
        uses_[f].assign(entries.size(), 0);
        for (std::size_t s = 0; s < kSpeciesCount; ++s) {
            std::vector<std::uint32_t>& dealt = dealt_[f][s];
            for (const std::uint32_t i : order) {
                if ((entries[i].species >> s & 1u) != 0) dealt.push_back(i);
            }
        }
    }
}

Story StoryDeck::draw(std::size_t place, Species species, CharacterClass type, int level) {
    // How many fitting entries a character looks at for one the run has not
    // used: enough for any cast read at a table, few enough for the largest run.
    constexpr std::size_t kLooked = 64;
    constexpr std::uint32_t kAllSpecies = (1u << kSpeciesCount) - 1;
    constexpr std::uint32_t kAllTypes = (1u << kClassCount) - 1;

    Story story;
    std::uint64_t tags = 0;   // what the fields drawn so far say
    std::uint64_t shuns = 0;  // and what they never stand beside
    const double step = std::fmod(static_cast<double>(place) * kGoldenStep, 1.0);
    std::uint64_t coins = seed_ ^ (static_cast<std::uint64_t>(place) * 0xD1B54A32D192ED03ULL);
    const std::uint64_t coin = splitmix64(coins);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        const std::vector<StoryEntry>& entries = tables_->entries(static_cast<StoryField>(f));
        const std::vector<std::uint32_t>& dealt = dealt_[f][static_cast<std::size_t>(species)];
        if (dealt.empty()) continue;
        const bool markedFirst = (coin >> f & 1u) != 0;
        const std::size_t size = dealt.size();
        double at = start_[f] + step;
        if (at >= 1.0) at -= 1.0;
        const std::size_t first = std::min(static_cast<std::size_t>(at * static_cast<double>(size)), size - 1);
        // The best entry seen: fewest uses, then (when marked ones go first)
        // marked; an entry that clashes with a field drawn only if all do.
        std::uint64_t best = UINT64_MAX;
        std::uint64_t bestClashing = UINT64_MAX;
        std::uint32_t chosen = 0;
        std::uint32_t chosenClashing = 0;
        std::size_t looked = 0;
        for (std::size_t k = 0; k < size && looked < kLooked; ++k) {
            const std::uint32_t index = dealt[(first + k) % size];
            const StoryEntry& entry = entries[index];
            if (!entry.fits(species, type, level)) continue;
            ++looked;
            const bool marked = entry.species != kAllSpecies || entry.types != kAllTypes;
            const std::uint64_t score = std::uint64_t{uses_[f][index]} * 2 + (markedFirst && !marked ? 1 : 0);
            if ((entry.tags & shuns) != 0 || (entry.shuns & tags) != 0) {
                if (score < bestClashing) {
                    bestClashing = score;
                    chosenClashing = index;
                }
                continue;
            }
            if (score < best) {
                best = score;
                chosen = index;
                if (score == 0) break;
            }
        }
        if (best == UINT64_MAX) {
            if (bestClashing == UINT64_MAX) continue;
            chosen = chosenClashing;
        }
        const StoryEntry& entry = entries[chosen];
        if (uses_[f][chosen] < UINT32_MAX) ++uses_[f][chosen];
        story.fields[f] = SheetText(entry.text);
        tags |= entry.tags;
        shuns |= entry.shuns;
    }
    return story;
}

std::uint64_t storySeedFromRunSeed(std::uint64_t runSeed) {
    // Mixed with a constant of its own, so a story seed never equals the
    // number the run's own source starts from.
    std::uint64_t state = runSeed ^ 0x73746F7279ULL;  // "story"
    return splitmix64(state);
}

}  // namespace npcgen
