/*
 * Builds, at compile time, the span of SpecialAbilityTexts rows for each species, then at run time
 * gives a character the text of the last row in its span whose credit condition holds. It also
 * copies the record's move and, for species listed in SwimmingMoves, their swimming move.
 */
#include "rules/special_abilities.h"

namespace npcgen {
namespace {

// The rows of one species in SpecialAbilityTexts: [begin, end).
struct RowSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// SpecialAbilityTexts re-keyed by Species, so a character's rows are an index
// rather than a search. A species' rows must stand together.
constexpr std::array<RowSpan, kSpeciesCount> rowsBySpecies = []() consteval {
    std::array<RowSpan, kSpeciesCount> bySpecies{};
    for (std::size_t i = 0; i < SpecialAbilityTexts.size(); ++i) {
        const std::optional<Species> species = findSpecies(SpecialAbilityTexts[i].speciesName);
        if (!species) throw "a row of SpecialAbilityTexts names no species";
        RowSpan& span = bySpecies[static_cast<std::size_t>(*species)];
        if (span.begin == span.end) {
            span = {i, i + 1};
        } else if (span.end == i) {
            span.end = i + 1;
        } else {
            throw "the rows of a species in SpecialAbilityTexts are not together";
        }
    }
    return bySpecies;
}();

// Always falls out of the switch into the final true.
constexpr bool holds(AbilityCondition condition, int credits) {
    switch (condition) {
        case AbilityCondition::CreditsAtMost5: return credits <= 5;
        case AbilityCondition::CreditsAbove5: return credits > 5;
        case AbilityCondition::Always: break;
    }
    return true;
}

}  // namespace

void addSpecialAbilitiesAndMove(const NpcRecord& record, Character& character) {
    const RowSpan span = rowsBySpecies[static_cast<std::size_t>(record.species)];
    for (std::size_t i = span.begin; i < span.end; ++i) {
        const SpecialAbilityRow& row = SpecialAbilityTexts[i];
        // A later matching row overwrites an earlier one; the two Aqualish conditions exclude each
        // other, so one text is kept.
        if (holds(row.condition, record.credits)) {
            character.specialAbilities = SheetText::game(row.text);
        }
    }

    character.move = record.move;
    for (const SwimmingMove& water : SwimmingMoves) {
        // A species not listed leaves swimmingMove as it was.
        if (water.species == record.species) character.swimmingMove = water.move;
    }
}

}  // namespace npcgen
