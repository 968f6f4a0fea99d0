#include "app/option_names.h"

#include <array>

namespace npcgen {
namespace {

// Lower-case ASCII letters and digits only: what is left of a name once case,
// blanks, slashes and apostrophes (any of ' ´ ’ `) are ignored.
std::string folded(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') key += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key += c;
    }
    return key;
}

struct ClassName {
    std::string_view caption;
    std::string_view shortName;
    CharacterClass value;
};

// The type options: caption, short name, class.
constexpr std::array<ClassName, kClassCount> ClassNames{{
    {"Bountyhunter/ Outlaw", "bountyhunter", CharacterClass::BountyHunter},
    {"Force user", "forceuser", CharacterClass::ForceUser},
    {"Mechanic", "mechanic", CharacterClass::Mechanic},
    {"Merchant", "merchant", CharacterClass::Merchant},
    {"Pilot", "pilot", CharacterClass::Pilot},
    {"Savage", "savage", CharacterClass::Savage},
    {"Scout", "scout", CharacterClass::Scout},
    {"Shaman", "shaman", CharacterClass::Shaman},
    {"Smuggler/pirate", "smuggler", CharacterClass::Smuggler},
    {"Soldier", "soldier", CharacterClass::Soldier},
    {"Thief/agent", "thief", CharacterClass::Thief},
    {"Gambler", "gambler", CharacterClass::Gambler},
    {"Doctor/Medic", "doctor", CharacterClass::Doctor},
}};

// The experience captions, level 1 to 6.
constexpr std::array<std::string_view, 6> LevelCaptions{
    "Trained", "Experinced", "Veteran", "Elite", "Minor hero/villan", "Major hero/villan",
};

}  // namespace

std::optional<NamedChoice<Species>> speciesFromName(std::string_view name) {
    const std::string key = folded(name);
    if (key == "random") return NamedChoice<Species>{};
    for (std::size_t i = 0; i < kSpeciesCount; ++i) {
        if (folded(SpeciesTexts[i]) == key) return NamedChoice<Species>{static_cast<Species>(i)};
    }
    return std::nullopt;
}

std::optional<NamedChoice<CharacterClass>> classFromName(std::string_view name) {
    const std::string key = folded(name);
    if (key == "random") return NamedChoice<CharacterClass>{};
    for (const ClassName& entry : ClassNames) {
        if (key == folded(entry.caption) || key == folded(entry.shortName) ||
            key == folded(classText(entry.value))) {
            return NamedChoice<CharacterClass>{entry.value};
        }
    }
    return std::nullopt;
}

std::optional<int> levelFromName(std::string_view name) {
    const std::string key = folded(name);
    for (std::size_t i = 0; i < LevelCaptions.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        if (key == std::to_string(level) || key == folded(LevelCaptions[i])) return level;
    }
    // The correct spellings are accepted too; a user should not have to guess.
    if (key == "experienced") return 2;
    if (key == "minorherovillain") return 5;
    if (key == "majorherovillain") return 6;
    return std::nullopt;
}

std::string acceptedSpecies() {
    std::string list = "Random";
    for (const std::string_view text : SpeciesTexts) list.append(", ").append(text);
    return list;
}

std::string acceptedClasses() {
    std::string list = "Random";
    for (const ClassName& entry : ClassNames) list.append(", ").append(entry.caption);
    return list;
}

std::string acceptedLevels() {
    std::string list;
    for (std::size_t i = 0; i < LevelCaptions.size(); ++i) {
        if (i > 0) list.append(", ");
        list.append(std::to_string(i + 1)).append(" (").append(LevelCaptions[i]).append(")");
    }
    return list;
}

}  // namespace npcgen
