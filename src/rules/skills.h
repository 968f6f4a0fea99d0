#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <optional>

#include "game/attribute.h"
#include "character/character.h"
#include "character/npc_record.h"
#include "random/random_source.h"
#include "game/species_and_class.h"

namespace npcgen {

// One class's weight of each skill group, in group order; 0 leaves the group out.
struct ClassSkillWeightRow {
    std::string_view className;
    std::array<std::int16_t, kSkillGroupCount> weights;
};

inline constexpr std::array<ClassSkillWeightRow, kClassCount> ClassSkillWeights{{
    // className            HeavyWeapons Combat Underworld Piloting Repair Trade Wilderness Force Medicine
    {"bountyhunter/outlaw", {2,          3,     1,         0,       0,     0,    0,         0,    0}},
    {"forceuser",           {0,          1,     0,         0,       0,     0,    0,         4,    0}},
    {"mechanic",            {0,          1,     0,         0,       3,     2,    0,         0,    0}},
    {"merchant",            {0,          1,     1,         0,       0,     4,    0,         0,    0}},
    {"pilot",               {0,          1,     0,         3,       2,     0,    0,         0,    0}},
    {"savage",              {0,          0,     0,         0,       0,     0,    4,         0,    0}},
    {"scout",               {0,          3,     0,         0,       0,     0,    3,         0,    0}},
    {"shaman",              {0,          0,     0,         0,       0,     0,    3,         3,    0}},
    {"smuggler/pirate",     {0,          2,     2,         2,       0,     0,    0,         0,    0}},
    {"soldier",             {3,          2,     1,         0,       0,     0,    0,         0,    0}},
    {"thief/agent",         {0,          1,     4,         0,       0,     1,    0,         0,    0}},
    {"gambler",             {0,          1,     3,         0,       0,     2,    0,         0,    0}},
    {"doctor",              {0,          0,     0,         0,       0,     2,    0,         0,    4}},
}};

// Adds a skill, named as the tables name it, with its rating in pips and
// the attribute it is rated on (none for a skill rated without one).
inline void addSkill(Character& character, std::string_view name, int pips, std::optional<Attribute> attribute) {
    character.skills.push_back({SheetText::game(name), pips, attribute});
}

// The skills: sets the group weights from the class, adds a package
// (or the Force and Medicine sets) for every group with a weight, then the
// general skill. Keeps the package rolls and the general roll in the record
// for the equipment.
void addSkills(NpcRecord& record, RandomSource& random, Character& character);

}  // namespace npcgen
