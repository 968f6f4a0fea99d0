/*
 * Tests the species table and its lookup. Each entry's six base ratings must sum to 36 pips, or 33
 * for Gamorian and Twi´lek, with each rating in 3 to 13 and move in 5 to 11. lookupSpecies must
 * replace a record's ratings and move with the table's values. The species and class texts must
 * match their stored bytes.
 */
#include <gtest/gtest.h>

#include "rules/species_table.h"

namespace npcgen {
namespace {

int sumOfBases(const SpeciesEntry& entry) {
    return entry.dexterityPips + entry.knowledgePips + entry.mechanicalPips + entry.perceptionPips +
           entry.strengthPips + entry.technicalPips;
}

TEST(SpeciesTable, HoldsTheGameBalance) {
    for (const SpeciesEntry& entry : SpeciesTable) {
        const bool light = entry.speciesName == "Gamorian" || entry.speciesName == "Twi\u00B4lek";
        EXPECT_EQ(sumOfBases(entry), light ? 33 : 36) << entry.speciesName;
        for (int pips : {entry.dexterityPips, entry.knowledgePips, entry.mechanicalPips,
                         entry.perceptionPips, entry.strengthPips, entry.technicalPips}) {
            EXPECT_GE(pips, 3) << entry.speciesName;
            EXPECT_LE(pips, 13) << entry.speciesName;
        }
        EXPECT_GE(entry.move, 5) << entry.speciesName;
        EXPECT_LE(entry.move, 11) << entry.speciesName;
    }
}

TEST(SpeciesTable, LookupCopiesBaseRatingsAndMoveAndOverwritesThePreviousCharacter) {
    NpcRecord record;
    record.species = Species::Wookiee;
    lookupSpecies(record);
    EXPECT_EQ(record.pips(Attribute::Strength), 13);
    EXPECT_EQ(record.move, 11);

    // The raised dexterity shows that lookup overwrites rather than adds, since Human then gives 6
    // in every attribute.
    record.pips(Attribute::Dexterity) = 40;  // as if the previous character had been raised
    record.species = Species::Human;
    lookupSpecies(record);
    for (int pips : record.attributes) {
        EXPECT_EQ(pips, 6);
    }
    EXPECT_EQ(record.move, 10);

    record.species = Species::Givin;
    lookupSpecies(record);
    EXPECT_EQ(record.pips(Attribute::Dexterity), 3);
    EXPECT_EQ(record.pips(Attribute::Perception), 3);
    EXPECT_EQ(record.move, 8);

    // Bith's move of 5 checks the bottom of the allowed range.
    record.species = Species::Bith;
    lookupSpecies(record);
    EXPECT_EQ(record.move, 5);
}

TEST(SpeciesTexts, AreTheGameTextsByteForByte) {
    EXPECT_EQ(speciesText(Species::Twilek), "Twi\xC2\xB4lek");  // U+00B4, not an apostrophe
    EXPECT_EQ(speciesText(Species::MonCalamari), "Mon Calamari");
    EXPECT_EQ(speciesText(Species::Gamorian), "Gamorian");
    EXPECT_EQ(classText(CharacterClass::BountyHunter), "bountyhunter/outlaw");
    EXPECT_EQ(classText(CharacterClass::Doctor), "doctor");
}

}  // namespace
}  // namespace npcgen
