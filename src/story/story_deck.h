#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "character/story.h"
#include "game/species_and_class.h"
#include "story/story_tables.h"

namespace npcgen {

// The stories of one run, drawn apart from the run's own random source:
// the same tables and story seed give the same stories to the characters
// of a run drawn in its order, and nothing the run draws changes. Each
// field's entries are dealt in an order of the seed's own; the characters
// start at places spread evenly through it and take the first entry that
// fits them and that the last few dozen characters have not drawn, so a
// cast rarely meets one entry twice.
//
// Written for this character first: for each field a coin of the story's
// own chooses whether the character looks first among the entries written
// for its species, its type, its level or its sheet (StoryEntry::writtenFor),
// with a chance for each set per field (a Wookiee's looks mostly speak of
// its fur, a doctor's wants of medicine), and otherwise, or when none of
// those is fresh and fits, among all that fit it. No story holds an entry
// that shuns a tag of another line or of its sheet, nor two lines of one
// theme.
//
// With a game master's tables, the fields they left alone are drawn from
// the program's own tables exactly as without them, and only the fields
// they changed are drawn around those: a file that changes one field
// changes that field only.
class StoryDeck {
public:
    StoryDeck(std::shared_ptr<const StoryTables> tables, std::uint64_t seed);
    ~StoryDeck();

    // The story of the character at `place` (counting from 0) in the run,
    // after those before it, for its species, type, level and sheet marks.
    Story draw(std::size_t place, Species species, CharacterClass type, int level, SheetMarks sheet = 0);
    // The same, into `story` (which it makes anew): a run's characters are
    // drawn in place.
    void draw(std::size_t place, Species species, CharacterClass type, int level, SheetMarks sheet, Story& story);

private:
    using Chosen = std::array<const StoryEntry*, kStoryFieldCount>;
    // Draws the fields `chosen` leaves empty (all of them, or those a game
    // master changed), each clear of the entries it holds for the others.
    void choose(std::size_t place, Species species, CharacterClass type, int level, SheetMarks sheet,
                Chosen& chosen);

    std::shared_ptr<const StoryTables> tables_;
    std::uint64_t seed_;
    // The same seed's deck of the program's own tables, when a game master
    // changed some field: it draws the fields they left alone.
    std::unique_ptr<StoryDeck> programs_;
    // For each field, its entries (by index) in the seed's order, and where
    // in it the run's first character starts (0 to 1).
    std::array<std::vector<std::uint32_t>, kStoryFieldCount> order_;
    std::array<double, kStoryFieldCount> start_{};
    // Each entry's marks, by field and index, apart from its text, and when
    // the run last drew it (its count of draws of the field then; 0 for
    // never): what a draw looks at for every entry it passes, in one place.
    struct Marks {
        SheetMarks sheet;
        SheetMarks notSheet;
        std::uint32_t lastDrawn;
        std::uint16_t theme;
        std::uint8_t levels;
    };
    std::array<std::vector<Marks>, kStoryFieldCount> marks_;
    // Each entry's tags and shuns, looked at only for an entry that fits.
    struct TagBits {
        std::uint64_t tags;
        std::uint64_t shuns;
    };
    std::array<std::vector<TagBits>, kStoryFieldCount> tagBits_;
    // The ways an entry is written for a character, as StoryEntry::Written
    // counts them: species, type, level, sheet.
    static constexpr std::size_t kWays = StoryKindIndex::kWays;
    static constexpr std::size_t kSheetWay = 3;
    // The lists a kind draws from: all entries that fit it, then those
    // written for it each way.
    static constexpr std::size_t kLists = 1 + kWays;

    // One order for every kind of character (a species and a type): for
    // each field, sets over the places of its order, a bit a place, of the
    // entries that fit each species, each type, and of those written each
    // way. A kind's list is the places set both in its species' set and in
    // its type's (and in the way's), in the order's order; so a run keeps
    // a few kilobytes where a list of each kind's own would take a
    // megabyte, and its draws find them in the nearest cache.
    std::array<std::size_t, kStoryFieldCount> words_{};
    std::array<std::vector<std::uint64_t>, kStoryFieldCount> sets_;
    static constexpr std::size_t kTypeSets = kSpeciesCount;
    static constexpr std::size_t kWaySets = kSpeciesCount + kClassCount;
    const std::uint64_t* set(std::size_t field, std::size_t which) const {
        return sets_[field].data() + which * words_[field];
    }
    // For each kind, field and list, how many of the list's places lie
    // before each word of the sets: where a draw's first place is, found
    // without counting. Made when a character of the kind first draws.
    struct Kind {
        bool made = false;
        std::vector<std::uint32_t> before;
        // Where each field's counts begin in `before`.
        std::array<std::size_t, kStoryFieldCount> field{};
    };
    static constexpr std::size_t kKinds = StoryKindIndex::kKinds;
    std::vector<Kind> kinds_ = std::vector<Kind>(kKinds);
    const Kind& dealt(std::size_t kind) {
        if (!kinds_[kind].made) deal(kind);
        return kinds_[kind];
    }
    void deal(std::size_t kind);
    // How many draws the run has made of each field.
    std::array<std::uint32_t, kStoryFieldCount> draws_{};
};

// A story seed from a run's seed, apart from the run's own stream.
std::uint64_t storySeedFromRunSeed(std::uint64_t runSeed);

}  // namespace npcgen
