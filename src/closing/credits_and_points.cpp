/*
 * Writes the sheet's closing lines from the record: the credits that end the equipment line, then
 * the Force sensitivity, Force points and character points lines. The credits draw is made only
 * outside savage and shaman, but the three later draws are always made, in this order.
 */
#include "closing/credits_and_points.h"

#include "closing/equipment_facts.h"

namespace npcgen {

void writeCreditsAndPoints(NpcRecord& record, RandomSource& random, SheetWriter& out) {
    const int level = record.experienceLevel;
    const int tradeWeight = record.weight(SkillGroup::Trade);
    const bool hasForce = record.weight(SkillGroup::Force) > 0;

    // The money closes the equipment line; savages and shamans carry none.
    if (!isSavageOrShaman(record.characterClass)) {
        const int base = RollRange(random, 20, 39);
        // For level 3 and a base of 25 this gives 75; a Trade weight of 2 then makes it 2 * (2 +
        // 75) = 154.
        int credits = level * base;
        if (tradeWeight > 0) credits = tradeWeight * (tradeWeight + credits);
        record.credits = static_cast<std::int16_t>(credits);
        out.appendNumber(credits);
        out.append(" credits.");
    }

    out.lineBreak();
    out.lineBreak();
    out.append("FORCE SENSITIVE?: ");
    int sensitivity = RollRange(random, 1, 10);
    if (hasForce) sensitivity = 10;  // drawn all the same, to keep later draws in step
    out.append(sensitivity >= 9 ? "Yes" : "No");

    out.lineBreak();
    out.append("FORCE POINTS?: ");
    int forcePoints = RollRange(random, 1, 2) + level - 2;
    if (hasForce) forcePoints *= 2;
    out.appendNumber(forcePoints);

    out.lineBreak();
    out.append("CHARACTER POINTS: ");
    out.appendNumber(3 * level + RollRange(random, 0, 2));
}

}  // namespace npcgen
