/*
 * Checks the name, type and sex lines at the top of a sheet. Each test scripts every random step
 * that addNameClassAndSex takes, then compares the text from writeNameClassAndSexLines with the
 * expected text. Each script holds two reseeds, each followed by two 1–30 draws, and then one 1–4
 * draw for sex.
 */
#include <gtest/gtest.h>

#include "rules/name_and_sex.h"
#include "writing/sheet_text.h"
#include "support/scripted_random.h"

namespace npcgen {
namespace {

using testing::draw;
using testing::reseed;
using testing::ScriptedRandom;

// Builds a record with only species and class set; every other field keeps its default.
NpcRecord character(Species species, CharacterClass characterClass) {
    NpcRecord record;
    record.species = species;
    record.characterClass = characterClass;
    return record;
}

// Runs generation and then writing into a fresh string. It also checks that the script was used
// up, so an extra or a missing draw fails the test.
std::string opening(const NpcRecord& record, ScriptedRandom& random) {
    std::string text;
    SheetWriter out(text);
    Character character;
    addNameClassAndSex(record, random, character);
    writeNameClassAndSexLines(character, out);
    EXPECT_TRUE(random.finished());
    return text;
}

// The NAME and SEX lines end with a space, lines are joined by carriage return and line feed, and
// the last line has no line ending.
TEST(NameTypeSex, WritesTheThreeOpeningLines) {
    ScriptedRandom random{reseed(), draw(1, 30, 1), draw(1, 30, 1),
                          reseed(), draw(1, 30, 26), draw(1, 30, 9), draw(1, 4, 2)};
    EXPECT_EQ(opening(character(Species::Human, CharacterClass::Soldier), random),
              "NAME: Dromrall Tordor \r\nTYPE: Human soldier\r\nSEX: Male ");
}

// Both name words get the same syllable pair, so each case expects one word twice. The listed
// pairs show how two syllables join, for example (30, 5) gives "Alfonne".
TEST(NameTypeSex, NameWordsJoinTheirSyllables) {
    const struct {
        int first;
        int second;
        const char* word;
    } cases[] = {{8, 18, "Dor"}, {7, 30, "Gan"}, {1, 24, "Drom"}, {26, 29, "Tortor"}, {30, 5, "Alfonne"}};
    for (const auto& c : cases) {
        ScriptedRandom random{reseed(), draw(1, 30, c.first), draw(1, 30, c.second),
                              reseed(), draw(1, 30, c.first), draw(1, 30, c.second), draw(1, 4, 1)};
        const std::string text = opening(character(Species::Human, CharacterClass::Pilot), random);
        // Keeps only the NAME line, which is everything before the first carriage return.
        EXPECT_EQ(text.substr(0, text.find('\r')), std::string("NAME: ") + c.word + " " + c.word + " ");
    }
}

// For humans, rolls 1 and 3 give Male and roll 4 gives Female. A Devaronian gets Male even on a 4,
// yet the 1–4 draw must still be in the script.
TEST(NameTypeSex, SexByRollAndDevaroniansAlwaysMale) {
    const struct {
        Species species;
        int roll;
        const char* line;
    } cases[] = {
        {Species::Human, 1, "SEX: Male "},
        {Species::Human, 3, "SEX: Male "},
        {Species::Human, 4, "SEX: Female "},
        {Species::Devaronian, 4, "SEX: Male "},  // the draw is still taken
    };
    for (const auto& c : cases) {
        ScriptedRandom random{reseed(), draw(1, 30, 1), draw(1, 30, 1),
                              reseed(), draw(1, 30, 1), draw(1, 30, 1), draw(1, 4, c.roll)};
        const std::string text = opening(character(c.species, CharacterClass::Pilot), random);
        // The SEX line comes last, so the text after the final line feed is exactly that line.
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.line);
    }
}

// Class texts are written in lower case, and some carry a second word after a slash.
TEST(NameTypeSex, TypeLineHoldsSpeciesAndClassTexts) {
    const struct {
        Species species;
        CharacterClass characterClass;
        const char* line;
    } cases[] = {
        {Species::MonCalamari, CharacterClass::BountyHunter, "TYPE: Mon Calamari bountyhunter/outlaw"},
        {Species::Twilek, CharacterClass::Smuggler, "TYPE: Twi\u00B4lek smuggler/pirate"},
        {Species::Wookiee, CharacterClass::ForceUser, "TYPE: Wookiee forceuser"},
    };
    for (const auto& c : cases) {
        ScriptedRandom random{reseed(), draw(1, 30, 1), draw(1, 30, 1),
                              reseed(), draw(1, 30, 1), draw(1, 30, 1), draw(1, 4, 1)};
        const std::string text = opening(character(c.species, c.characterClass), random);
        // Cuts from "TYPE: " up to the next carriage return to isolate that one line.
        const auto start = text.find("TYPE: ");
        EXPECT_EQ(text.substr(start, text.find('\r', start) - start), c.line);
    }
}

}  // namespace
}  // namespace npcgen
