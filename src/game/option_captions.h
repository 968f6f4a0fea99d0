#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "game/species_and_class.h"

namespace npcgen {

// The choices a user makes, as every front end shows them: the window, the
// text mode and the web page take their captions, their order and their
// control names from here.

// The caption of the option that leaves a choice to the dice.
inline constexpr std::string_view kRandomCaption = "Random";

// One experience option.
struct LevelOption {
    std::string_view control;
    std::string_view caption;
    int level;
};

// Top to bottom, "Trained" first.
inline constexpr std::array<LevelOption, 6> LevelOptions{{
    // control    caption               level
    {"exlevel1", "Trained",             1},
    {"exlevel2", "Experinced",          2},
    {"exlevel3", "Veteran",             3},
    {"exlevel4", "Elite",               4},
    {"exlevel5", "Minor hero/villan",   5},
    {"exlevel6", "Major hero/villan",   6},
}};

// One species option; its caption is the species text, or "Random".
struct SpeciesOption {
    std::string_view control;
    std::optional<Species> species;

    constexpr std::string_view caption() const { return species ? speciesText(*species) : kRandomCaption; }
};

// Top to bottom, "Random" first, then the species by name.
inline constexpr std::array<SpeciesOption, kSpeciesCount + 1> SpeciesOptions{{
    // control         species
    {"randomrace",    std::nullopt},
    {"aqualish",      speciesFromText("Aqualish")},
    {"barabel",       speciesFromText("Barabel")},
    {"bith",          speciesFromText("Bith")},
    {"devaronian",    speciesFromText("Devaronian")},
    {"duros",         speciesFromText("Duros")},
    {"Gamorian",      speciesFromText("Gamorian")},
    {"givin",         speciesFromText("Givin")},
    {"gran",          speciesFromText("Gran")},
    {"human",         speciesFromText("Human")},
    {"ithorian",      speciesFromText("Ithorian")},
    {"moncalamari",   speciesFromText("Mon Calamari")},
    {"quarren",       speciesFromText("Quarren")},
    {"rodian",        speciesFromText("Rodian")},
    {"sullustan",     speciesFromText("Sullustan")},
    {"twi\u00B4lek",  speciesFromText("Twi\u00B4lek")},
    {"verpine",       speciesFromText("Verpine")},
    {"weequay",       speciesFromText("Weequay")},
    {"wookiee",       speciesFromText("Wookiee")},
}};

// One class option (the window's "Type" frame). Its caption differs from the
// class text it sets.
struct ClassOption {
    std::string_view control;
    std::string_view caption;
    std::optional<CharacterClass> characterClass;
};

// Top to bottom, "Random" first, then the classes by caption.
inline constexpr std::array<ClassOption, kClassCount + 1> ClassOptions{{
    // control         caption                  class
    {"randomclass",   "Random",                std::nullopt},
    {"bountyhunter",  "Bountyhunter/ Outlaw",  classFromText("bountyhunter/outlaw")},
    {"doctor",        "Doctor/Medic",          classFromText("doctor")},
    {"forceuser",     "Force user",            classFromText("forceuser")},
    {"gambler",       "Gambler",               classFromText("gambler")},
    {"mechanic",      "Mechanic",              classFromText("mechanic")},
    {"merchant",      "Merchant",              classFromText("merchant")},
    {"pilot",         "Pilot",                 classFromText("pilot")},
    {"savage",        "Savage",                classFromText("savage")},
    {"Scout",         "Scout",                 classFromText("scout")},
    {"shaman",        "Shaman",                classFromText("shaman")},
    {"smuggler",      "Smuggler/pirate",       classFromText("smuggler/pirate")},
    {"soldier",       "Soldier",               classFromText("soldier")},
    {"thief",         "Thief/agent",           classFromText("thief/agent")},
}};

}  // namespace npcgen
