#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/attributes.h"
#include "character/character.h"
#include "character/npc_record.h"
#include "random/random_source.h"

namespace npcgen {

// One skill of the Force set: written from `fromLevel` on, rated
// groupWeight x experienceLevel plus either an attribute or a fresh draw
// from drawLo to drawHi, made as the skill is written.
struct ForceSkill {
    std::string_view text;
    std::int16_t fromLevel;
    bool forShaman;
    std::optional<Attribute> attribute;
    std::int16_t drawLo = 0;
    std::int16_t drawHi = 0;
};

inline constexpr std::array<ForceSkill, 7> ForceSkills = [] {
    using enum Attribute;
    return std::array<ForceSkill, 7>{{
        // text                        from level  shaman too  attribute added, or {} and a draw from..to
        {"Sense",                      1,          true,       {},                  -1,  0},
        {"Lightsaber",                 2,          false,      Dexterity},
        {"Control",                    3,          true,       {},                  -2,  0},
        {"Scholar: jedi lore",         3,          true,       Knowledge},
        {"Lightsaber repair",          3,          true,       Technical},
        {"Alter",                      4,          true,       {},                  -3, -1},
        {"Lightsaber construction",    5,          true,       Technical},
    }};
}();

// The doctor's first Medicine skill, rated experienceLevel + Technical +
// kFirstAidBonus whatever the weight.
inline constexpr std::string_view kFirstAidText = "first aid";
inline constexpr std::int16_t kFirstAidBonus = 12;

// Up to this level the Medicine package is always 1, whatever was drawn.
inline constexpr std::int16_t kLastGeneralistLevel = 3;

// The draw some "(A) Medicine" ratings take, as the skill is written.
inline constexpr std::int16_t kMedicineDeductionLo = -12;
inline constexpr std::int16_t kMedicineDeductionHi = -4;

// One skill of a Medicine package: groupWeight x experienceLevel + plus, and
// the deduction draw when drawsDeduction.
struct MedicineSkill {
    std::string_view text;
    std::int16_t plus = 0;
    bool drawsDeduction = false;
};

// The Medicine package for one roll; its list ends at the first empty text.
struct MedicinePackage {
    std::int16_t roll;
    MedicineSkill skills[3];
};

inline constexpr std::array<MedicinePackage, 3> MedicinePackages{{
    // roll  skills written, in order: {text, plus[, draws the deduction]}
    {1, {{"(A) Medicine", 0}}},
    {2, {{"(A) Medicine", 0, true}, {"(A) Medicine: medicines", 3}}},
    {3, {{"(A) Medicine", 0, true}, {"(A) Medicine: surgery", 3}, {"(A) Medicine: cyborging", 3}}},
}};

// Adds the Force set the experience level has reached, drawing for each of
// "Sense", "Control" and "Alter" that is added. Changes no field.
void addForceSkills(const NpcRecord& record, RandomSource& random, Character& character);

// Adds "first aid", draws the Medicine package roll (1 at levels up to
// kLastGeneralistLevel, the draw made all the same), keeps it in the record
// and adds that package.
void addMedicineSkills(NpcRecord& record, RandomSource& random, Character& character);

}  // namespace npcgen
