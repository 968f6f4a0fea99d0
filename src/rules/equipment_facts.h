#pragma once

#include <cstdint>

#include "character/npc_record.h"
#include "game/species_and_class.h"

namespace npcgen {

// The values of the record that the equipment, item and armour rules test,
// read once so that each rule can name them plainly.
struct EquipmentFacts {
    explicit EquipmentFacts(const NpcRecord& record)
        : characterClass(record.characterClass),
          species(record.species),
          level(record.experienceLevel),
          generalRoll(record.generalRoll),
          heavyWeaponsWeight(record.weight(SkillGroup::HeavyWeapons)),
          combatWeight(record.weight(SkillGroup::Combat)),
          underworldWeight(record.weight(SkillGroup::Underworld)),
          pilotingWeight(record.weight(SkillGroup::Piloting)),
          wildernessWeight(record.weight(SkillGroup::Wilderness)),
          heavyWeaponsRoll(record.roll(SkillGroup::HeavyWeapons)),
          combatRoll(record.roll(SkillGroup::Combat)),
          underworldRoll(record.roll(SkillGroup::Underworld)),
          repairRoll(record.roll(SkillGroup::Repair)),
          wildernessRoll(record.roll(SkillGroup::Wilderness)),
          medicineRoll(record.roll(SkillGroup::Medicine)) {}

    CharacterClass characterClass;
    Species species;
    // Experience level, 1 to 6.
    int level;
    // The roll that chose the general skill, 1 to 10.
    int generalRoll;

    int heavyWeaponsWeight;
    int combatWeight;
    int underworldWeight;
    int pilotingWeight;
    int wildernessWeight;

    // Package rolls; 0 for a group the character lacks.
    int heavyWeaponsRoll;
    int combatRoll;
    int underworldRoll;
    int repairRoll;
    int wildernessRoll;
    int medicineRoll;
};

// Savages and shamans live off the land: no item roll, no armour, no money.
constexpr bool isSavageOrShaman(CharacterClass characterClass) {
    return characterClass == CharacterClass::Savage || characterClass == CharacterClass::Shaman;
}

}  // namespace npcgen
