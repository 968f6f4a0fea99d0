#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace npcgen {

// The 18 species, in the order of the species options and the species table.
enum class Species : std::uint8_t {
    Gamorian, Human, Rodian, Ithorian, MonCalamari, Sullustan, Twilek, Wookiee, Aqualish,
    Barabel, Duros, Verpine, Devaronian, Bith, Givin, Gran, Quarren, Weequay,
};
inline constexpr std::size_t kSpeciesCount = 18;

// The species texts as printed and compared; index by Species.
// "Twi´lek" carries U+00B4, not an apostrophe.
inline constexpr std::array<std::string_view, kSpeciesCount> SpeciesTexts{
    "Gamorian", "Human", "Rodian", "Ithorian", "Mon Calamari", "Sullustan",
    "Twi\u00B4lek", "Wookiee", "Aqualish", "Barabel", "Duros", "Verpine",
    "Devaronian", "Bith", "Givin", "Gran", "Quarren", "Weequay",
};

// The 13 classes, in the order of the type options (and of the skill weights).
enum class CharacterClass : std::uint8_t {
    BountyHunter, ForceUser, Mechanic, Merchant, Pilot, Savage, Scout, Shaman,
    Smuggler, Soldier, Thief, Gambler, Doctor,
};
inline constexpr std::size_t kClassCount = 13;

// The class texts as printed and compared (lower case, unlike the captions);
// index by CharacterClass.
inline constexpr std::array<std::string_view, kClassCount> ClassTexts{
    "bountyhunter/outlaw", "forceuser", "mechanic", "merchant", "pilot", "savage", "scout",
    "shaman", "smuggler/pirate", "soldier", "thief/agent", "gambler", "doctor",
};

constexpr std::string_view speciesText(Species species) {
    return SpeciesTexts[static_cast<std::size_t>(species)];
}

constexpr std::string_view classText(CharacterClass characterClass) {
    return ClassTexts[static_cast<std::size_t>(characterClass)];
}

// The species whose text is exactly `text`, if any: for texts read from
// outside.
constexpr std::optional<Species> findSpecies(std::string_view text) {
    for (std::size_t i = 0; i < kSpeciesCount; ++i) {
        if (SpeciesTexts[i] == text) return static_cast<Species>(i);
    }
    return std::nullopt;
}

// The class whose text is exactly `text`, if any: for texts read from outside.
constexpr std::optional<CharacterClass> findClass(std::string_view text) {
    for (std::size_t i = 0; i < kClassCount; ++i) {
        if (ClassTexts[i] == text) return static_cast<CharacterClass>(i);
    }
    return std::nullopt;
}

// The species whose text is exactly `text`, for keys written in the code and
// tables with the game's own texts. Resolved while compiling: a misspelt
// text fails the build.
consteval Species speciesFromText(std::string_view text) {
    const std::optional<Species> species = findSpecies(text);
    if (!species) throw "unknown species text";
    return *species;
}

// The class whose text is exactly `text`; like speciesFromText.
consteval CharacterClass classFromText(std::string_view text) {
    const std::optional<CharacterClass> characterClass = findClass(text);
    if (!characterClass) throw "unknown class text";
    return *characterClass;
}

// Re-keys a table whose rows name their class by its text (`className`) into
// an array indexed by CharacterClass, so a lookup is an index while the table
// itself reads in the game's own row order. A class with no row, or with
// two, is a compile error.
template <class Row, std::size_t N, class Value>
consteval std::array<Value, kClassCount> indexByClass(const std::array<Row, N>& rows, Value Row::*column) {
    std::array<Value, kClassCount> byClass{};
    std::array<bool, kClassCount> seen{};
    for (const Row& row : rows) {
        const std::optional<CharacterClass> characterClass = findClass(row.className);
        if (!characterClass) throw "a row names no class";
        const auto index = static_cast<std::size_t>(*characterClass);
        if (seen[index]) throw "a class has two rows";
        byClass[index] = row.*column;
        seen[index] = true;
    }
    for (const bool found : seen) {
        if (!found) throw "a class has no row";
    }
    return byClass;
}

}  // namespace npcgen
