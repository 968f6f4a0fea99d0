#include "rules/credits_and_points.h"

#include "rules/equipment_facts.h"

namespace npcgen {

void addCreditsAndPoints(NpcRecord& record, RandomSource& random, Character& character) {
    const int level = record.experienceLevel;
    const int tradeWeight = record.weight(SkillGroup::Trade);
    const bool hasForce = record.weight(SkillGroup::Force) > 0;

    // The money closes the equipment line; savages and shamans carry none.
    if (!isSavageOrShaman(record.characterClass)) {
        const int base = RollRange(random, 20, 39);
        int credits = level * base;
        if (tradeWeight > 0) credits = tradeWeight * (tradeWeight + credits);
        record.credits = static_cast<std::int16_t>(credits);
        character.credits = credits;
    }

    int sensitivity = RollRange(random, 1, 10);
    if (hasForce) sensitivity = 10;  // drawn all the same, to keep later draws in step
    character.forceSensitive = sensitivity >= 9;

    int forcePoints = RollRange(random, 1, 2) + level - 2;
    if (hasForce) forcePoints *= 2;
    character.forcePoints = forcePoints;

    character.characterPoints = kCharacterPointsPerLevel * level + RollRange(random, 0, 2);
}

}  // namespace npcgen
