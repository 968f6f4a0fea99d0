/*
 * Writes the Force and Medicine skill sets from the tables in force_medicine.h. addForceSkills
 * walks ForceSkills in table order. It skips skills above the experience level and, for a shaman,
 * rows not marked forShaman. Each rating is Force weight times level plus an attribute's pips or a
 * fresh draw. addMedicineSkills writes "first aid", draws and stores the Medicine package roll,
 * then writes that package's skills, drawing a deduction where a row asks.
 */
#include "rules/force_medicine.h"

#include "game/species_and_class.h"
#include "rules/skills.h"

namespace npcgen {
namespace {

// Checked while compiling so that MedicinePackages[package - 1] below is always the package for
// that roll.
constexpr bool medicinePackagesInRollOrder() {
    for (std::size_t i = 0; i < MedicinePackages.size(); ++i) {
        if (static_cast<std::size_t>(MedicinePackages[i].roll) != i + 1) return false;
    }
    return true;
}
static_assert(medicinePackagesInRollOrder(), "MedicinePackages must list packages 1 to 3 in order");

}  // namespace

void addForceSkills(const NpcRecord& record, RandomSource& random, Character& character) {
    const bool shaman = record.characterClass == classFromText("shaman");
    const int base = record.weight(SkillGroup::Force) * record.experienceLevel;
    for (const ForceSkill& skill : ForceSkills) {
        if (record.experienceLevel < skill.fromLevel) continue;
        if (shaman && !skill.forShaman) continue;
        // Only rows without an attribute draw. For example, "Sense" at level 2 with Force weight 3
        // has base 6 plus a draw of -1 to 0, giving 5 or 6.
        const int added = skill.attribute ? record.pips(*skill.attribute)
                                          : RollRange(random, skill.drawLo, skill.drawHi);
        addSkill(character, skill.text, base + added, skill.attribute);
    }
}

void addMedicineSkills(NpcRecord& record, RandomSource& random, Character& character) {
    const int level = record.experienceLevel;
    addSkill(character, kFirstAidText, level + record.pips(Attribute::Technical) + kFirstAidBonus,
             Attribute::Technical);

    // Drawn before the level test, so a doctor of level 1 to 3 still uses up one draw.
    std::int16_t roll = RollRange(random, 1, static_cast<int>(MedicinePackages.size()));
    if (level <= kLastGeneralistLevel) roll = 1;
    record.packageRoll[static_cast<std::size_t>(SkillGroup::Medicine)] = roll;

    // Any roll outside 2 to 3 falls back to package 1; the stored roll is kept as drawn.
    const std::size_t package = roll >= 2 && roll <= 3 ? static_cast<std::size_t>(roll) : 1;
    const int base = record.weight(SkillGroup::Medicine) * level;
    for (const MedicineSkill& skill : MedicinePackages[package - 1].skills) {
        // Unused slots of a package stay empty, so package 1 stops after its single skill.
        if (skill.text.empty()) break;
        // For example, at level 4 with Medicine weight 2 in package 2, "(A) Medicine" rates 8 plus
        // -12 to -4 (so -4 to 4), and "(A) Medicine: medicines" rates 8 + 3 = 11.
        const int deduction =
            skill.drawsDeduction ? RollRange(random, kMedicineDeductionLo, kMedicineDeductionHi) : 0;
        addSkill(character, skill.text, base + skill.plus + deduction, std::nullopt);
    }
}

}  // namespace npcgen
