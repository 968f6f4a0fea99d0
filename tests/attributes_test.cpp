/*
 * Tests attribute generation by scripting every random draw ahead of time. Each test builds an
 * NpcRecord of a species, type and level, and runs generateAttributes against a ScriptedRandom
 * that lists its draws in the order they are to be asked for. It then checks that no scripted draw
 * is left over. Finally it compares the six pip counts, or the sheet line writeAttributeLine makes
 * from them. Higher levels add class raises and heroes' raises, and each of these appears as more
 * scripted draws after the same opening ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "rules/attributes.h"
#include "rules/species_table.h"
#include "writing/sheet_text.h"
#include "support/scripted_random.h"

namespace npcgen {
namespace {

using enum Attribute;

using testing::draw;
using testing::ScriptedRandom;
using testing::Step;

// lookupSpecies is called only after species, type and level are set, so each test's record is
// complete before generateAttributes sees it.
NpcRecord character(Species species, CharacterClass characterClass, int level) {
    NpcRecord record;
    record.species = species;
    record.characterClass = characterClass;
    record.experienceLevel = static_cast<std::int16_t>(level);
    lookupSpecies(record);
    return record;
}

// Pips are returned in the order DEX KNO MEC PER STR TEC, the same order LevelCase::expected uses,
// so a whole row compares in one EXPECT_EQ.
std::array<int, 6> pips(const NpcRecord& r) {
    return {r.attributes[0], r.attributes[1], r.attributes[2], r.attributes[3], r.attributes[4], r.attributes[5]};
}

// Only the attributes are copied into an otherwise default Character, since only the attribute
// line is under test here; the text comes back exactly as written, leading line breaks included.
std::string attributeLines(const NpcRecord& record) {
    std::string text;
    SheetWriter out(text);
    Character character;
    std::copy(record.attributes.begin(), record.attributes.end(), character.attributes.begin());
    writeAttributeLine(character, out);
    return text;
}

// The expected line writes pips as dice at three pips a die: 9 pips read 3D, 5 read 1D+2, 6 read
// 2D and 3 read 1D.
TEST(AttributeLines, WriteSixDiceCodesAfterAnEmptyLine) {
    ScriptedRandom random{draw(0, 6, 0), draw(0, 6, 0)};
    NpcRecord rodian = character(Species::Rodian, CharacterClass::Soldier, 1);
    generateAttributes(rodian, random);
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(attributeLines(rodian),
              "\r\n\r\nDEXTERITY 3D, KNOWLEDGE 1D+2, MECHANICAL 1D+2, PERCEPTION 2D, STRENGTH 2D+2, "
              "TECHNICAL 1D.");
}

// A Human soldier (raises Dexterity, Strength, Perception, Mechanical) whose
// extra-pip draws give Dexterity and Technical one pip each.
struct LevelCase {
    int level;
    std::vector<Step> laterDraws;  // class raise, then heroes' raise
    std::array<int, 6> expected;   // DEX KNO MEC PER STR TEC
};

// Traced: level 3 adds one 4-pip class raise to Dexterity (7 to 11) and level 4 a second to
// Strength (6 to 10). At level 5 a third goes to Perception; the heroes' raise then gives
// Knowledge 3 and Mechanical 2. At level 6 the fourth class draw gives Mechanical only 1 (6 to 7),
// which puts it out of the heroes' raise, so only Knowledge gets 3.
TEST(AttributeGeneration, RaisesGrowWithTheLevel) {
    const LevelCase cases[] = {
        {1, {}, {7, 6, 6, 6, 6, 7}},
        {2, {}, {7, 6, 6, 6, 6, 7}},
        {3, {draw(0, 4, 4)}, {11, 6, 6, 6, 6, 7}},
        {4, {draw(0, 4, 4), draw(0, 4, 4)}, {11, 6, 6, 6, 10, 7}},
        // Heroes' raise: Knowledge and Mechanical (6 pips) take part, in that
        // order; Technical (7 pips) and the raised ones do not.
        {5, {draw(0, 4, 4), draw(0, 4, 4), draw(0, 4, 4), draw(0, 3, 3), draw(0, 3, 2)},
         {11, 9, 8, 10, 10, 7}},
        {6, {draw(0, 4, 4), draw(0, 4, 4), draw(0, 4, 4), draw(0, 4, 1), draw(0, 3, 3)},
         {11, 9, 7, 10, 10, 7}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // These four opening draws are the same at every level, so only laterDraws tell the cases
        // apart.
        ScriptedRandom random{draw(0, 6, 1), draw(0, 1, 1), draw(0, 6, 6), draw(0, 1, 1)};
        // The later steps are appended after the opening draws, in the order the generator is
        // expected to ask for them.
        for (const Step& step : c.laterDraws) random.then({step});
        NpcRecord record = character(Species::Human, CharacterClass::Soldier, c.level);
        generateAttributes(record, random);
        // This fails if a scripted draw is left unused, so a level that asks for fewer raises than
        // scripted is caught.
        EXPECT_TRUE(random.finished());
        EXPECT_EQ(pips(record), c.expected);
    }
}

// The third step is the extra-pip draw; since it gives 0, the generator must ask for no further
// draw, and finished() confirms that.
TEST(AttributeGeneration, ExtraPipDrawOfZeroDrawsNothingMore) {
    ScriptedRandom random{draw(0, 6, 0), draw(0, 6, 3), draw(0, 1, 0)};
    NpcRecord record = character(Species::Bith, CharacterClass::Merchant, 2);
    generateAttributes(record, random);
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(pips(record), (std::array<int, 6>{4, 7, 7, 7, 4, 7}));
}

// All four class-raise pips go to Strength (draw value 4), and the heroes' raise leaves it alone,
// so Strength reaches 19 pips, written as 6D+1 (6 × 3 + 1).
TEST(AttributeGeneration, AWookieeSoldierCanReachNineteenPipsOfStrength) {
    ScriptedRandom random{draw(0, 6, 5), draw(0, 1, 1), draw(0, 6, 5), draw(0, 1, 1),
                          // class raise: Dexterity, Strength, Perception, Mechanical
                          draw(0, 4, 0), draw(0, 4, 4), draw(0, 4, 0), draw(0, 4, 0),
                          // heroes' raise: all but Strength are at 6 pips or less
                          draw(0, 3, 0), draw(0, 3, 0), draw(0, 3, 0), draw(0, 3, 0), draw(0, 3, 0)};
    NpcRecord record = character(Species::Wookiee, CharacterClass::Soldier, 6);
    generateAttributes(record, random);
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(record.pips(Strength), 19);
    EXPECT_NE(attributeLines(record).find(" STRENGTH 6D+1,"), std::string::npos);
}

// Every pair within a row is compared, so a row that names one attribute twice fails and reports
// its className.
TEST(ClassAttributeOrder, EveryClassRaisesFourDistinctAttributes) {
    for (const ClassAttributeRow& row : ClassAttributeOrder) {
        for (std::size_t i = 0; i < row.raised.size(); ++i) {
            for (std::size_t j = i + 1; j < row.raised.size(); ++j) {
                EXPECT_NE(row.raised[i], row.raised[j]) << row.className;
            }
        }
    }
}

}  // namespace
}  // namespace npcgen
