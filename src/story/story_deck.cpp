#include "story/story_deck.h"

#include <algorithm>
#include <bit>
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

// The place (0 to 63) of set bit `rank` (counting from 0) of `bits`, which
// has more set bits than that: found by the bytes' counts, not bit by bit.
unsigned selectBit(std::uint64_t bits, unsigned rank) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::uint64_t counts = bits - ((bits >> 1) & 0x5555555555555555ULL);
    counts = (counts & 0x3333333333333333ULL) + ((counts >> 2) & 0x3333333333333333ULL);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    // Byte i: the set bits of bytes 0 to i (at most 64, so no byte carries).
    const std::uint64_t upTo = counts * kOnes;
    // A high bit for each byte wholly before the bit sought: those whose
    // count up to them is at most `rank`.
    const std::uint64_t wholly = ((rank * kOnes | kHighs) - upTo) & kHighs;
    const unsigned byte = static_cast<unsigned>(std::countr_zero(~wholly & kHighs)) / 8;
    const unsigned passed = byte == 0 ? 0 : static_cast<unsigned>(upTo >> (8 * byte - 8)) & 0xFF;
    unsigned inByte = static_cast<unsigned>(bits >> (8 * byte)) & 0xFF;
    for (unsigned skipped = rank - passed; skipped > 0; --skipped) inByte &= inByte - 1;
    return 8 * byte + static_cast<unsigned>(std::countr_zero(inByte));
}

// Walks a list of places given a 64-bit word at a time by `word` (place
// 64 * w + b is in it when bit b of word(w) is set), from its `first`-th
// place (counting from 0) on, round from its start, `size` places in all
// (the list's size), until `visit` says it has seen enough. `before` counts
// the list's places before each of its `words` words.
template <class Word, class Visit>
void walk(const Word& word, const std::uint32_t* before, std::size_t words, std::size_t size, std::size_t first,
          const Visit& visit) {
    if (size == 0) return;
    // The word that holds the first place: the last with no more before it,
    // found by halves without a branch to guess.
    const std::uint32_t* at = before;
    for (std::size_t left = words; left > 1;) {
        const std::size_t half = left / 2;
        at = at[half] <= first ? at + half : at;
        left -= half;
    }
    std::size_t w = static_cast<std::size_t>(at - before);
    std::uint64_t bits = word(w);
    if (first > before[w]) bits &= ~std::uint64_t{0} << selectBit(bits, static_cast<unsigned>(first - before[w]));
    for (std::size_t k = 0; k < size; ++k) {
        while (bits == 0) {
            w = w + 1 == words ? 0 : w + 1;
            bits = word(w);
        }
        const std::size_t place = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        if (visit(place)) return;
    }
}

const std::shared_ptr<const StoryTables>& programsTables() {
    static const auto tables = std::make_shared<const StoryTables>(StoryTables::builtIn());
    return tables;
}

// For each field, the chance that a character looks first among the entries
// written for its species, its type, its level, its sheet (one coin chooses
// at most one of them); the rest of the time, among all that fit it. Looks
// and voices speak of the body and the species, wants and hooks of the
// trade, secrets of how far a character has come and what it carries.
constexpr std::array<std::array<double, 4>, kStoryFieldCount> kLeaning{{
    // species type  level  sheet
    {0.52,     0.04, 0.00,  0.06},  // looks
    {0.08,     0.25, 0.00,  0.08},  // manner
    {0.00,     0.38, 0.22,  0.06},  // wants
    {0.08,     0.12, 0.00,  0.15},  // quirk
    {0.00,     0.30, 0.28,  0.08},  // hook
    {0.00,     0.12, 0.55,  0.20},  // secret
    {0.30,     0.08, 0.00,  0.08},  // voice
}};

// A few entries written for a character must not stand in every cast of its
// kind: the chance of looking among them first is at most their number
// over this (a character of a kind with 30 such looks looks there at most
// half the time), so the next cast of twenty of that kind meets other
// lines.
constexpr double kEntriesPerChance = 60.0;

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
        const std::size_t words = (order.size() + 63) / 64;
        words_[f] = words;
        std::vector<std::uint64_t>& sets = sets_[f];
        sets.assign((kWaySets + kWays) * words, 0);
        const std::vector<std::uint8_t>& written = tables_->kindIndex().fields[f].written;
        for (std::size_t place = 0; place < order.size(); ++place) {
            const StoryEntry& entry = entries[order[place]];
            const std::uint64_t bit = std::uint64_t{1} << (place % 64);
            const std::size_t word = place / 64;
            for (std::uint32_t species = entry.species; species != 0; species &= species - 1) {
                sets[static_cast<std::size_t>(std::countr_zero(species)) * words + word] |= bit;
            }
            for (std::uint32_t types = entry.types; types != 0; types &= types - 1) {
                sets[(kTypeSets + static_cast<std::size_t>(std::countr_zero(types))) * words + word] |= bit;
            }
            for (std::size_t way = 0; way < kWays; ++way) {
                if ((written[order[place]] >> way & 1u) != 0) sets[(kWaySets + way) * words + word] |= bit;
            }
        }
        marks_[f].reserve(entries.size());
        tagBits_[f].reserve(entries.size());
        for (const StoryEntry& entry : entries) {
            marks_[f].push_back({entry.sheet, entry.notSheet, 0, entry.theme, static_cast<std::uint8_t>(entry.levels)});
            tagBits_[f].push_back({entry.tags, entry.shuns});
        }
    }
}

void StoryDeck::deal(std::size_t kind) {
    Kind& dealt = kinds_[kind];
    dealt.made = true;
    std::size_t total = 0;
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        dealt.field[f] = total;
        total += kLists * words_[f];
    }
    dealt.before.resize(total);
    const std::size_t species = kind / kClassCount;
    const std::size_t type = kind % kClassCount;
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        const std::size_t words = words_[f];
        const std::uint64_t* fitsSpecies = set(f, species);
        const std::uint64_t* fitsType = set(f, kTypeSets + type);
        std::uint32_t* before = dealt.before.data() + dealt.field[f];
        for (std::size_t list = 0; list < kLists; ++list) {
            const std::uint64_t* inWay = list == 0 ? nullptr : set(f, kWaySets + list - 1);
            std::uint32_t count = 0;
            for (std::size_t w = 0; w < words; ++w) {
                before[list * words + w] = count;
                const std::uint64_t bits = fitsSpecies[w] & fitsType[w] & (inWay ? inWay[w] : ~std::uint64_t{0});
                count += static_cast<std::uint32_t>(std::popcount(bits));
            }
        }
    }
}

Story StoryDeck::draw(std::size_t place, Species species, CharacterClass type, int level, SheetMarks sheet) {
    Story story;
    draw(place, species, type, level, sheet, story);
    return story;
}

void StoryDeck::draw(std::size_t place, Species species, CharacterClass type, int level, SheetMarks sheet,
                     Story& story) {
    Chosen chosen{};
    choose(place, species, type, level, sheet, chosen);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        if (chosen[f] != nullptr) {
            story.fields[f].emplace(chosen[f]->sheetText());
        } else {
            story.fields[f].reset();
        }
    }
}

void StoryDeck::choose(std::size_t place, Species species, CharacterClass type, int level, SheetMarks sheet,
                       Chosen& chosen) {
    // How many fitting entries a character looks at, at most: enough for a
    // fresh one, few enough for the largest run.
    constexpr std::size_t kLooked = 32;
    // An entry is fresh when none of the last this many characters drew it:
    // more than a cast read at one table.
    constexpr std::uint32_t kRecent = 24;

    std::array<bool, kStoryFieldCount> drawn{};
    drawn.fill(true);
    if (programs_) {
        programs_->choose(place, species, type, level, sheet, chosen);
        for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
            drawn[f] = tables_->changed(static_cast<StoryField>(f));
            if (drawn[f]) chosen[f] = nullptr;
        }
    }
    // The fraction, exactly as fmod gives it, and faster.
    const double stepped = static_cast<double>(place) * kGoldenStep;
    const double step = stepped - std::floor(stepped);
    const std::uint32_t levelBit = std::uint32_t{1} << StoryEntry::levelBit(level);
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint64_t coins = seed_ ^ (static_cast<std::uint64_t>(place) * 0xD1B54A32D192ED03ULL);

    // What the story says so far, and what it never stands beside: the
    // sheet's marks are tags of the character too.
    std::uint64_t tags = sheet;
    std::uint64_t shuns = 0;
    // The themes drawn so far, and a bit for each (by its number's last six
    // bits): an entry whose bit is clear shares no theme with the story,
    // told without a walk through the themes.
    std::array<std::uint16_t, kStoryFieldCount> themes{};
    std::size_t themeCount = 0;
    std::uint64_t themeBits = 0;
    for (const StoryEntry* other : chosen) {
        if (other == nullptr) continue;
        tags |= other->tags;
        shuns |= other->shuns;
        if (other->theme != 0) {
            themes[themeCount++] = other->theme;
            themeBits |= std::uint64_t{1} << (other->theme % 64);
        }
    }
    const std::size_t kindNumber = StoryKindIndex::kind(species, type);
    const Kind& kind = dealt(kindNumber);
    const StoryKindIndex& index = tables_->kindIndex();
    const std::size_t ofSpecies = static_cast<std::size_t>(species);
    const std::size_t ofType = kTypeSets + static_cast<std::size_t>(type);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        // Every field tosses its coin, drawn or not: a game master's file
        // leaves the other fields' coins as they were.
        const double coin = static_cast<double>(splitmix64(coins) >> 11) * 0x1.0p-53;
        if (!drawn[f]) continue;
        const std::array<std::uint32_t, kLists>& sizes = index.fields[f].sizes[kindNumber];
        if (sizes[0] == 0) continue;
        if (draws_[f] < UINT32_MAX) ++draws_[f];
        const std::uint32_t now = draws_[f];
        double start = start_[f] + step;
        if (start >= 1.0) start -= 1.0;
        std::vector<Marks>& marks = marks_[f];
        const std::vector<std::uint32_t>& order = order_[f];
        const std::size_t words = words_[f];
        const std::uint64_t* fitsSpecies = set(f, ofSpecies);
        const std::uint64_t* fitsType = set(f, ofType);
        const std::uint32_t* before = kind.before.data() + kind.field[f];
        const auto age = [now](const Marks& entry) { return entry.lastDrawn == 0 ? UINT32_MAX : now - entry.lastDrawn; };
        // The kind's lists fit the character's species and type already.
        const auto fits = [levelBit, sheet](const Marks& entry) {
            return ((entry.levels & levelBit) != 0) & ((entry.sheet & ~sheet) == 0) & ((entry.notSheet & sheet) == 0);
        };
        const std::vector<TagBits>& tagBits = tagBits_[f];
        // Whether an entry fits and stands beside the story, all asked at
        // once: which entries pass is as good as random, and a branch on
        // each question would be guessed wrong half the time.
        const auto standsBeside = [tags, shuns, &themes, themeCount, themeBits, &tagBits](const Marks& entry,
                                                                                           std::uint32_t index) {
            bool clash = false;
            if (entry.theme != 0 && (themeBits >> (entry.theme % 64) & 1u) != 0) {
                for (std::size_t t = 0; t < themeCount; ++t) clash |= themes[t] == entry.theme;
            }
            return !clash & ((tagBits[index].tags & shuns) == 0) & ((tagBits[index].shuns & tags) == 0);
        };

        // Which entries the coin says to look at first, if any, and whether
        // they are enough for it (the coin's place in its way's share is a
        // coin of its own).
        std::size_t way = 0;
        for (double below = 0.0; way < kWays; ++way) {
            below += kLeaning[f][way];
            if (coin < below) break;
        }
        if (way < kWays) {
            double below = 0.0;
            for (std::size_t w = 0; w <= way; ++w) below += kLeaning[f][w];
            const double within = (coin - (below - kLeaning[f][way])) / kLeaning[f][way];
            std::size_t fitting = 0;
            if (way == kSheetWay) {
                const std::uint64_t* inWay = set(f, kWaySets + way);
                for (std::size_t w = 0; w < words; ++w) {
                    for (std::uint64_t bits = fitsSpecies[w] & fitsType[w] & inWay[w]; bits != 0; bits &= bits - 1) {
                        const Marks& asks = marks[order[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]];
                        fitting += fits(asks);
                    }
                }
            } else {
                fitting = index.fields[f].fitting[kindNumber][way][StoryEntry::levelBit(level)];
            }
            if (within * kLeaning[f][way] * kEntriesPerChance >= static_cast<double>(fitting)) way = kWays;
        }
        std::uint32_t best = kNone;
        if (way < kWays) {
            const std::uint64_t* inWay = set(f, kWaySets + way);
            const std::size_t size = sizes[1 + way];
            walk([&](std::size_t w) { return fitsSpecies[w] & fitsType[w] & inWay[w]; }, before + (1 + way) * words,
                 words, size, size == 0 ? 0 : firstPlace(start, size), [&](std::size_t place) {
                     const std::uint32_t entryIndex = order[place];
                     const Marks& entry = marks[entryIndex];
                     if (fits(entry) & (age(entry) > kRecent) & standsBeside(entry, entryIndex)) {
                         best = entryIndex;
                         return true;
                     }
                     return false;
                 });
        }
        // Else a fresh one of all, or the one drawn longest ago; none that
        // would contradict the story (the field is left out first).
        if (best == kNone) {
            const std::size_t size = sizes[0];
            std::uint32_t bestScore = UINT32_MAX;
            std::size_t looked = 0;
            walk([&](std::size_t w) { return fitsSpecies[w] & fitsType[w]; }, before, words, size,
                 firstPlace(start, size), [&](std::size_t place) {
                     const std::uint32_t entryIndex = order[place];
                     const Marks& entry = marks[entryIndex];
                     if (!(fits(entry) & standsBeside(entry, entryIndex))) return false;
                     ++looked;
                     const std::uint32_t drawnAgo = age(entry);
                     const std::uint32_t score = drawnAgo > kRecent ? 0 : 1 + (kRecent - drawnAgo);
                     if (score < bestScore) {
                         bestScore = score;
                         best = entryIndex;
                     }
                     return bestScore == 0 || looked == kLooked;
                 });
            if (best == kNone) continue;
        }
        Marks& drawnEntry = marks[best];
        drawnEntry.lastDrawn = now;
        tags |= tagBits[best].tags;
        shuns |= tagBits[best].shuns;
        if (drawnEntry.theme != 0) {
            themes[themeCount++] = drawnEntry.theme;
            themeBits |= std::uint64_t{1} << (drawnEntry.theme % 64);
        }
        chosen[f] = &tables_->entries(static_cast<StoryField>(f))[best];
    }
}

std::uint64_t storySeedFromRunSeed(std::uint64_t runSeed) {
    // Mixed with a constant of its own, so a story seed never equals the
    // number the run's own source starts from.
    std::uint64_t state = runSeed ^ 0x73746F7279ULL;  // "story"
    return splitmix64(state);
}

}  // namespace npcgen
