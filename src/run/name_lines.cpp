/*
 * Writes the NAME line as two words, then the TYPE and SEX lines. Before each word, writeNameWord
 * re-seeds random from the clock and draws two rolls from 1 to 30, one for each syllable table.
 */
#include "run/name_lines.h"

namespace npcgen {
namespace {

void writeNameWord(RandomSource& random, SheetWriter& out) {
    random.reseedFromClock();
    // Both syllables are drawn before either is written.
    const int first = RollRange(random, 1, 30);
    const int second = RollRange(random, 1, 30);
    out.append(FirstSyllables[static_cast<std::size_t>(first - 1)]);
    out.append(SecondSyllables[static_cast<std::size_t>(second - 1)]);
    out.append(" ");
}

}  // namespace

void writeNameTypeSex(const NpcRecord& record, RandomSource& random, SheetWriter& out) {
    out.append("NAME: ");
    writeNameWord(random, out);
    writeNameWord(random, out);

    out.lineBreak();
    out.append("TYPE: ");
    out.append(record.speciesName);
    out.append(" ");
    out.append(record.className);

    // Rolls 1 to 3 write Male and 4 writes Female, so three draws in four are male.
    int sex = RollRange(random, 1, 4);
    if (record.species == Species::Devaronian) sex = 1;
    out.lineBreak();
    out.append(sex <= 3 ? "SEX: Male " : "SEX: Female ");
}

}  // namespace npcgen
