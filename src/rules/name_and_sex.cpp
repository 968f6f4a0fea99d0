/*
 * Builds the character's name from two words, each made of two drawn syllables, with the random
 * source re-seeded from the clock before each word. It then copies the species and class texts
 * from the record and draws the sex.
 */
#include "rules/name_and_sex.h"

namespace npcgen {
namespace {

void addNameWord(RandomSource& random, std::string& name) {
    // Each word starts from a fresh seed.
    random.reseedFromClock();
    // Both syllables are drawn before either is written.
    const int first = RollRange(random, 1, 30);
    const int second = RollRange(random, 1, 30);
    // Rolls 1 to 30 become indices 0 to 29, within both 30-entry arrays.
    name.append(FirstSyllables[static_cast<std::size_t>(first - 1)]);
    name.append(SecondSyllables[static_cast<std::size_t>(second - 1)]);
}

}  // namespace

void addNameClassAndSex(const NpcRecord& record, RandomSource& random, Character& character) {
    character.name.clear();
    addNameWord(random, character.name);
    character.name.push_back(' ');
    addNameWord(random, character.name);

    character.species = SheetText::game(record.speciesName());
    character.className = SheetText::game(record.className());

    // Drawn before the species test, so a "Devaronian" still uses one draw. Rolls 1 to 3 pick
    // index 0, and roll 4 picks index 1.
    int sex = RollRange(random, 1, 4);
    if (record.species == speciesFromText("Devaronian")) sex = 1;
    character.sex = SheetText::game(SexTexts[sex <= 3 ? 0 : 1]);
}

}  // namespace npcgen
