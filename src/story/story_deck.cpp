#include "story/story_deck.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "random/splitmix64.h"

namespace npcgen {
namespace {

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
        marks_[f].reserve(entries.size());
        tagBits_[f].reserve(entries.size());
        for (const StoryEntry& entry : entries) {
            marks_[f].push_back({entry.sheet, entry.notSheet, 0, entry.theme, static_cast<std::uint8_t>(entry.levels)});
            tagBits_[f].push_back({entry.tags, entry.shuns});
        }
    }
}

void StoryDeck::deal(std::size_t kind) {
    dealtKinds_[kind] = 1;
    const StoryKindIndex& index = tables_->kindIndex();
    Kind& dealt = kinds_[kind];
    std::size_t total = 0;
    std::size_t sheetTotal = 0;
    for (const StoryKindIndex::Field& field : index.fields) {
        // Each list with a spare slot past its end (see below).
        for (const std::uint32_t size : field.sizes[kind]) total += size + 1;
        sheetTotal += field.sizes[kind][1 + kSheetWay];
    }
    // Sized once: the spans below point into them.
    dealt.lists.resize(total);
    dealt.sheetAsks.resize(sheetTotal);
    std::uint32_t* next = dealt.lists.data();
    SheetAsks* nextAsks = dealt.sheetAsks.data();
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        const StoryKindIndex::Field& field = index.fields[f];
        const std::array<std::uint32_t, 1 + kWays>& sizes = field.sizes[kind];
        Dealt& lists = dealt.fields[f];
        std::uint32_t* all = next;
        lists.all = {next, sizes[0]};
        next += sizes[0] + 1;
        std::array<std::uint32_t*, kWays> written{};
        for (std::size_t way = 0; way < kWays; ++way) {
            written[way] = next;
            lists.written[way] = {next, sizes[1 + way]};
            next += sizes[1 + way] + 1;
        }
        SheetAsks* asks = nextAsks;
        lists.sheetAsks = {nextAsks, sizes[1 + kSheetWay]};
        nextAsks += sizes[1 + kSheetWay];
        lists.fitting = field.fitting[kind];
        const std::vector<Marks>& marks = marks_[f];
        // Without a branch on each entry (whether one belongs is as good as
        // random, and a guessed branch costs more than the copy): each is
        // written at its list's end, which moves on only past those that
        // belong, so each list has a spare slot past its end.
        const std::uint64_t* fits = field.fits.data() + kind * field.words;
        std::uint32_t* end = all;
        for (const std::uint32_t i : order_[f]) {
            *end = i;
            end += fits[i / 64] >> (i % 64) & 1u;
        }
        std::array<std::uint32_t*, kWays> to = written;
        for (const std::uint32_t* from = all; from != end; ++from) {
            const std::uint32_t i = *from;
            const unsigned writtenFor = field.written[i];
            for (std::size_t way = 0; way < kWays; ++way) {
                *to[way] = i;
                to[way] += writtenFor >> way & 1u;
            }
        }
        for (const std::uint32_t* from = written[kSheetWay]; from != written[kSheetWay] + sizes[1 + kSheetWay]; ++from) {
            *asks++ = {marks[*from].sheet, marks[*from].notSheet, marks[*from].levels};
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
    std::uint64_t coins = seed_ ^ (static_cast<std::uint64_t>(place) * 0xD1B54A32D192ED03ULL);

    // What the story says so far, and what it never stands beside: the
    // sheet's marks are tags of the character too.
    std::uint64_t tags = sheet;
    std::uint64_t shuns = 0;
    std::array<std::uint16_t, kStoryFieldCount> themes{};
    std::size_t themeCount = 0;
    for (const StoryEntry* other : chosen) {
        if (other == nullptr) continue;
        tags |= other->tags;
        shuns |= other->shuns;
        if (other->theme != 0) themes[themeCount++] = other->theme;
    }
    // Each field's coin, list and starting place, asked of memory for all
    // fields at once, so that one field's wait overlaps the others'. Every
    // field tosses its coin, drawn or not: a game master's file leaves the
    // other fields' coins as they were.
    std::array<double, kStoryFieldCount> coinOf{};
    std::array<std::size_t, kStoryFieldCount> wayOf{};
    std::array<double, kStoryFieldCount> startOf{};
    std::array<const Dealt*, kStoryFieldCount> dealtOf{};
    const Kind& kind = dealt(species, type);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        coinOf[f] = static_cast<double>(splitmix64(coins) >> 11) * 0x1.0p-53;
        if (!drawn[f]) continue;
        dealtOf[f] = &kind.fields[f];
        startOf[f] = start_[f] + step;
        if (startOf[f] >= 1.0) startOf[f] -= 1.0;
        // Which entries the coin says to look at first, if any.
        std::size_t way = 0;
        for (double below = 0.0; way < kWays; ++way) {
            below += kLeaning[f][way];
            if (coinOf[f] < below) break;
        }
        wayOf[f] = way;
        // The list of all is where most draws end, even when the coin
        // chose another first.
        const std::span<const std::uint32_t> all = dealtOf[f]->all;
        if (!all.empty()) __builtin_prefetch(&all[firstPlace(startOf[f], all.size())]);
        if (way == kSheetWay) {
            __builtin_prefetch(dealtOf[f]->sheetAsks.data());
        } else if (way < kWays && !dealtOf[f]->written[way].empty()) {
            const std::span<const std::uint32_t> written = dealtOf[f]->written[way];
            __builtin_prefetch(&written[firstPlace(startOf[f], written.size())]);
        }
    }
    // Then the marks of the entries at those places, which the lists name.
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        if (!drawn[f]) continue;
        const std::span<const std::uint32_t> all = dealtOf[f]->all;
        const std::span<const std::uint32_t> first = wayOf[f] < kWays && wayOf[f] != kSheetWay &&
                                                          !dealtOf[f]->written[wayOf[f]].empty()
                                                      ? dealtOf[f]->written[wayOf[f]]
                                                      : all;
        if (first.empty()) continue;
        const std::uint32_t index = first[firstPlace(startOf[f], first.size())];
        __builtin_prefetch(&marks_[f][index]);
        __builtin_prefetch(&tagBits_[f][index]);
    }
    constexpr std::uint32_t kNone = UINT32_MAX;
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        if (!drawn[f]) continue;
        const Dealt& dealt = *dealtOf[f];
        if (dealt.all.empty()) continue;
        std::vector<Marks>& marks = marks_[f];
        if (draws_[f] < UINT32_MAX) ++draws_[f];
        const std::uint32_t now = draws_[f];
        const double start = startOf[f];
        const double coin = coinOf[f];
        const auto age = [now](const Marks& entry) { return entry.lastDrawn == 0 ? UINT32_MAX : now - entry.lastDrawn; };
        // The dealt lists fit the character's species and type already.
        const auto fits = [levelBit, sheet](const Marks& entry) {
            return (entry.levels & levelBit) != 0 && (entry.sheet & ~sheet) == 0 && (entry.notSheet & sheet) == 0;
        };
        const std::vector<TagBits>& tagBits = tagBits_[f];
        const auto standsBeside = [tags, shuns, &themes, themeCount, &tagBits](const Marks& entry, std::uint32_t index) {
            for (std::size_t t = 0; t < themeCount; ++t) {
                if (themes[t] == entry.theme) return false;
            }
            return (tagBits[index].tags & shuns) == 0 && (tagBits[index].shuns & tags) == 0;
        };

        // Whether the entries the coin chose are enough for it (the coin's
        // place in its way's share is a coin of its own).
        std::size_t way = wayOf[f];
        if (way < kWays) {
            double below = 0.0;
            for (std::size_t w = 0; w <= way; ++w) below += kLeaning[f][w];
            const double within = (coin - (below - kLeaning[f][way])) / kLeaning[f][way];
            std::size_t fitting = 0;
            if (way == kSheetWay) {
                for (const SheetAsks& asks : dealt.sheetAsks) {
                    fitting += (asks.levels & levelBit) != 0 && (asks.sheet & ~sheet) == 0 && (asks.notSheet & sheet) == 0;
                }
            } else {
                fitting = dealt.fitting[way][StoryEntry::levelBit(level)];
            }
            if (within * kLeaning[f][way] * kEntriesPerChance >= static_cast<double>(fitting)) way = kWays;
        }
        std::uint32_t best = kNone;
        if (way < kWays) {
            const std::span<const std::uint32_t> written = dealt.written[way];
            const std::size_t size = written.size();
            for (std::size_t k = 0, at = size == 0 ? 0 : firstPlace(start, size); k < size;
                 ++k, at = at + 1 == size ? 0 : at + 1) {
                const Marks& entry = marks[written[at]];
                if (fits(entry) && age(entry) > kRecent && standsBeside(entry, written[at])) {
                    best = written[at];
                    break;
                }
            }
        }
        // Else a fresh one of all, or the one drawn longest ago; none that
        // would contradict the story (the field is left out first).
        if (best == kNone) {
            const std::span<const std::uint32_t> all = dealt.all;
            const std::size_t size = all.size();
            std::uint32_t bestScore = UINT32_MAX;
            std::size_t looked = 0;
            for (std::size_t k = 0, at = firstPlace(start, size); k < size && looked < kLooked;
                 ++k, at = at + 1 == size ? 0 : at + 1) {
                const std::uint32_t index = all[at];
                const Marks& entry = marks[index];
                if (!fits(entry) || !standsBeside(entry, index)) continue;
                ++looked;
                const std::uint32_t drawnAgo = age(entry);
                const std::uint32_t score = drawnAgo > kRecent ? 0 : 1 + (kRecent - drawnAgo);
                if (score < bestScore) {
                    bestScore = score;
                    best = index;
                }
                if (bestScore == 0) break;
            }
            if (best == kNone) continue;
        }
        Marks& drawnEntry = marks[best];
        drawnEntry.lastDrawn = now;
        tags |= tagBits[best].tags;
        shuns |= tagBits[best].shuns;
        if (drawnEntry.theme != 0) themes[themeCount++] = drawnEntry.theme;
        chosen[f] = &tables_->entries(static_cast<StoryField>(f))[best];
        // Its text is read when the story is made, after every field.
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
