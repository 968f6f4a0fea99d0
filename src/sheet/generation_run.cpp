/*
 * Builds characters for a run: makeCharacter applies every rule in a fixed order to one record and
 * one character, all drawing from a single shared random sequence. runGeneration reuses one record
 * and one character for every sheet and writes each finished character through a SheetWriter,
 * while generateCharacters keeps each character in a vector instead. Both size the run through
 * charactersInRun.
 */
#include "sheet/generation_run.h"

#include <algorithm>

#include "attributes/attributes.h"
#include "attributes/species_table.h"
#include "closing/credits_and_points.h"
#include "closing/equipment.h"
#include "closing/item_roll.h"
#include "closing/special_abilities.h"
#include "run/choices.h"
#include "run/name_lines.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_text.h"
#include "skills/skills_block.h"

namespace npcgen {
namespace {

}  // namespace

void makeCharacter(const GeneratorOptions& options, NpcRecord& record, RandomSource& random,
                   Character& character) {
    // The order matters: the rules share one random sequence, so moving a step would change which
    // values each later rule draws.
    applyChoices(options, record, random);
    lookupSpecies(record);
    addNameTypeSex(record, random, character);
    generateAttributes(record, random);
    std::copy(record.attributes.begin(), record.attributes.end(), character.attributes.begin());
    addSkills(record, random, character);
    addEquipment(record, character);
    addItemsAndArmour(record, random, character);
    addCreditsAndPoints(record, random, character);
    addSpecialAbilitiesAndMove(record, character);
}

int charactersInRun(const GeneratorOptions& options) {
    // Counted in int: the 16-bit minimum is a count like any other below 1.
    return std::max<int>(options.count, 1);
}

void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out) {
    out.clear();
    const int count = charactersInRun(options);
    // Reserves once for the whole run, so three sheets take 3 * kRoomPerSheet bytes up front.
    out.reserveMore(static_cast<std::size_t>(count) * kRoomPerSheet);

    NpcRecord record;
    Character character;
    // made < count tells writeSheet whether another sheet follows, so sheet 3 of 3 is written with
    // no separator after it.
    for (int made = 1; made <= count; ++made) {
        // The record and the character are reused, so both are reset before each sheet.
        record.resetForNextCharacter();
        character.clear();
        makeCharacter(options, record, random, character);
        writeSheet(character, made < count, out);
    }
}

std::string generateSheets(const GeneratorOptions& options, RandomSource& random) {
    std::string text;
    SheetWriter out(text);
    runGeneration(options, random, out);
    return text;
}

std::vector<Character> generateCharacters(const GeneratorOptions& options, RandomSource& random) {
    const int count = charactersInRun(options);
    // count is at least 1, so the vector is never empty, and each element starts
    // default-constructed.
    std::vector<Character> characters(static_cast<std::size_t>(count));
    NpcRecord record;
    for (Character& character : characters) {
        record.resetForNextCharacter();
        makeCharacter(options, record, random, character);
    }
    return characters;
}

}  // namespace npcgen
