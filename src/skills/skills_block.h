#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "run/npc_record.h"
#include "run/random_source.h"
#include "run/sheet_writer.h"
#include "run/species_and_class.h"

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

// Appends a skill's text, then its rating as a dice code; the blanks of the
// texts are the only separators between skills.
void writeSkill(SheetWriter& out, std::string_view text, int pips);

// Writes the empty line and the skills line: sets the group weights from the
// class, writes a package (or the Force and Medicine sets) for every group
// with a weight, then the general skill. Keeps the package rolls and the
// general roll in the record for the equipment.
void writeSkillsBlock(NpcRecord& record, RandomSource& random, SheetWriter& out);

}  // namespace npcgen
