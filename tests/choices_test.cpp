/*
 * Tests applyChoices, which fills an NpcRecord's level, species and type from GeneratorOptions and
 * draws from the random source only for what is left random. Each test scripts the exact draws
 * expected, in order, and then checks finished(). A leftover draw therefore fails as surely as a
 * wrong pick does.
 */
#include <gtest/gtest.h>

#include "rules/choices.h"
#include "support/scripted_random.h"

namespace npcgen {
namespace {

using testing::draw;
using testing::reseed;
using testing::ScriptedRandom;

// No draw is scripted at all, so neither tick box may make applyChoices ask for one while species
// and type are both fixed.
TEST(Choices, FixedChoicesDrawNothingWhateverTheBoxes) {
    GeneratorOptions options;
    options.experienceChoice = 2;
    options.speciesChoice = Species::Rodian;
    options.classChoice = CharacterClass::Shaman;
    options.mostlyHumans = true;
    options.noShamansOrSavages = true;  // acts only on a random type
    ScriptedRandom random;
    NpcRecord record;
    applyChoices(options, record, random);
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(record.experienceLevel, 2);
    EXPECT_EQ(record.speciesName(), "Rodian");
    EXPECT_EQ(record.className(), "shaman");
}

TEST(Choices, RandomSpeciesRollPicksFromTheRollTable) {
    const struct {
        int roll;
        const char* species;
    } cases[] = {{1, "Rodian"}, {2, "Gamorian"}, {6, "Twi\u00B4lek"}, {12, "Devaronian"},
                 {17, "Weequay"}, {18, "Human"}};
    for (const auto& c : cases) {
        GeneratorOptions options;
        options.classChoice = CharacterClass::Pilot;
        // A random species takes a reseed step first, then a roll from 1 to 18 that picks from the
        // table; for example, 6 gives the Twi´lek.
        ScriptedRandom random{reseed(), draw(1, 18, c.roll)};
        NpcRecord record;
        applyChoices(options, record, random);
        EXPECT_TRUE(random.finished());
        EXPECT_EQ(record.speciesName(), c.species) << "roll " << c.roll;
    }
}

// With mostlyHumans set, the first roll (7 here) is thrown away and a roll from 1 to 70 decides.
// By the cases, 18 and above give a Human, while 17 and 4 fall back to the first table's Weequay
// and Mon Calamari.
TEST(Choices, MostlyHumansReplacesTheFirstRollWithASecondOneUpToSeventy) {
    const struct {
        int roll;
        const char* species;
    } cases[] = {{17, "Weequay"}, {18, "Human"}, {53, "Human"}, {70, "Human"}, {4, "Mon Calamari"}};
    for (const auto& c : cases) {
        GeneratorOptions options;
        options.classChoice = CharacterClass::Pilot;
        options.mostlyHumans = true;
        ScriptedRandom random{reseed(), draw(1, 18, 7), draw(1, 70, c.roll)};
        NpcRecord record;
        applyChoices(options, record, random);
        EXPECT_TRUE(random.finished());
        EXPECT_EQ(record.speciesName(), c.species) << "roll " << c.roll;
    }
}

TEST(Choices, RandomTypeRollPicksFromTheRollTableWithoutAReseed) {
    const struct {
        int roll;
        const char* className;
    } cases[] = {{1, "bountyhunter/outlaw"}, {6, "scout"}, {10, "gambler"}, {11, "doctor"},
                 {12, "shaman"}, {13, "savage"}};
    for (const auto& c : cases) {
        GeneratorOptions options;
        options.speciesChoice = Species::Human;
        // A type roll has no reseed step before it, unlike a species roll; a roll from 1 to 13
        // picks the type.
        ScriptedRandom random{draw(1, 13, c.roll)};
        NpcRecord record;
        applyChoices(options, record, random);
        EXPECT_TRUE(random.finished());
        EXPECT_EQ(record.className(), c.className) << "roll " << c.roll;
    }
}

// Traced order: reseed, species roll 3, mostlyHumans' second roll 17 (Weequay), type roll 13
// (savage), then, because noShamansOrSavages is set, a second type roll from 1 to 11 that gives 11
// (doctor).
TEST(Choices, BothRandomWithBothBoxesTickedTakeFourValuesInOrder) {
    GeneratorOptions options;
    options.experienceChoice = 6;
    options.mostlyHumans = true;
    options.noShamansOrSavages = true;
    ScriptedRandom random{reseed(), draw(1, 18, 3), draw(1, 70, 17), draw(1, 13, 13),
                          draw(1, 11, 11)};
    NpcRecord record;
    applyChoices(options, record, random);
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(record.experienceLevel, 6);
    EXPECT_EQ(record.speciesName(), "Weequay");
    EXPECT_EQ(record.className(), "doctor");  // the second roll replaced the savage
}

}  // namespace
}  // namespace npcgen
