#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/species_and_class.h"

namespace npcgen {

// The place of the other character's name in a tie's words.
inline constexpr std::string_view kTieNameMark = "{name}";

// One end of a tie entry: the words of one of the two characters, and the
// marks that say which characters may stand at that end.
struct TieEnd {
    // The words before and after the other's name; no words at all for the
    // end of a tie only the other knows of.
    std::string before;
    std::string after;
    bool knows = false;
    // The species and types it fits, a bit each (by Species, CharacterClass).
    std::uint32_t species = (1u << kSpeciesCount) - 1;
    std::uint32_t types = (1u << kClassCount) - 1;
    // The sheet marks a character must all have to stand there, and those
    // of which it must have none (as a story entry's sheet and notSheet).
    std::uint32_t sheet = 0;
    std::uint32_t notSheet = 0;
    // What it says of the character, and the character's story tags it
    // never stands beside: bits of the tables' tag names (the stories' own,
    // the sheet marks first).
    std::uint64_t tags = 0;
    std::uint64_t shuns = 0;
    // What it is about, as a story line's theme (0: nothing in particular):
    // it never stands beside a line of its holder's story of the same theme.
    std::uint16_t theme = 0;

    // The words naming `name`.
    std::string words(std::string_view name) const {
        std::string text;
        text.reserve(before.size() + name.size() + after.size());
        text.append(before).append(name).append(after);
        return text;
    }
};

// One entry of the tie table: a kind of tie between two characters, its
// two ends ("who" draws it, "whom" is named by it).
struct TieEntry {
    // One word for the kind of tie, the label of its edge on the map.
    std::string kind;
    // By end: 0 who, 1 whom.
    std::array<TieEnd, 2> ends;
    // Both ends must be of one species (kin).
    bool sameSpecies = false;
    // Who keeps it secret: it goes to their secret line, not their ties.
    bool secret = false;
};

// The tie entries of the story tables: the program's own, and what game
// masters' files add or put in their place, under "ties" in the same files
// (read by StoryTables::addFile, with the same rules as the fields).
class TieTables {
public:
    const std::vector<TieEntry>& entries() const { return *entries_; }
    // Whether a game master's file added to the ties or replaced them.
    bool changed() const { return changed_; }
    void forgetChanged() { changed_ = false; }
    // The bit of a tag name, if the tables know it.
    std::optional<unsigned> tagBit(std::string_view name) const;

    // The entries a file left, which a game master's file changed.
    void assign(std::vector<TieEntry> entries);
    // The tables' tag names, whose bits the entries' tags are.
    void setTagNames(std::vector<std::string> tagNames) { tagNames_ = std::move(tagNames); }

private:
    // Shared by copies of the tables (each story deck holds one).
    std::shared_ptr<const std::vector<TieEntry>> entries_ = std::make_shared<const std::vector<TieEntry>>();
    std::vector<std::string> tagNames_;
    bool changed_ = false;
};

// The program's own tie entries as they stand in data/story/tie-tables.json.
std::string_view builtInTieTablesJson();

}  // namespace npcgen
