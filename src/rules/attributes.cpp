#include "rules/attributes.h"

namespace npcgen {
namespace {

// ClassAttributeOrder re-keyed by CharacterClass, so a character's row is an
// index rather than a search.
constexpr auto raisedByClass = indexByClass(ClassAttributeOrder, &ClassAttributeRow::raised);

void extraPipDraw(NpcRecord& record, RandomSource& random) {
    const int which = RollRange(random, 0, 6);
    if (which == 0) return;
    record.pips(static_cast<Attribute>(which)) += RollRange(random, 0, 1);
}

}  // namespace

void generateAttributes(NpcRecord& record, RandomSource& random) {
    extraPipDraw(record, random);
    extraPipDraw(record, random);

    const auto& raised = raisedByClass[static_cast<std::size_t>(record.characterClass)];
    for (int k = 1; k <= 4; ++k) {
        if (record.experienceLevel >= k + 2) {
            record.pips(raised[static_cast<std::size_t>(k - 1)]) += RollRange(random, 0, 4);
        }
    }

    if (record.experienceLevel >= 5) {
        // The heroes' raise goes in its own order, not the sheet order.
        using enum Attribute;
        for (Attribute attribute : {Dexterity, Knowledge, Perception, Strength, Mechanical, Technical}) {
            std::int16_t& pips = record.pips(attribute);
            if (pips <= 6) pips += RollRange(random, 0, 3);
        }
    }
}

}  // namespace npcgen
