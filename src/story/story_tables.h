#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/sheet_text.h"
#include "character/story.h"
#include "game/species_and_class.h"
#include "story/sheet_marks.h"
#include "story/tie_tables.h"

namespace npcgen {

// The experience levels, 1 ("Trained") to 6.
inline constexpr int kLevelCount = 6;

// One entry of a story table: a line a character may draw for one field,
// and the marks that say which characters it fits (none: all of them).
struct StoryEntry {
    // The line as the sheet shows it, after the field's label: a view of
    // `owned`, or for the program's own tables of text that lives as long
    // as the program (so a run's stories share it and copy nothing).
    std::string_view text;
    std::shared_ptr<const std::string> owned;

    // The line as a character's story holds it.
    SheetText sheetText() const { return owned ? SheetText(owned) : SheetText::game(text); }
    // The species, types and levels it fits, a bit each (by Species,
    // CharacterClass, and level - 1).
    std::uint32_t species = (1u << kSpeciesCount) - 1;
    std::uint32_t types = (1u << kClassCount) - 1;
    std::uint32_t levels = (1u << kLevelCount) - 1;
    // The sheet marks a character must all have to draw it, and those of
    // which it must have none.
    SheetMarks sheet = 0;
    SheetMarks notSheet = 0;
    // What it says of the character, and what it never stands beside in
    // one story: bits of the tables' tag names (the sheet marks first, so
    // that a sheet's marks are its tags).
    std::uint64_t tags = 0;
    std::uint64_t shuns = 0;
    // What the line is about, a number for each of the tables' theme names
    // from 1 (0: none): no story holds two lines of one theme.
    std::uint16_t theme = 0;

    bool fits(Species speciesFitted, CharacterClass type, int level, SheetMarks marks = 0) const {
        return (species >> static_cast<unsigned>(speciesFitted) & 1u) != 0 &&
               (types >> static_cast<unsigned>(type) & 1u) != 0 && (levels >> levelBit(level) & 1u) != 0 &&
               (sheet & ~marks) == 0 && (notSheet & marks) == 0;
    }

    // What an entry is written for, a bit each (see writtenFor()).
    enum Written : std::uint8_t { ForSpecies = 1, ForType = 2, ForLevel = 4, ForSheet = 8 };
    // The one rule of what an entry is written for: a species when its marks
    // allow at most 6 of the 18; a type when at most 4 of the 13; a level
    // when at most 2; the sheet when it asks for some mark. An entry that
    // fits nearly everyone is general, however it is marked.
    std::uint8_t writtenFor() const;

    // A level outside 1 to 6 counts as the nearest one.
    static unsigned levelBit(int level) {
        return static_cast<unsigned>(level < 1 ? 0 : level > kLevelCount ? kLevelCount - 1 : level - 1);
    }
};

// What a draw needs to know of a field's entries for each kind of
// character (a species and a type), whatever the run's seed: made once for
// a set of tables and shared by every run drawn from them, so that a run
// only puts the entries of a kind in its own order.
struct StoryKindIndex {
    // The kinds, by species and then type.
    static constexpr std::size_t kKinds = kSpeciesCount * kClassCount;
    static std::size_t kind(Species species, CharacterClass type) {
        return static_cast<std::size_t>(species) * kClassCount + static_cast<std::size_t>(type);
    }
    // The ways an entry is written for a character, as StoryEntry::Written
    // counts them: species, type, level, sheet.
    static constexpr std::size_t kWays = 4;
    using Fitting = std::array<std::array<std::uint16_t, kLevelCount>, kWays>;
    struct Field {
        // 64-bit words of one kind's set of entries.
        std::size_t words = 0;
        // For each kind, a bit for each entry that fits its species and type.
        std::vector<std::uint64_t> fits;
        // For each kind, how many of the entries that fit it are written
        // for it each way and fit each level.
        std::vector<Fitting> fitting;
        // For each kind, how many entries fit it, and how many of those are
        // written for it each way.
        std::vector<std::array<std::uint32_t, 1 + kWays>> sizes;
        // Each entry's StoryEntry::writtenFor().
        std::vector<std::uint8_t> written;

        bool fitsKind(std::size_t kind, std::uint32_t entry) const {
            return (fits[kind * words + entry / 64] >> (entry % 64) & 1u) != 0;
        }
    };
    std::array<Field, kStoryFieldCount> fields;

    explicit StoryKindIndex(const std::array<std::vector<StoryEntry>, kStoryFieldCount>& entries);
};

// The entries every story draws from, one list a field: the program's own,
// and what game masters' files add to them or put in their place. Files
// have the form of data/story/story-tables.json, described by
// story-tables.schema.json beside it.
class StoryTables {
public:
    // The tables built into the program: read once, the first time they are
    // asked for, and never changed.
    static StoryTables builtIn();

    // Reads a game master's file (named `fileName` in messages): its entries
    // are added to the fields it gives, or replace the fields it names under
    // "replace" (for every character, or for some species or types only). A
    // file that does not have the form, names a key twice, shuns a tag that
    // no entry carries, or leaves a field with no entry for some character,
    // changes nothing: the message says "FILE:LINE: what is wrong".
    std::optional<std::string> addFile(std::string_view fileName, std::string_view text);

    const std::vector<StoryEntry>& entries(StoryField field) const { return fields_[static_cast<std::size_t>(field)]; }
    // Whether a game master's file added to the field or replaced it.
    bool changed(StoryField field) const { return changed_[static_cast<std::size_t>(field)]; }
    bool changedAny() const;
    // The entries of each field by kind of character, for drawing.
    const StoryKindIndex& kindIndex() const { return *kindIndex_; }
    // The ties between characters, read from the "ties" of the same files.
    const TieTables& ties() const { return ties_; }

private:
    std::array<std::vector<StoryEntry>, kStoryFieldCount> fields_;
    std::array<bool, kStoryFieldCount> changed_{};
    // The tag names met so far, the sheet marks first; a tag is the bit of
    // its index.
    std::vector<std::string> tagNames_{kSheetMarkNames.begin(), kSheetMarkNames.end()};
    // The theme names met so far; a theme is its index + 1.
    std::vector<std::string> themeNames_;
    // Made anew whenever the entries change; copies of the tables share it.
    std::shared_ptr<const StoryKindIndex> kindIndex_ =
        std::make_shared<const StoryKindIndex>(std::array<std::vector<StoryEntry>, kStoryFieldCount>{});
    TieTables ties_;
};

// The program's own tables as they stand in data/story/story-tables.json.
std::string_view builtInStoryTablesJson();

}  // namespace npcgen
