#include "run/generation_run.h"

#include "attributes/attributes.h"
#include "attributes/species_table.h"
#include "closing/credits_and_points.h"
#include "closing/equipment.h"
#include "closing/item_roll.h"
#include "closing/special_abilities.h"
#include "run/choices.h"
#include "run/name_lines.h"
#include "skills/skills_block.h"

namespace npcgen {
namespace {

// A generous estimate of one sheet's bytes, so a large run grows its output
// string a handful of times rather than once per doubling from empty.
constexpr std::size_t kTypicalSheetBytes = 1024;

}  // namespace

void writeCharacter(const GeneratorOptions& options, NpcRecord& record, RandomSource& random,
                    SheetWriter& out) {
    applyChoices(options, record, random);
    lookupSpecies(record);
    writeNameTypeSex(record, random, out);
    generateAttributes(record, random);
    writeAttributeLines(record, out);
    writeSkillsBlock(record, random, out);
    writeEquipment(record, out);
    writeItemsAndArmour(record, random, out);
    writeCreditsAndPoints(record, random, out);
    writeSpecialAbilitiesAndMove(record, out);
}

void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out) {
    out.clear();
    // Counted in int: lowering the 16-bit minimum once more would leave the
    // 16-bit range. Every count below 1 makes exactly one sheet.
    int remaining = options.count;
    out.reserveMore(static_cast<std::size_t>(remaining > 1 ? remaining : 1) * kTypicalSheetBytes);

    NpcRecord record;
    do {
        record.resetForNextCharacter();
        writeCharacter(options, record, random, out);

        out.lineBreak();
        if (remaining > 1) {
            out.lineBreak();
            out.append(kSheetSeparator);
        }
        out.lineBreak();
        out.lineBreak();
        --remaining;
    } while (remaining > 0);
}

std::string generateSheets(const GeneratorOptions& options, RandomSource& random) {
    std::string text;
    SheetWriter out(text);
    runGeneration(options, random, out);
    return text;
}

}  // namespace npcgen
