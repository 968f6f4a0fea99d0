#include "story/story_deck.h"

#include <algorithm>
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

// The place in a list of `size` entries (not none) where a draw starting
// at `start` (0 to 1) looks first.
std::size_t firstPlace(double start, std::size_t size) {
    // Through a signed integer, which the processor converts to in one step:
    // the place is far below its limit.
    const auto place = static_cast<std::size_t>(static_cast<std::int64_t>(start * static_cast<double>(size)));
    return std::min(place, size - 1);
}

const std::shared_ptr<const StoryTables>& programsTables() {
    static const auto tables = std::make_shared<const StoryTables>(StoryTables::builtIn());
    return tables;
}

}  // namespace

StoryDeck::~StoryDeck() = default;

StoryDeck::StoryDeck(std::shared_ptr<const StoryTables> tables, std::uint64_t seed)
    : tables_(std::move(tables)), seed_(seed) {
    if (tables_->changedAny()) programs_ = std::make_unique<StoryDeck>(programsTables(), seed);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        // A stream of its own for each field.
        std::uint64_t state = seed ^ (0xA24BAED4963EE407ULL * (f + 1));
        const std::vector<StoryEntry>& entries = tables_->entries(static_cast<StoryField>(f));
        std::vector<std::uint32_t>& order = order_[f];
        order.resize(entries.size());
        std::iota(order.begin(), order.end(), std::uint32_t{0});
        for (std::size_t i = order.size(); i > 1; --i) {
            std::swap(order[i - 1], order[splitmix64(state) % i]);
        }
        start_[f] = static_cast<double>(splitmix64(state) >> 11) * 0x1.0p-53;
        marks_[f].reserve(entries.size());
        for (const StoryEntry& entry : entries) marks_[f].push_back({entry.tags, entry.shuns, entry.levels});
    }
}

void StoryDeck::deal(std::size_t field, Species species, CharacterClass type, Dealt& dealt) {
    constexpr std::uint32_t kAllSpecies = (1u << kSpeciesCount) - 1;
    constexpr std::uint32_t kAllTypes = (1u << kClassCount) - 1;
    dealt.made = true;
    const std::vector<StoryEntry>& entries = tables_->entries(static_cast<StoryField>(field));
    const std::uint32_t speciesBit = 1u << static_cast<unsigned>(species);
    const std::uint32_t typeBit = 1u << static_cast<unsigned>(type);
    for (const std::uint32_t i : order_[field]) {
        const StoryEntry& entry = entries[i];
        if ((entry.species & speciesBit) == 0 || (entry.types & typeBit) == 0) continue;
        dealt.all.push_back(i);
        if (entry.species != kAllSpecies || entry.types != kAllTypes) dealt.marked.push_back(i);
    }
}

Story StoryDeck::draw(std::size_t place, Species species, CharacterClass type, int level) {
    Story story;
    draw(place, species, type, level, story);
    return story;
}

void StoryDeck::draw(std::size_t place, Species species, CharacterClass type, int level, Story& story) {
    Chosen chosen{};
    choose(place, species, type, level, chosen);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        if (chosen[f] != nullptr) {
            story.fields[f].emplace(chosen[f]->sheetText());
        } else {
            story.fields[f].reset();
        }
    }
}

void StoryDeck::choose(std::size_t place, Species species, CharacterClass type, int level, Chosen& chosen) {
    // How many fitting entries a character looks at, at most: enough for a
    // fresh one, few enough for the largest run.
    constexpr std::size_t kLooked = 32;
    // An entry is fresh when none of the last this many characters drew it:
    // more than a cast read at one table.
    constexpr std::uint32_t kRecent = 24;

    std::array<bool, kStoryFieldCount> drawn{};
    drawn.fill(true);
    if (programs_) {
        programs_->choose(place, species, type, level, chosen);
        for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
            drawn[f] = tables_->changed(static_cast<StoryField>(f));
            if (drawn[f]) chosen[f] = nullptr;
        }
    }
    // The fraction, exactly as fmod gives it, and faster.
    const double stepped = static_cast<double>(place) * kGoldenStep;
    const double step = stepped - std::floor(stepped);
    const std::uint32_t levelBit = std::uint32_t{1} << StoryEntry::levelBit(level);
    std::uint64_t coins = seed_ ^ (static_cast<std::uint64_t>(place) * 0xD1B54A32D192ED03ULL);
    const std::uint64_t coin = splitmix64(coins);
    // Where each field's draw starts, and in which list: asked of memory for
    // all fields at once, so that one field's wait overlaps the others'. The
    // coin falls either way at random, so its side is taken without a branch
    // that would be guessed wrong half the time.
    std::array<const Dealt*, kStoryFieldCount> lists{};
    std::array<double, kStoryFieldCount> starts{};
    std::array<bool, kStoryFieldCount> markedFirst{};
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        if (!drawn[f]) continue;
        lists[f] = &dealt(f, species, type);
        starts[f] = start_[f] + step;
        // Less one past the end, looked up rather than branched on.
        constexpr std::array<double, 2> kPastTheEnd{0.0, 1.0};
        starts[f] -= kPastTheEnd[starts[f] >= 1.0 ? 1 : 0];
        markedFirst[f] = ((coin >> f & 1u) != 0) & !lists[f]->marked.empty();
        const std::vector<std::uint32_t>& list = markedFirst[f] ? lists[f]->marked : lists[f]->all;
        if (!list.empty()) __builtin_prefetch(&list[firstPlace(starts[f], list.size())]);
    }
    // What the fields drawn so far say, and what they never stand beside.
    std::uint64_t tags = 0;
    std::uint64_t shuns = 0;
    for (const StoryEntry* other : chosen) {
        if (other == nullptr) continue;
        tags |= other->tags;
        shuns |= other->shuns;
    }
    constexpr std::uint32_t kNone = UINT32_MAX;
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        if (!drawn[f]) continue;
        const Dealt& dealt = *lists[f];
        if (dealt.all.empty()) continue;
        std::vector<Marks>& marks = marks_[f];
        if (draws_[f] < UINT32_MAX) ++draws_[f];
        const std::uint32_t now = draws_[f];
        const double start = starts[f];
        const auto age = [now](const Marks& entry) { return entry.lastDrawn == 0 ? UINT32_MAX : now - entry.lastDrawn; };
        // The dealt lists fit the character's species and type already.
        const auto fits = [levelBit](const Marks& entry) { return (entry.levels & levelBit) != 0; };
        const auto clashes = [tags, shuns](const Marks& entry) {
            return (entry.tags & shuns) != 0 || (entry.shuns & tags) != 0;
        };

        // The best entry: a fresh one, else the one drawn longest ago; one
        // that clashes with a field drawn already only if all do. Half the
        // time a fresh marked one first.
        std::uint32_t best = kNone;
        if (markedFirst[f]) {
            const std::vector<std::uint32_t>& marked = dealt.marked;
            const std::size_t size = marked.size();
            for (std::size_t k = 0, at = firstPlace(start, size); k < size; ++k, at = at + 1 == size ? 0 : at + 1) {
                const Marks& entry = marks[marked[at]];
                if (fits(entry) && age(entry) > kRecent && !clashes(entry)) {
                    best = marked[at];
                    break;
                }
            }
        }
        if (best == kNone) {
            const std::vector<std::uint32_t>& all = dealt.all;
            const std::size_t size = all.size();
            std::uint32_t bestScore = UINT32_MAX;
            std::uint32_t clashingScore = UINT32_MAX;
            std::uint32_t bestClashing = kNone;
            std::size_t looked = 0;
            for (std::size_t k = 0, at = firstPlace(start, size); k < size && looked < kLooked;
                 ++k, at = at + 1 == size ? 0 : at + 1) {
                const std::uint32_t index = all[at];
                const Marks& entry = marks[index];
                if (!fits(entry)) continue;
                ++looked;
                const std::uint32_t drawnAgo = age(entry);
                const std::uint32_t score = drawnAgo > kRecent ? 0 : 1 + (kRecent - drawnAgo);
                if (clashes(entry)) {
                    if (score < clashingScore) {
                        clashingScore = score;
                        bestClashing = index;
                    }
                    continue;
                }
                if (score < bestScore) {
                    bestScore = score;
                    best = index;
                }
                if (bestScore == 0) break;
            }
            if (best == kNone) best = bestClashing;
            if (best == kNone) continue;
        }
        Marks& drawnEntry = marks[best];
        drawnEntry.lastDrawn = now;
        tags |= drawnEntry.tags;
        shuns |= drawnEntry.shuns;
        chosen[f] = &tables_->entries(static_cast<StoryField>(f))[best];
        __builtin_prefetch(chosen[f]);
    }
}

std::uint64_t storySeedFromRunSeed(std::uint64_t runSeed) {
    // Mixed with a constant of its own, so a story seed never equals the
    // number the run's own source starts from.
    std::uint64_t state = runSeed ^ 0x73746F7279ULL;  // "story"
    return splitmix64(state);
}

}  // namespace npcgen
