/*
 * Writes one skill package of a group. Because the table order is checked while compiling,
 * addSkillPackage finds the package by index instead of searching. Each skill is rated group
 * weight times experience level plus the attribute's pips. Skills whose condition fails are
 * skipped.
 */
#include "rules/skill_packages.h"

#include "game/species_and_class.h"
#include "rules/skills.h"

namespace npcgen {
namespace {

// The table lists the groups in group order and each group's packages by
// roll, so a package is found by index rather than by a search.
constexpr bool packagesInGroupAndRollOrder() {
    for (std::size_t i = 0; i < SkillPackages.size(); ++i) {
        // This also fixes each package group's enum value to its block of four rows.
        if (static_cast<std::size_t>(SkillPackages[i].group) != i / kPackagesPerGroup) return false;
        if (static_cast<std::size_t>(SkillPackages[i].roll) != i % kPackagesPerGroup + 1) return false;
    }
    return true;
}
static_assert(packagesInGroupAndRollOrder(), "SkillPackages must list groups in order, packages 1 to 4");

// Always falls through to the final return, so any value not tested here counts as met.
bool conditionMet(SkillCondition condition, const NpcRecord& record) {
    switch (condition) {
        case SkillCondition::NotScout: return record.characterClass != classFromText("scout");
        case SkillCondition::NoUnderworld: return record.weight(SkillGroup::Underworld) == 0;
        case SkillCondition::Always: break;
    }
    return true;
}

}  // namespace

void addSkillPackage(SkillGroup group, int roll, const NpcRecord& record, Character& character) {
    // A roll of 0, given for a group the character lacks, picks package 1.
    const int package = roll >= 2 && roll <= 4 ? roll : 1;
    // Underworld's rows sit at 8 to 11, so Underworld with roll 3 gives 2 * 4 + 2 = 10:
    // "Investegation", "Persuasion", "Con".
    const std::size_t index = static_cast<std::size_t>(group) * kPackagesPerGroup +
                              static_cast<std::size_t>(package - 1);
    // For example, weight 2 at level 3 gives a base of 6, to which each skill adds its attribute's
    // pips.
    const int base = record.weight(group) * record.experienceLevel;
    for (const PackageSkill& skill : SkillPackages[index].skills) {
        if (skill.text.empty()) break;
        // A scout in Wilderness package 1 gets only "Beast riding", "Survival" and "Thrown
        // weapons".
        if (!conditionMet(skill.condition, record)) continue;
        addSkill(character, skill.text, base + record.pips(skill.attribute), skill.attribute);
    }
}

}  // namespace npcgen
