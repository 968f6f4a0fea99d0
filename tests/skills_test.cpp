/*
 * Tests the skills block. addSkills fills a Character from an NpcRecord and a random source, and
 * writeSkillsLine writes the SKILLS line; the Force, package and general-skill parts are also
 * called on their own. ScriptedRandom hands out a fixed list of steps built with draw(), so each
 * test fixes both the order and the values of the draws, and finished() shows that the whole
 * script was used. The record keeps groupWeight, packageRoll and generalRoll between characters,
 * so tests check them after the block has run. A seeded sweep checks the ranges of those rolls,
 * and a table test checks every skill text.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "character/npc_record.h"
#include "random/pcg32_random_source.h"
#include "writing/sheet_writer.h"
#include "game/species_and_class.h"
#include "rules/force_medicine.h"
#include "rules/general_skill.h"
#include "rules/skill_packages.h"
#include "rules/skills.h"
#include "writing/sheet_text.h"
#include "support/scripted_random.h"

namespace npcgen {
namespace {

using enum Attribute;
using enum SkillGroup;

using testing::draw;
using testing::ScriptedRandom;
using testing::Step;

// What every skills line starts with: the end of the attribute line, an
// empty line and the header.
constexpr std::string_view kOpening = "\r\n\r\nSKILLS:";

// These are the default ratings for the six attributes; tests override only the fields they need,
// so {.dex = 8, .per = 8} keeps kno 8, mech 5, str 10 and tech 6.
struct Pips {
    int dex = 7;
    int kno = 8;
    int mech = 5;
    int per = 9;
    int str = 10;
    int tech = 6;
};

// A freshly reset character as the choices and the attributes leave it.
NpcRecord character(std::string_view className, int level, Pips pips = {},
                    std::string_view speciesName = "Human") {
    // The record is reset first; after that only level, class, species and attributes are set, as
    // the earlier choices would leave them.
    NpcRecord record;
    record.resetForNextCharacter();
    record.experienceLevel = static_cast<std::int16_t>(level);
    // value() throws std::bad_optional_access for a name that is not found, so a misspelled class
    // or species fails the test.
    record.characterClass = findClass(className).value();
    record.species = findSpecies(speciesName).value();
    // Ratings are narrowed to int16_t and stored in sheet order: dex, kno, mech, per, str, tech.
    record.attributes = {static_cast<std::int16_t>(pips.dex), static_cast<std::int16_t>(pips.kno),
                         static_cast<std::int16_t>(pips.mech), static_cast<std::int16_t>(pips.per),
                         static_cast<std::int16_t>(pips.str), static_cast<std::int16_t>(pips.tech)};
    return record;
}

// The class's weights, as the skills rule would set them, for the tests that
// call one part of the block on its own.
void giveClassWeights(NpcRecord& record) {
    // Copies the row whose class name matches; if no row matches, groupWeight is left as it was,
    // and if several match, the last one wins.
    for (const ClassSkillWeightRow& row : ClassSkillWeights) {
        if (row.className == record.className()) record.groupWeight = row.weights;
    }
}

// The record is taken by reference so the caller can read back the weights and rolls that
// addSkills stores in it.
std::string skillsBlock(NpcRecord& record, RandomSource& random) {
    std::string text;
    SheetWriter out(text);
    Character character;
    addSkills(record, random, character);
    writeSkillsLine(character, out);
    return text;
}

// The skills a part of the block adds, as the sheet writes them.
std::string skillsText(const Character& character) {
    // Writes only the skill list, without kOpening, so results compare against texts that start
    // with a blank.
    std::string text;
    SheetWriter out(text);
    writeSkills(character.skills, out);
    return text;
}

std::string line(std::string_view skills) { return std::string(kOpening) + std::string(skills); }

using Rolls = std::array<std::int16_t, kSkillGroupCount>;

// --- the block as a whole --------------------------------------------------

TEST(SkillsBlock, LevelTwoSoldier) {
    NpcRecord record = character("soldier", 2, {.dex = 8, .per = 8});
    // These are three package steps and then the general step; the values stored afterwards equal
    // each step's last argument: 1, 2, 1 and 8.
    ScriptedRandom random{draw(1, 4, 1), draw(1, 4, 2), draw(1, 4, 1), draw(1, 10, 8)};

    EXPECT_EQ(skillsBlock(record, random),
              line(" Grenade 4D+2 Demolition 4D+2 Blaster 4D Dodge 4D Con 3D+1 Forgery 3D+1 Hide 3D+1"
                   " Running 4D"));
    EXPECT_TRUE(random.finished());
    // A soldier weights only the first three groups, so every other group keeps a weight of 0 and
    // gets no roll.
    EXPECT_EQ(record.groupWeight, (Rolls{3, 2, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(record.packageRoll, (Rolls{1, 2, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(record.generalRoll, 8);
}

TEST(SkillsBlock, GamorianPackagesOverrideTheirDrawsButStillDraw) {
    NpcRecord record = character("soldier", 1, {.dex = 7, .kno = 6, .mech = 6, .per = 8, .str = 6, .tech = 6},
                                 "Gamorian");
    ScriptedRandom random{draw(1, 4, 2), draw(1, 4, 3), draw(1, 4, 4), draw(1, 10, 5)};

    EXPECT_EQ(skillsBlock(record, random),
              line(" Intimidation 3D Grenade 3D+1 Command 3D+2 Melee combat 3D Melee parry 3D"
                   " Sneak 3D Security 2D+1 Climbing/Jumping 2D+1 Swoop opr. 2D+2"));
    EXPECT_TRUE(random.finished());
    // The steps returned 2, 3 and 4, but the stored rolls are 4, 1 and 4: for a Gamorian, the
    // HeavyWeapons and Combat rolls give way to fixed values, while their draws are still taken so
    // the script keeps its length.
    EXPECT_EQ(record.packageRoll, (Rolls{4, 1, 4, 0, 0, 0, 0, 0, 0}));
}

// Piloting and Trade rolls only pick their packages; the equipment never
// sees them.
TEST(SkillsBlock, PilotWithGamblingAsGeneralSkill) {
    NpcRecord record = character("pilot", 1, {.dex = 7, .kno = 6, .mech = 8, .per = 7, .str = 6, .tech = 6});
    ScriptedRandom random{draw(1, 4, 3), draw(1, 4, 2), draw(1, 4, 4), draw(1, 10, 1)};

    EXPECT_EQ(skillsBlock(record, random),
              line(" Brawling 2D+1 Brawling parry 2D+2 Blaster 2D+2 Dodge 2D+2"
                   " Starfighter piloting 3D+2 Starship gunnery 3D+2 Starship shields 3D+2"
                   " Droid repair 2D+2 Ground vehicle repair 2D+2 Repulsorlift repair 2D+2 Gambling 3D"));
    EXPECT_TRUE(random.finished());
    // Three package steps returned 3, 2 and 4, yet only 3 and 4 are stored; the seeded test below
    // likewise expects Piloting and Trade rolls to read 0.
    EXPECT_EQ(record.packageRoll, (Rolls{0, 3, 0, 0, 4, 0, 0, 0, 0}));
    EXPECT_EQ(record.generalRoll, 1);
}

TEST(SkillsBlock, GamblerAlwaysGetsGamblingAtItsOwnRating) {
    NpcRecord record = character("gambler", 1, {.dex = 7, .kno = 6, .mech = 6, .per = 7, .str = 6, .tech = 6});
    ScriptedRandom random{draw(1, 4, 2), draw(1, 4, 3), draw(1, 4, 1), draw(1, 10, 4)};

    EXPECT_EQ(skillsBlock(record, random),
              line(" Blaster 2D+2 Dodge 2D+2 Investegation 3D+1 Persuasion 3D+1 Con 3D+1"
                   " Bargain 3D Buisiness 2D+2 Value 2D+2 Gambling 4D+2"));
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(record.packageRoll, (Rolls{0, 2, 3, 0, 0, 0, 0, 0, 0}));
    // The general step returned 4, but the gambler stores 1 and takes Gambling at a higher rating
    // than the pilot's Gambling 3D.
    EXPECT_EQ(record.generalRoll, 1);
}

TEST(SkillsBlock, ScoutWithWildernessRollOneLeavesOutMelee) {
    NpcRecord record = character("scout", 2, {.dex = 7, .kno = 8, .mech = 6, .per = 6, .str = 6, .tech = 6});
    // Only two package steps are drawn here. The melee skills come from the Combat roll of 1,
    // because the scout's Wilderness package at roll 1 has none, unlike the savage's and the
    // shaman's in the package test.
    ScriptedRandom random{draw(1, 4, 1), draw(1, 4, 1), draw(1, 10, 7)};

    EXPECT_EQ(skillsBlock(record, random),
              line(" Melee combat 4D+1 Melee parry 4D+1 Beast riding 4D Survival 4D+2 Thrown weapons 4D+1"
                   " Swimming 3D+1"));
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(record.packageRoll, (Rolls{0, 1, 0, 0, 0, 0, 1, 0, 0}));
}

TEST(SkillsBlock, LevelSixSavageNeedsTwoDigitDice) {
    NpcRecord record = character("savage", 6);
    // The first general step, 5, is followed by a second in the script, and generalRoll stores the
    // second value, 8. Ratings above 9D show that two-digit dice counts are written whole.
    ScriptedRandom random{draw(1, 4, 2), draw(1, 10, 5), draw(7, 10, 8)};

    EXPECT_EQ(skillsBlock(record, random),
              line(" Beast riding 9D+2 Bows 10D+1 Search: tracking 11D Brawling 11D+1 Brawling parry 10D+1"
                   " Survival 10D+2 Running 6D+1"));
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(record.packageRoll, (Rolls{0, 0, 0, 0, 0, 0, 2, 0, 0}));
    EXPECT_EQ(record.generalRoll, 8);
}

// --- Force -----------------------------------------------------------------

TEST(SkillsBlock, LevelOneShamanSensesWithOneDraw) {
    struct Case {
        int senseDraw;
        std::string_view sense;
    };
    // The single Sense step decides one pip: -1 gives 0D+2 (2 pips) and 0 gives 1D (3 pips).
    for (const Case& c : {Case{-1, " Sense 0D+2"}, Case{0, " Sense 1D"}}) {
        SCOPED_TRACE(c.sense);
        NpcRecord record = character("shaman", 1);
        ScriptedRandom random{draw(1, 4, 4), draw(-1, 0, c.senseDraw), draw(1, 10, 3), draw(7, 10, 9)};

        EXPECT_EQ(skillsBlock(record, random),
                  line(" Melee combat 3D+1 Melee parry 3D+1 Survival 3D+2" + std::string(c.sense) +
                       " Willpower 3D+1"));
        EXPECT_TRUE(random.finished());
        EXPECT_EQ(record.packageRoll, (Rolls{0, 0, 0, 0, 0, 0, 4, 0, 0}));
        EXPECT_EQ(record.generalRoll, 9);
    }
}

// Lightsaber (Dexterity), jedi lore (Knowledge) and the lightsaber crafts
// (Technical) each read a different rating.
constexpr Pips kForcePips{.dex = 10, .kno = 8, .mech = 5, .per = 9, .str = 10, .tech = 7};

TEST(SkillsBlock, LevelFiveForceuserGetsTheWholeForceSet) {
    NpcRecord record = character("forceuser", 5, kForcePips);
    // Three Force steps come between the package step and the general step; packageRoll stores no
    // Force roll.
    ScriptedRandom random{draw(1, 4, 4), draw(-1, 0, -1), draw(-2, 0, -2), draw(-3, -1, -3), draw(1, 10, 6)};

    EXPECT_EQ(skillsBlock(record, random),
              line(" Blaster 5D Dodge 5D Sense 6D+1 Lightsaber 10D Control 6D Scholar: jedi lore 9D+1"
                   " Lightsaber repair 9D Alter 5D+2 Lightsaber construction 9D Law enforcement 6D"));
    EXPECT_TRUE(random.finished());
    EXPECT_EQ(record.packageRoll, (Rolls{0, 4, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SkillsBlock, LevelFiveShamanHasNoLightsaberButBuildsOne) {
    NpcRecord record = character("shaman", 5, kForcePips);
    // The shaman skips Lightsaber but still gets Lightsaber repair and construction, and its
    // general roll again comes from a second step.
    ScriptedRandom random{draw(1, 4, 2),  draw(-1, 0, 0),  draw(-2, 0, 0),
                          draw(-3, -1, -1), draw(1, 10, 1), draw(7, 10, 10)};

    EXPECT_EQ(skillsBlock(record, random),
              line(" Beast riding 6D+2 Bows 8D+1 Search: tracking 8D Brawling 8D+1 Brawling parry 8D+1"
                   " Survival 7D+2 Sense 5D Control 5D Scholar: jedi lore 7D+2 Lightsaber repair 7D+1"
                   " Alter 4D+2 Lightsaber construction 7D+1 Stamina 6D+2"));
    EXPECT_TRUE(random.finished());
}

TEST(ForceSkills, TheSetGrowsWithTheLevel) {
    struct Case {
        std::string_view className;
        int level;
        std::vector<Step> draws;
        std::string_view expected;
    };
    // Level 1 gives Sense only; at level 2, a forceuser adds Lightsaber and a shaman does not.
    // Level 3 adds Control, jedi lore and Lightsaber repair with a second step, and level 4 adds
    // Alter with a third.
    const std::vector<Case> cases{
        {"forceuser", 1, {draw(-1, 0, 0)}, " Sense 1D+1"},
        {"forceuser", 2, {draw(-1, 0, 0)}, " Sense 2D+2 Lightsaber 6D"},
        {"shaman", 2, {draw(-1, 0, -1)}, " Sense 1D+2"},
        {"shaman", 3, {draw(-1, 0, 0), draw(-2, 0, -1)},
         " Sense 3D Control 2D+2 Scholar: jedi lore 5D+2 Lightsaber repair 5D+1"},
        {"forceuser", 4, {draw(-1, 0, -1), draw(-2, 0, 0), draw(-3, -1, -2)},
         " Sense 5D Lightsaber 8D+2 Control 5D+1 Scholar: jedi lore 8D Lightsaber repair 7D+2 Alter 4D+2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " level " + std::to_string(c.level));
        NpcRecord record = character(c.className, c.level, kForcePips);
        // addForceSkills is called on its own here, so the class weights that the full block would
        // set first are given by hand.
        giveClassWeights(record);
        ScriptedRandom random;
        // Steps are appended one by one with then(), so each case's list can have any length.
        for (const Step& step : c.draws) random.then({step});

        Character character;
        addForceSkills(record, random, character);
        EXPECT_EQ(skillsText(character), c.expected);
        EXPECT_TRUE(random.finished());
    }
}

// --- Medicine --------------------------------------------------------------

TEST(SkillsBlock, Doctors) {
    struct Case {
        int level;
        std::vector<Step> draws;
        std::string_view expected;
        std::int16_t medicineRoll;
        std::int16_t generalRoll;
    };
    const std::vector<Case> cases{
        // Up to level 3 the Medicine package is 1 whatever is drawn.
        {3,
         {draw(1, 4, 4), draw(1, 3, 3), draw(1, 10, 2), draw(3, 10, 4)},
         " Cultures 4D+2 Bargain 5D Value 4D+2 first aid 7D (A) Medicine 4D Repulsorlift opr. 3D+2",
         1, 4},
        {4,
         {draw(1, 4, 1), draw(1, 3, 2), draw(-12, -4, -4), draw(1, 10, 10), draw(3, 10, 8)},
         " Bargain 5D+2 Buisiness 5D+1 Value 5D+1 first aid 7D+1 (A) Medicine 4D (A) Medicine: medicines 6D+1"
         " Running 5D",
         2, 8},
        {6,
         {draw(1, 4, 2), draw(1, 3, 3), draw(-12, -4, -12), draw(1, 10, 1), draw(3, 10, 3)},
         " Bargain 7D Alien species 6D+2 Cultures 6D+2 Languages 6D+2 first aid 8D (A) Medicine 4D"
         " (A) Medicine: surgery 9D (A) Medicine: cyborging 9D Communications 5D+2",
         3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        NpcRecord record = character("doctor", c.level);
        ScriptedRandom random;
        for (const Step& step : c.draws) random.then({step});

        EXPECT_EQ(skillsBlock(record, random), line(c.expected));
        EXPECT_TRUE(random.finished());
        // Only the last group, Medicine, holds a roll; the level-3 case stores 1 even though its
        // step returned 3. From level 4 on, an extra step comes before the general steps and the
        // roll matches the drawn value.
        EXPECT_EQ(record.packageRoll, (Rolls{0, 0, 0, 0, 0, 0, 0, 0, c.medicineRoll}));
        EXPECT_EQ(record.generalRoll, c.generalRoll);
    }
}

// --- packages on their own -------------------------------------------------

TEST(SkillPackages, ConditionsAndRollsPickTheSkills) {
    struct Case {
        std::string_view className;
        SkillGroup group;
        int roll;
        std::int16_t underworldWeight;
        std::string_view expected;
    };
    const std::vector<Case> cases{
        {"scout", SkillGroup::Wilderness, 1, 0, " Beast riding 2D+2 Survival 3D+2 Thrown weapons 3D+1"},
        {"savage", SkillGroup::Wilderness, 1, 0,
         " Beast riding 3D Melee combat 3D+2 Melee parry 3D+2 Survival 4D Thrown weapons 3D+2"},
        {"shaman", SkillGroup::Wilderness, 1, 0,
         " Beast riding 2D+2 Melee combat 3D+1 Melee parry 3D+1 Survival 3D+2 Thrown weapons 3D+1"},
        {"savage", SkillGroup::Wilderness, 3, 0,
         " Climbing/Jumping 4D+2 Search: tracking 4D+1 Survival 4D Bows 3D+2"},
        {"scout", SkillGroup::Wilderness, 3, 0,
         " Climbing/Jumping 4D+1 Search: tracking 4D Survival 3D+2 Bows 3D+1"},
        // No class has both groups, but the condition reads the weight, not the class.
        {"savage", SkillGroup::Wilderness, 3, 2, " Search: tracking 4D+1 Survival 4D Bows 3D+2"},
        {"soldier", SkillGroup::HeavyWeapons, 3, 1,
         " Blaster artillery 3D+1 Flamethrower 3D+1 Vehicle blasters 3D+1 Walker operation 2D+2"},
        // A roll no draw gives falls back to the first package.
        {"soldier", SkillGroup::HeavyWeapons, 0, 1, " Grenade 3D+1 Demolition 3D+1"},
        {"soldier", SkillGroup::HeavyWeapons, 5, 1, " Grenade 3D+1 Demolition 3D+1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " roll " + std::to_string(c.roll) + " underworld " +
                     std::to_string(c.underworldWeight));
        NpcRecord record = character(c.className, 1);
        giveClassWeights(record);
        // The Underworld weight is set after the class weights so it can vary on its own; a
        // nonzero value removes Climbing/Jumping from the savage's roll-3 package.
        record.groupWeight[static_cast<std::size_t>(SkillGroup::Underworld)] = c.underworldWeight;

        Character character;
        // The roll is passed directly, with no random source, so values no draw gives, such as 0
        // and 5, can be tried.
        addSkillPackage(c.group, c.roll, record, character);
        EXPECT_EQ(skillsText(character), c.expected);
    }
}

// --- the general skill -----------------------------------------------------

TEST(GeneralSkill, ClassesDrawAgainOrTakeTheirOwn) {
    struct Case {
        std::string_view className;
        int level;
        int firstDraw;
        std::optional<Step> secondDraw;
        std::string_view expected;
        std::int16_t generalRoll;
    };
    // Fixed ratings make each expected text depend only on class, level and roll.
    const Pips pips{.dex = 7, .kno = 8, .mech = 5, .per = 7, .str = 8, .tech = 6};
    // A gambler takes Gambling whatever it draws and stores 1, with the rating rising with level.
    // A pilot keeps its single draw. A savage, shaman or doctor here draws a second time and
    // stores that value.
    const std::vector<Case> cases{
        {"gambler", 1, 9, std::nullopt, " Gambling 4D+2", 1},
        {"gambler", 6, 1, std::nullopt, " Gambling 6D+1", 1},
        {"pilot", 1, 1, std::nullopt, " Gambling 3D", 1},
        {"pilot", 6, 10, std::nullopt, " Stamina 6D+2", 10},
        {"pilot", 2, 2, std::nullopt, " First aid 3D+1", 2},
        {"savage", 1, 2, draw(7, 10, 7), " Swimming 3D+1", 7},
        {"shaman", 3, 1, draw(7, 10, 9), " Willpower 4D+2", 9},
        {"doctor", 1, 1, draw(3, 10, 3), " Communications 2D+1", 3},
        {"doctor", 1, 2, draw(3, 10, 10), " Stamina 3D+1", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " level " + std::to_string(c.level) + " first draw " +
                     std::to_string(c.firstDraw));
        NpcRecord record = character(c.className, c.level, pips);
        ScriptedRandom random{draw(1, 10, c.firstDraw)};
        // A second step is scripted only for classes that draw again, so finished() confirms each
        // class draws exactly as often as the case expects.
        if (c.secondDraw) random.then({*c.secondDraw});

        Character character;
        addGeneralSkill(record, random, character);
        EXPECT_EQ(skillsText(character), c.expected);
        EXPECT_EQ(record.generalRoll, c.generalRoll);
        EXPECT_TRUE(random.finished());
    }
}

// --- across characters -----------------------------------------------------

// The record serves a whole run: a group the second character lacks must read
// 0, whatever the first character drew for it.
TEST(SkillsBlock, SecondCharacterOfARunStartsFromZero) {
    // One record serves three characters in turn, as in a run, and the script holds all their
    // steps in order.
    NpcRecord record;
    ScriptedRandom random{
        // a level-4 doctor
        draw(1, 4, 3), draw(1, 3, 2), draw(-12, -4, -8), draw(1, 10, 5), draw(3, 10, 6),
        // a level-2 soldier
        draw(1, 4, 3), draw(1, 4, 4), draw(1, 4, 2), draw(1, 10, 3),
        // a level-1 savage
        draw(1, 4, 4), draw(1, 10, 1), draw(7, 10, 10)};
    // This local struct hides npcgen::Character, which is why the loop names the real type with
    // its full qualification.
    struct Character {
        std::string_view className;
        int level;
        Rolls weights;
        Rolls rolls;
        std::int16_t generalRoll;
    };
    // The doctor's weights in groups 5 and 8 must read 0 for the soldier, and the soldier's first
    // three must read 0 for the savage; stored rolls follow the same rule.
    const std::array<Character, 3> run{{
        {"doctor", 4, {0, 0, 0, 0, 0, 2, 0, 0, 4}, {0, 0, 0, 0, 0, 0, 0, 0, 2}, 6},
        {"soldier", 2, {3, 2, 1, 0, 0, 0, 0, 0, 0}, {3, 4, 2, 0, 0, 0, 0, 0, 0}, 3},
        {"savage", 1, {0, 0, 0, 0, 0, 0, 4, 0, 0}, {0, 0, 0, 0, 0, 0, 4, 0, 0}, 10},
    }};
    for (const Character& next : run) {
        SCOPED_TRACE(next.className);
        // The reset must come before each character; without it, the previous character's weights
        // and rolls would still be in the record.
        record.resetForNextCharacter();
        // Only level and class are copied from a freshly built record; species and attributes stay
        // as the reset left them.
        const NpcRecord chosen = character(next.className, next.level);
        record.experienceLevel = chosen.experienceLevel;
        record.characterClass = chosen.characterClass;

        ::npcgen::Character character;
        addSkills(record, random, character);
        EXPECT_EQ(record.groupWeight, next.weights);
        EXPECT_EQ(record.packageRoll, next.rolls);
        EXPECT_EQ(record.generalRoll, next.generalRoll);
    }
    EXPECT_TRUE(random.finished());
}

// --- over many seeded characters ---------------------------------------------

TEST(SkillsBlock, SeededCharactersKeepTheirRollsInRange) {
    // Each skill is a blank, a name that starts with a letter or '(' and ends with a letter or
    // '.', another blank, and a dice code such as 4D, 4D+1 or 11D+2; for example " (A) Medicine
    // 4D".
    const std::regex skillsLine(R"(\r\n\r\nSKILLS:( [A-Za-z(][A-Za-z()/:. ]*[A-Za-z.] [0-9]+D(\+[12])?)+)");
    auto random = Pcg32RandomSource::reproducible(20240611);
    for (std::size_t classIndex = 0; classIndex < kClassCount; ++classIndex) {
        const std::string_view className = ClassTexts[classIndex];
        for (int level = 1; level <= 6; ++level) {
            for (std::string_view species : {"Human", "Gamorian"}) {
                for (int repeat = 0; repeat < 40; ++repeat) {
                    NpcRecord record = character(className, level, {}, species);
                    const std::string text = skillsBlock(record, random);
                    SCOPED_TRACE(std::string(className) + " level " + std::to_string(level) + ": " + text);
                    // ASSERT ends the test at the first line that does not match, instead of
                    // piling up failures over the remaining characters.
                    ASSERT_TRUE(std::regex_match(text, skillsLine));

                    for (std::size_t g = 0; g < kSkillGroupCount; ++g) {
                        const auto group = static_cast<SkillGroup>(g);
                        const std::int16_t roll = record.roll(group);
                        // Piloting, Trade and Force rolls are never stored, so they read 0 even
                        // when their group has weight.
                        const bool kept = group != SkillGroup::Piloting && group != SkillGroup::Trade &&
                                          group != SkillGroup::Force;
                        if (record.weight(group) == 0 || !kept) {
                            EXPECT_EQ(roll, 0);
                        } else if (group == SkillGroup::Medicine) {
                            EXPECT_GE(roll, 1);
                            // The Medicine roll is always 1 up to level 3, and 1 to 3 above that.
                            EXPECT_LE(roll, level <= 3 ? 1 : 3);
                        } else if (species == "Gamorian" && group == SkillGroup::HeavyWeapons) {
                            EXPECT_EQ(roll, 4);
                        } else if (species == "Gamorian" && group == SkillGroup::Combat) {
                            EXPECT_EQ(roll, 1);
                        } else {
                            EXPECT_GE(roll, 1);
                            EXPECT_LE(roll, 4);
                        }
                    }

                    // A savage's or shaman's second general step cannot fall below 7, and a
                    // doctor's cannot fall below 3.
                    int lowest = 1;
                    if (className == "savage" || className == "shaman") lowest = 7;
                    if (className == "doctor") lowest = 3;
                    if (className == "gambler") {
                        EXPECT_EQ(record.generalRoll, 1);
                    } else {
                        EXPECT_GE(record.generalRoll, lowest);
                        EXPECT_LE(record.generalRoll, 10);
                    }
                }
            }
        }
    }
}

// Texts stand between dice codes with no other separator, so every one of
// them must carry exactly one blank at each end.
// The tables hold the game's bare names; the sheet writer puts the blanks
// between them.
TEST(SkillTables, EveryTextIsABareName) {
    std::vector<std::string_view> texts{kFirstAidText};
    for (const SkillPackage& package : SkillPackages) {
        for (const PackageSkill& skill : package.skills) {
            // Empty package texts are skipped, so they are not checked below.
            if (!skill.text.empty()) texts.push_back(skill.text);
        }
    }
    for (const ForceSkill& skill : ForceSkills) texts.push_back(skill.text);
    for (const MedicinePackage& package : MedicinePackages) {
        for (const MedicineSkill& skill : package.skills) {
            if (!skill.text.empty()) texts.push_back(skill.text);
        }
    }
    for (const GeneralSkill& skill : GeneralSkills) texts.push_back(skill.text);

    for (std::string_view text : texts) {
        SCOPED_TRACE(::testing::Message() << '"' << text << '"');
        // Emptiness is checked first because front() and back() are undefined on an empty view.
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.front(), ' ');
        EXPECT_NE(text.back(), ' ');
    }
}

}  // namespace
}  // namespace npcgen
