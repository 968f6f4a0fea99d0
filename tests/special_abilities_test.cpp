/*
 * Tests the lines that follow the skills. addSpecialAbilitiesAndMove fills a Character from the
 * record's species, move and credits, and writeSpecialAbilitiesAndMoveLines writes an optional
 * SPECIAL ABILITIES line and then the MOVE line, each starting with CR LF. The cases cover
 * swimming moves for water species, the Aqualish text that depends on credits, species with no
 * ability line, and long texts kept whole on one line.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/special_abilities.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

// Only species, move and credits are set, so the output depends on these three values alone.
std::string abilitiesAndMoveLines(Species species, int move, int credits) {
    NpcRecord record;
    record.species = species;
    record.move = static_cast<std::int16_t>(move);
    record.credits = static_cast<std::int16_t>(credits);
    std::string text;
    SheetWriter out(text);
    Character character;
    addSpecialAbilitiesAndMove(record, character);
    writeSpecialAbilitiesAndMoveLines(character, out);
    return text;
}

TEST(SpecialAbilitiesAndMove, WaterSpeciesAndThoseWithoutALine) {
    // Credits of 0 and 5 give the Aqualish the Fins text, while 6 and 952 give the Aquatic text,
    // so the switch lies between 5 and 6. The swimming move is written in brackets after the move
    // for the Quarren and the Aqualish only.
    const struct {
        Species species;
        int move;
        int credits;
        const char* text;
    } cases[] = {
        {Species::Quarren, 9, 40,
         "\r\nSPECIAL ABILITIES: Aquatic: Quarren can breathe both air and water and can withstand extreme pressures "
         "found in ocean depths.\r\nMOVE: 9 (swimming: 10)"},
        // The Aqualish line follows the money: savages and shamans carry none.
        {Species::Aqualish, 9, 0,
         "\r\nSPECIAL ABILITIES: Fins: +2D to swimming, -2D when using equipment not designed for fins"
         "\r\nMOVE: 9 (swimming: 5)"},
        {Species::Aqualish, 9, 5,
         "\r\nSPECIAL ABILITIES: Fins: +2D to swimming, -2D when using equipment not designed for fins"
         "\r\nMOVE: 9 (swimming: 5)"},
        {Species::Aqualish, 9, 6, "\r\nSPECIAL ABILITIES: Aquatic: At home in water.\r\nMOVE: 9 (swimming: 5)"},
        {Species::Aqualish, 9, 952, "\r\nSPECIAL ABILITIES: Aquatic: At home in water.\r\nMOVE: 9 (swimming: 5)"},
        {Species::Twilek, 10, 20, "\r\nSPECIAL ABILITIES: Head-tales: Can communicate silently with head-tales.\r\nMOVE: 10"},
        {Species::Human, 10, 20, "\r\nMOVE: 10"},
        {Species::Gamorian, 7, 20, "\r\nMOVE: 7"},
        {Species::Rodian, 10, 0, "\r\nMOVE: 10"},
        {Species::Ithorian, 10, 20, "\r\nMOVE: 10"},
        {Species::Duros, 10, 20, "\r\nMOVE: 10"},
        {Species::Devaronian, 10, 0, "\r\nMOVE: 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(speciesText(c.species)) + ", credits " + std::to_string(c.credits));
        EXPECT_EQ(abilitiesAndMoveLines(c.species, c.move, c.credits), c.text);
    }
}

TEST(SpecialAbilitiesAndMove, EveryOtherSpeciesHasOneLineBeforeTheMove) {
    // Only the shape is checked for these nine species: the text starts with the abilities line,
    // and from the second CR LF onward it is exactly the move line.
    for (Species species : {Species::MonCalamari, Species::Sullustan, Species::Wookiee, Species::Barabel,
                            Species::Verpine, Species::Bith, Species::Givin, Species::Gran, Species::Weequay}) {
        SCOPED_TRACE(speciesText(species));
        const std::string text = abilitiesAndMoveLines(species, 5, 20);
        ASSERT_EQ(text.rfind("\r\nSPECIAL ABILITIES: ", 0), 0U);
        // Searching from 2 skips the CR LF that opens the first line.
        const std::size_t moveLine = text.find("\r\n", 2);
        EXPECT_EQ(text.substr(moveLine), "\r\nMOVE: 5");
    }
}

TEST(SpecialAbilitiesAndMove, LongLinesStayWhole) {
    const std::string givin = abilitiesAndMoveLines(Species::Givin, 10, 20);
    // The line is read from after its leading CR LF up to the next one; the length check shows
    // that 641 characters are written without a break.
    const std::string line = givin.substr(2, givin.find("\r\n", 2) - 2);
    EXPECT_EQ(line.size(), 641U);
    // The double blank inside the text must reach the output unchanged.
    EXPECT_NE(line.find("Vacuum protection:  Every Givin"), std::string::npos);
    EXPECT_TRUE(line.ends_with("over a 24 hour period to remain healthy."));

    const std::string wookiee = abilitiesAndMoveLines(Species::Wookiee, 11, 20);
    EXPECT_EQ(wookiee,
              "\r\nSPECIAL ABILITIES: Berserker rage: +2D to damage when brawling, -2D to non-strength attributes and "
              "skills (see Valdoran 2ed. R&E page 218). Climbing claws: +2D to climbing\r\nMOVE: 11");
    const std::string barabel = abilitiesAndMoveLines(Species::Barabel, 8, 20);
    EXPECT_NE(barabel.find("Radiation resistence: +2D"), std::string::npos);
}

}  // namespace
}  // namespace npcgen
