#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rules/attributes.h"
#include "character/character.h"
#include "character/npc_record.h"
#include "random/random_source.h"

namespace npcgen {

// One everyday skill: rated 2 x experienceLevel + attribute (the gambler's
// "Gambling" has its own rating).
struct GeneralSkill {
    std::string_view text;
    Attribute attribute;
};

inline constexpr std::array<GeneralSkill, 10> GeneralSkills = [] {
    using enum Attribute;
    return std::array<GeneralSkill, 10>{{
        // text                  attribute     generalRoll
        {"Gambling",             Perception},  //  1
        {"First aid",            Technical},   //  2
        {"Communications",       Mechanical},  //  3
        {"Repulsorlift opr.",    Mechanical},  //  4
        {"Swoop opr.",           Mechanical},  //  5
        {"Law enforcement",      Knowledge},   //  6
        {"Swimming",             Strength},    //  7
        {"Running",              Dexterity},   //  8
        {"Willpower",            Knowledge},   //  9
        {"Stamina",              Strength},    // 10
    }};
}();

// The gambler's "Gambling": experienceLevel + Perception + this.
inline constexpr std::int16_t kGamblerGamblingBonus = 6;

// Draws generalRoll (every character draws once; "savage", "shaman" and
// "doctor" draw a second time, "gambler" always takes 1), keeps it in the
// record and adds that skill.
void addGeneralSkill(NpcRecord& record, RandomSource& random, Character& character);

}  // namespace npcgen
