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
    // What it says of the character, and what it never stands beside in
    // one story: bits of the tables' tag names.
    std::uint64_t tags = 0;
    std::uint64_t shuns = 0;

    bool fits(Species speciesFitted, CharacterClass type, int level) const {
        return (species >> static_cast<unsigned>(speciesFitted) & 1u) != 0 &&
               (types >> static_cast<unsigned>(type) & 1u) != 0 && (levels >> levelBit(level) & 1u) != 0;
    }

    // A level outside 1 to 6 counts as the nearest one.
    static unsigned levelBit(int level) {
        return static_cast<unsigned>(level < 1 ? 0 : level > kLevelCount ? kLevelCount - 1 : level - 1);
    }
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
    // "replace". A file that does not have the form, or that leaves a field
    // with no entry for some character, changes nothing: the message says
    // "FILE:LINE: what is wrong".
    std::optional<std::string> addFile(std::string_view fileName, std::string_view text);

    const std::vector<StoryEntry>& entries(StoryField field) const { return fields_[static_cast<std::size_t>(field)]; }
    // Whether a game master's file added to the field or replaced it.
    bool changed(StoryField field) const { return changed_[static_cast<std::size_t>(field)]; }
    bool changedAny() const;
    // The ties between characters, read from the "ties" of the same files.
    const TieTables& ties() const { return ties_; }

private:
    std::array<std::vector<StoryEntry>, kStoryFieldCount> fields_;
    std::array<bool, kStoryFieldCount> changed_{};
    // The tag names met so far; a tag is the bit of its index.
    std::vector<std::string> tagNames_;
    TieTables ties_;
};

// The program's own tables as they stand in data/story/story-tables.json.
std::string_view builtInStoryTablesJson();

}  // namespace npcgen
