/*
 * Chooses the general skill and stores its roll in the record, where the equipment rules later
 * read it as generalRoll. Every class draws once, some classes then override the roll, and the
 * chosen skill is written with its rating.
 */
#include "rules/general_skill.h"

#include "game/species_and_class.h"
#include "rules/skills.h"

namespace npcgen {

void addGeneralSkill(NpcRecord& record, RandomSource& random, Character& character) {
    // Always drawn first, so savage, shaman and doctor take two draws and the gambler's draw is
    // discarded.
    std::int16_t roll = RollRange(random, 1, static_cast<int>(GeneralSkills.size()));
    switch (record.characterClass) {
        case classFromText("gambler"): roll = 1; break;
        // Only the outdoor skills, 7 to 10.
        case classFromText("savage"):
        case classFromText("shaman"): roll = RollRange(random, 7, 10); break;
        // Never "Gambling" nor the layman's "First aid".
        case classFromText("doctor"): roll = RollRange(random, 3, 10); break;
        default: break;
    }
    record.generalRoll = roll;

    const int level = record.experienceLevel;
    // A roll outside 2 to 10 falls back to entry 1.
    const std::size_t entry = roll >= 2 && roll <= 10 ? static_cast<std::size_t>(roll) : 1;
    const GeneralSkill& skill = GeneralSkills[entry - 1];
    const bool gamblersGambling = entry == 1 && record.characterClass == classFromText("gambler");
    // At level 2 with 5 pips, a gambler's "Gambling" is 2 + 5 + 6 = 13; any other skill is 4 + 5 =
    // 9.
    const int pips = gamblersGambling
                         ? level + record.pips(Attribute::Perception) + kGamblerGamblingBonus
                         : 2 * level + record.pips(skill.attribute);
    addSkill(character, skill.text, pips, skill.attribute);
}

}  // namespace npcgen
