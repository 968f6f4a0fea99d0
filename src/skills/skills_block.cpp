#include "skills/skills_block.h"

#include "attributes/dice_code.h"
#include "skills/force_medicine.h"
#include "skills/general_skill.h"
#include "skills/skill_packages.h"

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

void writeSkill(SheetWriter& out, std::string_view text, int pips) {
    out.append(text);
    appendDiceCode(out, pips);
}

void writeSkillsBlock(NpcRecord& record, RandomSource& random, SheetWriter& out) {
    out.lineBreak();
    out.lineBreak();
    out.append("SKILLS:");

    record.groupWeight = weightsByClass[static_cast<std::size_t>(record.characterClass)];
    const bool gamorian = record.species == speciesFromText("Gamorian");

    for (std::size_t index = 0; index < kSkillGroupCount; ++index) {
        const auto group = static_cast<SkillGroup>(index);
        if (record.groupWeight[index] == 0) continue;
        if (group == SkillGroup::Force) {
            writeForceSkills(record, random, out);
            continue;
        }
        if (group == SkillGroup::Medicine) {
            writeMedicineSkills(record, random, out);
            continue;
        }

        std::int16_t roll = RollRange(random, 1, static_cast<int>(kPackagesPerGroup));
        // A Gamorian always gets these two packages; the draw is still made
        // so that every later draw keeps its place in the sequence.
        if (gamorian && group == SkillGroup::HeavyWeapons) roll = 4;
        if (gamorian && group == SkillGroup::Combat) roll = 1;
        if (keepsPackageRoll(group)) record.packageRoll[index] = roll;
        writeSkillPackage(group, roll, record, out);
    }

    writeGeneralSkill(record, random, out);
}

}  // namespace npcgen
