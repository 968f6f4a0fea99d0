#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "run/npc_record.h"
#include "run/random_source.h"
#include "run/sheet_writer.h"

namespace npcgen {

// The six attributes; the number is also the extra-pip draw that picks one.
enum class Attribute : std::uint8_t {
    Dexterity = 1, Knowledge = 2, Mechanical = 3, Perception = 4, Strength = 5, Technical = 6,
};

// The record's rating of an attribute, in pips.
std::int16_t& attributePips(NpcRecord& record, Attribute attribute);
std::int16_t attributePips(const NpcRecord& record, Attribute attribute);

// The four attributes a class raises, starting at levels 3, 4, 5 and 6.
struct ClassAttributeRow {
    std::string_view className;
    std::array<Attribute, 4> raised;
};

using enum Attribute;
inline constexpr std::array<ClassAttributeRow, kClassCount> ClassAttributeOrder{{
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

// Raises the six ratings at random: two extra-pip draws, the class raise by
// level, and at levels 5 and 6 the heroes' raise of every weak attribute.
void generateAttributes(NpcRecord& record, RandomSource& random);

// Writes the empty line and the attribute line of six dice codes.
void writeAttributeLines(const NpcRecord& record, SheetWriter& out);

}  // namespace npcgen
