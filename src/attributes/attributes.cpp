/*
 * Raises a record's six attribute ratings at random and writes them as dice codes.
 * generateAttributes makes two extra-pip draws, then the class raise from the class's row of four
 * attributes, then the heroes' raise at level 5 and up; attributePips maps an Attribute to its
 * field of the record for each step.
 */
#include "attributes/attributes.h"

#include "attributes/dice_code.h"

namespace npcgen {
namespace {

// ClassAttributeOrder re-keyed by CharacterClass, so a character's row is an
// index rather than a search.
constexpr auto raisedByClass = indexByClass(ClassAttributeOrder, &ClassAttributeRow::raised);

void extraPipDraw(NpcRecord& record, RandomSource& random) {
    const int which = RollRange(random, 0, 6);
    // A draw of 0 raises nothing; 1 to 6 pick the attribute whose enum number it is.
    if (which == 0) return;
    attributePips(record, static_cast<Attribute>(which)) += RollRange(random, 0, 1);
}

}  // namespace

std::int16_t& attributePips(NpcRecord& record, Attribute attribute) {
    switch (attribute) {
        case Dexterity: return record.dexterityPips;
        case Knowledge: return record.knowledgePips;
        case Mechanical: return record.mechanicalPips;
        case Perception: return record.perceptionPips;
        case Strength: return record.strengthPips;
        // Technical, and any value outside the enum, falls out to the technical rating.
        case Technical: break;
    }
    return record.technicalPips;
}

std::int16_t attributePips(const NpcRecord& record, Attribute attribute) {
    // The mutable overload only returns a reference, so reading through it leaves the const record
    // unchanged.
    return attributePips(const_cast<NpcRecord&>(record), attribute);
}

void generateAttributes(NpcRecord& record, RandomSource& random) {
    extraPipDraw(record, random);
    extraPipDraw(record, random);

    const auto& raised = raisedByClass[static_cast<std::size_t>(record.characterClass)];
    // Entry k-1 of the row applies from level k+2: a level 4 character rolls a raise for its first
    // two entries, a level 6 one for all four.
    for (int k = 1; k <= 4; ++k) {
        if (record.experienceLevel >= k + 2) {
            attributePips(record, raised[static_cast<std::size_t>(k - 1)]) += RollRange(random, 0, 4);
        }
    }

    if (record.experienceLevel >= 5) {
        // The heroes' raise goes in its own order, not the sheet order.
        for (Attribute attribute : {Dexterity, Knowledge, Perception, Strength, Mechanical, Technical}) {
            std::int16_t& pips = attributePips(record, attribute);
            // Only a rating of 2D (6 pips) or less is raised.
            if (pips <= 6) pips += RollRange(random, 0, 3);
        }
    }
}

void writeAttributeLines(const NpcRecord& record, SheetWriter& out) {
    out.lineBreak();
    out.lineBreak();
    out.append("DEXTERITY ");
    appendDiceCode(out, record.dexterityPips);
    out.append(", KNOWLEDGE ");
    appendDiceCode(out, record.knowledgePips);
    out.append(", MECHANICAL ");
    appendDiceCode(out, record.mechanicalPips);
    out.append(", PERCEPTION ");
    appendDiceCode(out, record.perceptionPips);
    out.append(", STRENGTH ");
    appendDiceCode(out, record.strengthPips);
    out.append(", TECHNICAL ");
    appendDiceCode(out, record.technicalPips);
    out.append(".");
}

}  // namespace npcgen
