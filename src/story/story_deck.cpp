#include "story/story_deck.h"

#include <cmath>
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

StoryDeck::StoryDeck(std::shared_ptr<const StoryTables> tables, std::uint64_t seed) : tables_(std::move(tables)) {
    std::uint64_t state = seed;
    std::vector<std::size_t> order;
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        const std::vector<StoryEntry>& entries = tables_->entries(static_cast<StoryField>(f));
        order.resize(entries.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        for (std::size_t i = order.size(); i > 1; --i) {
            std::swap(order[i - 1], order[splitmix64(state) % i]);
        }
        start_[f] = static_cast<double>(splitmix64(state) >> 11) * 0x1.0p-53;
        for (std::size_t s = 0; s < kSpeciesCount; ++s) {
            std::vector<const StoryEntry*>& dealt = dealt_[f][s];
            for (const std::size_t i : order) {
                if ((entries[i].species >> s & 1u) != 0) dealt.push_back(&entries[i]);
            }
        }
    }
}

Story StoryDeck::storyFor(std::size_t place, Species species, CharacterClass type, int level) const {
    Story story;
    std::uint64_t tags = 0;   // what the fields drawn so far say
    std::uint64_t shuns = 0;  // and what they never stand beside
    const double step = std::fmod(static_cast<double>(place) * kGoldenStep, 1.0);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        const std::vector<const StoryEntry*>& dealt = dealt_[f][static_cast<std::size_t>(species)];
        if (dealt.empty()) continue;
        const std::size_t size = dealt.size();
        double at = start_[f] + step;
        if (at >= 1.0) at -= 1.0;
        const std::size_t first = std::min(static_cast<std::size_t>(at * static_cast<double>(size)), size - 1);
        const StoryEntry* chosen = nullptr;
        const StoryEntry* firstFitting = nullptr;  // if every fitting entry clashes
        for (std::size_t k = 0; k < size; ++k) {
            const StoryEntry* entry = dealt[(first + k) % size];
            if (!entry->fits(species, type, level)) continue;
            if (firstFitting == nullptr) firstFitting = entry;
            if ((entry->tags & shuns) != 0 || (entry->shuns & tags) != 0) continue;
            chosen = entry;
            break;
        }
        if (chosen == nullptr) chosen = firstFitting;
        if (chosen == nullptr) continue;
        story.fields[f] = SheetText(chosen->text);
        tags |= chosen->tags;
        shuns |= chosen->shuns;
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
