#pragma once

#include <array>
#include <cstdint>

#include "character/npc_record.h"
#include "game/species_and_class.h"

namespace npcgen::testing {

// The group weights of each class, written out here rather than taken from
// the skills code, so the tests of equipment, money and points stand on the game's table alone.
// Index by CharacterClass; columns in SkillGroup order.
inline constexpr std::array<std::array<std::int16_t, kSkillGroupCount>, kClassCount> kClassWeights{{
    // HW Com Und Pil Rep Tra Wil For Med
    {2, 3, 1, 0, 0, 0, 0, 0, 0},  // bountyhunter/outlaw
    {0, 1, 0, 0, 0, 0, 0, 4, 0},  // forceuser
    {0, 1, 0, 0, 3, 2, 0, 0, 0},  // mechanic
    {0, 1, 1, 0, 0, 4, 0, 0, 0},  // merchant
    {0, 1, 0, 3, 2, 0, 0, 0, 0},  // pilot
    {0, 0, 0, 0, 0, 0, 4, 0, 0},  // savage
    {0, 3, 0, 0, 0, 0, 3, 0, 0},  // scout
    {0, 0, 0, 0, 0, 0, 3, 3, 0},  // shaman
    {0, 2, 2, 2, 0, 0, 0, 0, 0},  // smuggler/pirate
    {3, 2, 1, 0, 0, 0, 0, 0, 0},  // soldier
    {0, 1, 4, 0, 0, 1, 0, 0, 0},  // thief/agent
    {0, 1, 3, 0, 0, 2, 0, 0, 0},  // gambler
    {0, 0, 0, 0, 0, 2, 0, 0, 4},  // doctor
}};

inline std::int16_t classWeight(CharacterClass characterClass, SkillGroup group) {
    return kClassWeights[static_cast<std::size_t>(characterClass)][static_cast<std::size_t>(group)];
}

// The package rolls a test gives a character; 0 for a group it lacks.
struct PackageRolls {
    std::int16_t heavyWeapons = 0;
    std::int16_t combat = 0;
    std::int16_t underworld = 0;
    std::int16_t repair = 0;
    std::int16_t wilderness = 0;
    std::int16_t medicine = 0;
};

// A record as the skills rule leaves it before equipment, money and points: level,
// species and class, the class's weights, the given package rolls and
// general roll.
inline NpcRecord recordAfterSkills(CharacterClass characterClass, Species species, int level, int generalRoll,
                                  PackageRolls rolls = {}) {
    NpcRecord record;
    record.experienceLevel = static_cast<std::int16_t>(level);
    record.species = species;
    record.characterClass = characterClass;
    record.groupWeight = kClassWeights[static_cast<std::size_t>(characterClass)];
    auto set = [&record](SkillGroup group, std::int16_t roll) {
        record.packageRoll[static_cast<std::size_t>(group)] = roll;
    };
    set(SkillGroup::HeavyWeapons, rolls.heavyWeapons);
    set(SkillGroup::Combat, rolls.combat);
    set(SkillGroup::Underworld, rolls.underworld);
    set(SkillGroup::Repair, rolls.repair);
    set(SkillGroup::Wilderness, rolls.wilderness);
    set(SkillGroup::Medicine, rolls.medicine);
    record.generalRoll = static_cast<std::int16_t>(generalRoll);
    return record;
}

}  // namespace npcgen::testing
