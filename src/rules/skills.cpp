#include "rules/skills.h"

#include "rules/force_medicine.h"
#include "rules/general_skill.h"
#include "rules/skill_packages.h"

namespace npcgen {
namespace {

// ClassSkillWeights re-keyed by CharacterClass, so a character's weights are
// an index rather than a search.
constexpr auto weightsByClass = indexByClass(ClassSkillWeights, &ClassSkillWeightRow::weights);

// The equipment reads these groups' package rolls; Piloting and Trade rolls
// only pick their packages.
constexpr bool keepsPackageRoll(SkillGroup group) {
    return group != SkillGroup::Piloting && group != SkillGroup::Trade;
}

}  // namespace

void addSkills(NpcRecord& record, RandomSource& random, Character& character) {
    record.groupWeight = weightsByClass[static_cast<std::size_t>(record.characterClass)];
    const bool gamorian = record.species == speciesFromText("Gamorian");

    for (std::size_t index = 0; index < kSkillGroupCount; ++index) {
        const auto group = static_cast<SkillGroup>(index);
        if (record.groupWeight[index] == 0) continue;
        if (group == SkillGroup::Force) {
            addForceSkills(record, random, character);
            continue;
        }
        if (group == SkillGroup::Medicine) {
            addMedicineSkills(record, random, character);
            continue;
        }

        std::int16_t roll = RollRange(random, 1, static_cast<int>(kPackagesPerGroup));
        // A Gamorian always gets these two packages; the draw is still made
        // so that every later draw keeps its place in the sequence.
        if (gamorian && group == SkillGroup::HeavyWeapons) roll = 4;
        if (gamorian && group == SkillGroup::Combat) roll = 1;
        if (keepsPackageRoll(group)) record.packageRoll[index] = roll;
        addSkillPackage(group, roll, record, character);
    }

    addGeneralSkill(record, random, character);
}

}  // namespace npcgen
