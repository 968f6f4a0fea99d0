#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "character/npc_record.h"
#include "game/species_and_class.h"

namespace npcgen {

// One species: its base attribute ratings in pips and its move.
struct SpeciesEntry {
    std::string_view speciesName;
    std::int16_t dexterityPips;
    std::int16_t knowledgePips;
    std::int16_t mechanicalPips;
    std::int16_t perceptionPips;
    std::int16_t strengthPips;
    std::int16_t technicalPips;
    std::int16_t move;
};

// Indexed by Species (the rows are in the same order as the enum).
inline constexpr std::array<SpeciesEntry, kSpeciesCount> SpeciesTable{{
    // speciesName         DEX KNO MEC PER STR TEC move
    {"Gamorian",            6,  3,  3,  6, 12,  3,  7},
    {"Human",               6,  6,  6,  6,  6,  6, 10},
    {"Rodian",              9,  5,  5,  6,  8,  3, 10},
    {"Ithorian",            6,  8,  4,  7,  6,  5, 10},
    {"Mon Calamari",        6,  6,  7,  4,  6,  7,  9},
    {"Sullustan",           6,  4,  9,  6,  6,  5, 10},
    {"Twi\u00B4lek",        6,  6,  5,  7,  6,  3, 10},
    {"Wookiee",             6,  3,  6,  3, 13,  5, 11},
    {"Aqualish",            6,  5,  6,  6,  8,  5,  9},
    {"Barabel",             6,  4,  5,  7, 10,  4, 11},
    {"Duros",               6,  5,  9,  5,  5,  6, 10},
    {"Verpine",             5,  5,  6,  5,  5, 10, 10},
    {"Devaronian",          6,  6,  5,  8,  6,  5,  8},
    {"Bith",                4,  7,  7,  7,  4,  7,  5},
    {"Givin",               3,  6,  9,  3,  5, 10,  8},
    {"Gran",                7,  4,  5,  9,  7,  4, 10},
    {"Quarren",             8,  3,  9,  3,  4,  9,  9},
    {"Weequay",             6,  4,  6,  5, 10,  5, 10},
}};

// The row of a species.
constexpr const SpeciesEntry& speciesEntry(Species species) {
    return SpeciesTable[static_cast<std::size_t>(species)];
}

// Copies the species' six base ratings and move into the record.
void lookupSpecies(NpcRecord& record);

}  // namespace npcgen
