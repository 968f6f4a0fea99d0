#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/attribute.h"
#include "character/npc_record.h"
#include "random/random_source.h"

namespace npcgen {

// The four attributes a class raises, starting at levels 3, 4, 5 and 6.
struct ClassAttributeRow {
    std::string_view className;
    std::array<Attribute, 4> raised;
};

inline constexpr std::array<ClassAttributeRow, kClassCount> ClassAttributeOrder = [] {
    using enum Attribute;
    return std::array<ClassAttributeRow, kClassCount>{{
        // className            from level 3  from level 4  from level 5  at level 6
        {"bountyhunter/outlaw", {Dexterity,   Strength,     Perception,   Mechanical}},
        {"pilot",               {Mechanical,  Technical,    Dexterity,    Perception}},
        {"mechanic",            {Technical,   Mechanical,   Dexterity,    Knowledge}},
        {"savage",              {Dexterity,   Strength,     Perception,   Knowledge}},
        {"forceuser",           {Dexterity,   Knowledge,    Perception,   Mechanical}},
        {"soldier",             {Dexterity,   Strength,     Perception,   Mechanical}},
        {"thief/agent",         {Dexterity,   Perception,   Technical,    Mechanical}},
        {"smuggler/pirate",     {Mechanical,  Perception,   Dexterity,    Technical}},
        {"merchant",            {Perception,  Knowledge,    Mechanical,   Dexterity}},
        {"shaman",              {Dexterity,   Strength,     Perception,   Knowledge}},
        {"scout",               {Perception,  Dexterity,    Strength,     Mechanical}},
        {"gambler",             {Perception,  Knowledge,    Dexterity,    Mechanical}},
        {"doctor",              {Technical,   Knowledge,    Perception,   Dexterity}},
    }};
}();

// Raises the six ratings at random: two extra-pip draws, the class raise by
// level, and at levels 5 and 6 the heroes' raise of every weak attribute.
void generateAttributes(NpcRecord& record, RandomSource& random);

}  // namespace npcgen
