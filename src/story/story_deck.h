#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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

    // The tables and the story seed it draws from (the ties draw with them).
    const std::shared_ptr<const StoryTables>& tablesShared() const { return tables_; }
    std::uint64_t seed() const { return seed_; }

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
    // Each entry's tags and shuns, looked at only for an entry that fits,
    // and what it is written for (StoryEntry::writtenFor()).
    struct TagBits {
        std::uint64_t tags;
        std::uint64_t shuns;
    };
    std::array<std::vector<TagBits>, kStoryFieldCount> tagBits_;
    // The ways an entry is written for a character, as StoryEntry::Written
    // counts them: species, type, level, sheet.
    static constexpr std::size_t kWays = StoryKindIndex::kWays;
    static constexpr std::size_t kSheetWay = 3;
    // The sheet marks and levels an entry asks for.
    struct SheetAsks {
        SheetMarks sheet;
        SheetMarks notSheet;
        std::uint32_t levels;
    };
    // For each field, species and type, the entries of the order that fit
    // them, made when a character of them first draws (from the tables'
    // StoryKindIndex); and apart, those written for the species, for the
    // type, for some levels, for some sheet marks.
    struct Dealt {
        std::span<const std::uint32_t> all;
        std::array<std::span<const std::uint32_t>, kWays> written;
        // How many of each `written` list fit each level (the sheet's list
        // is counted when drawn, with the sheet's marks).
        std::array<std::array<std::uint16_t, kLevelCount>, kWays> fitting{};
        // What each entry of the sheet's list asks, side by side, for
        // counting those that fit a sheet without a walk through memory.
        std::span<const SheetAsks> sheetAsks;
    };
    // A kind's lists of every field, dealt together the first time a
    // character of the kind draws, in one block of memory each: a
    // character's draws find them side by side.
    struct Kind {
        std::array<Dealt, kStoryFieldCount> fields;
        std::vector<std::uint32_t> lists;
        std::vector<SheetAsks> sheetAsks;
    };
    static constexpr std::size_t kKinds = StoryKindIndex::kKinds;
    std::vector<Kind> kinds_ = std::vector<Kind>(kKinds);
    std::vector<std::uint8_t> dealtKinds_ = std::vector<std::uint8_t>(kKinds);

    const Kind& dealt(Species species, CharacterClass type) {
        const std::size_t kind = StoryKindIndex::kind(species, type);
        if (dealtKinds_[kind] == 0) deal(kind);
        return kinds_[kind];
    }
    void deal(std::size_t kind);
    // How many draws the run has made of each field.
    std::array<std::uint32_t, kStoryFieldCount> draws_{};
};

// A story seed from a run's seed, apart from the run's own stream.
std::uint64_t storySeedFromRunSeed(std::uint64_t runSeed);

}  // namespace npcgen
