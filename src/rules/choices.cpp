/*
 * Fills a record's level, species and class from the generator options, rolling on the species and
 * class tables only where no choice is set; the species draw re-seeds the source first, so it
 * comes before the class draw.
 */
#include "rules/choices.h"

#include <algorithm>

namespace npcgen {
namespace {

Species drawSpecies(const GeneratorOptions& options, RandomSource& random) {
    random.reseedFromClock();
    int roll = RollRange(random, 1, 18);
    if (options.mostlyHumans) roll = RollRange(random, 1, 70);  // replaces the first roll
    // Rolls past the table's end fall on its last row: with mostly humans, a roll of 40 clamps to
    // row 18.
    const int row = std::min(roll, static_cast<int>(SpeciesRollTable.size()));
    return SpeciesRollTable[static_cast<std::size_t>(row - 1)];
}

CharacterClass drawClass(const GeneratorOptions& options, RandomSource& random) {
    int roll = RollRange(random, 1, 13);
    if (options.noShamansOrSavages) roll = RollRange(random, 1, 11);  // replaces the first roll
    return ClassRollTable[static_cast<std::size_t>(roll - 1)];
}

}  // namespace

void applyChoices(const GeneratorOptions& options, NpcRecord& record, RandomSource& random) {
    record.experienceLevel = static_cast<std::int16_t>(options.experienceChoice);
    record.species = options.speciesChoice ? *options.speciesChoice : drawSpecies(options, random);
    record.characterClass = options.classChoice ? *options.classChoice : drawClass(options, random);
}

}  // namespace npcgen
