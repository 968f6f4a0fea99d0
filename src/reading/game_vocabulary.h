#pragma once

#include <optional>
#include <string_view>

#include "game/attribute.h"

namespace npcgen {

// The game's own texts as a reader meets them, looked up in the game's
// tables. Each returns a view of the table's text (which lives as long as
// the program), so a sheet read back holds no copies of them.

// A skill of the game: its name and the attribute it is rated on (none for
// the skills rated without one).
struct KnownSkill {
    std::string_view name;
    std::optional<Attribute> attribute;
};

// The skill of the game with exactly this name.
std::optional<KnownSkill> knownSkill(std::string_view name);
// The skill of the game with this name, ignoring case.
std::optional<KnownSkill> knownSkillIgnoringCase(std::string_view name);

// The skill a specialization belongs to, as its name writes it: "Search:
// tracking" is Search's, "(A) Medicine: surgery" is "(A) Medicine"'s. Empty
// for a skill that is no specialization.
std::string_view specializedSkill(std::string_view skillName);

// A piece of the game's equipment texts ("synthrope, ") and the first rule
// that writes it.
struct KnownPiece {
    std::string_view text;
    std::string_view rule;
};

// The longest piece of the game's equipment texts that `rest` begins with.
// At the end of a line an editor may have taken the piece's last blank, so
// a piece that `rest` is all of but that blank counts too (the piece keeps
// its blank).
std::optional<KnownPiece> knownPieceAt(std::string_view rest);

// The species text, class text, sex or special-abilities text of the game
// equal to `text`.
std::optional<std::string_view> knownSpecies(std::string_view text);
std::optional<std::string_view> knownClass(std::string_view text);
std::optional<std::string_view> knownSex(std::string_view text);
std::optional<std::string_view> knownSpecialAbilities(std::string_view text);

}  // namespace npcgen
