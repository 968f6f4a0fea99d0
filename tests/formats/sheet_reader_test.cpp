// Reading sheets back: what runs write, what people do to the text, and
// what cannot be read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "reading/equipment_items.h"
#include "reading/sheet_reader.h"
#include "reading/special_abilities_names.h"
#include "game/option_captions.h"
#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "writing/run_text.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

// A Human soldier, trained, as a run writes it.
constexpr std::string_view kSoldier =
    "NAME: Dromrall Tordor \r\n"
    "TYPE: Human soldier\r\n"
    "SEX: Male \r\n"
    "\r\n"
    "DEXTERITY 2D+1, KNOWLEDGE 2D, MECHANICAL 2D, PERCEPTION 2D, STRENGTH 2D, TECHNICAL 2D.\r\n"
    "\r\n"
    "SKILLS: Grenade 3D+1 Demolition 3D+1 Blaster 3D Dodge 3D Con 2D+1 Forgery 2D+1 Hide 2D+1 Running 3D\r\n"
    "\r\n"
    "EQUIPMENT:2 anti-vehicle mines (5D/4D/3D/2D (speeder scale), BR: 0-2/4/6/10), 10 cubes of detonite "
    "(1D speeder scale), light repeating blaster rifle (6D, 3-50/120/300), comlink bug, flare gun, blast "
    "vest and helmet (+1D phy., +1 ene.), 25 credits.\r\n"
    "\r\n"
    "FORCE SENSITIVE?: No\r\n"
    "FORCE POINTS?: 0\r\n"
    "CHARACTER POINTS: 4\r\n"
    "MOVE: 10\r\n"
    "\r\n"
    "\r\n";

// A Quarren savage: no money, a special ability and a swimming move.
constexpr std::string_view kSavage =
    "NAME: Gamn Ioell \r\n"
    "TYPE: Quarren savage\r\n"
    "SEX: Female \r\n"
    "\r\n"
    "DEXTERITY 3D, KNOWLEDGE 1D, MECHANICAL 3D, PERCEPTION 1D+1, STRENGTH 1D+1, TECHNICAL 3D.\r\n"
    "\r\n"
    "SKILLS: Melee combat 4D+1 Melee parry 4D+1 Survival 2D+1 Stamina 2D+1\r\n"
    "\r\n"
    "EQUIPMENT:spiked club (very easy, STR+1D+1), animal hides, \r\n"
    "\r\n"
    "FORCE SENSITIVE?: Yes\r\n"
    "FORCE POINTS?: 1\r\n"
    "CHARACTER POINTS: 5\r\n"
    "SPECIAL ABILITIES: Aquatic: Quarren can breathe both air and water and can withstand extreme pressures "
    "found in ocean depths.\r\n"
    "MOVE: 9 (swimming: 10)\r\n"
    "\r\n"
    "\r\n";

// Seventy-seven hyphens, the line a run writes between two sheets.
const std::string kSeparator = std::string(77, '-');

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    // Replaces every match. The search resumes after the inserted text, so a replacement that
    // holds its own target, such as "\r\n" to "\r\n\r\n  \r\n", is not scanned again and the loop
    // ends.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Two sheets, as one run writes them: the move line, an empty line, the
// separator, an empty line and the next name line.
std::string twoSheets() {
    std::string text(kSoldier);
    // kSoldier ends with its move line and two empty lines. Dropping one CRLF leaves the move line
    // and a single empty line before the separator.
    text.resize(text.size() - 2);
    return text + kSeparator + "\r\n\r\n" + std::string(kSavage);
}

// A sheet's text up to the end of its move line: what a part that holds the
// whole sheet keeps.
std::string throughMove(const std::string& text) { return text.substr(0, text.find("\r\n", text.find("MOVE: "))); }

}  // namespace

// Lets gtest print an UnreadPart in failure messages. gtest finds PrintTo by argument-dependent
// lookup in npcgen, so it must stand outside the unnamed namespace.
void PrintTo(const UnreadPart& part, std::ostream* os) {
    *os << describe(part) << ", column " << part.column << ", after " << part.charactersBefore << " characters:\n" << part.text;
}

namespace {

Roster readOrFail(std::string_view text) {
    // A failed reading fails the test but still returns its roster, which then holds nothing.
    // gtest evaluates the streamed *reading.failure only when the expectation fails, that is, only
    // when failure is set.
    Reading reading = readSheets(text);
    EXPECT_FALSE(reading.failure) << *reading.failure;
    return std::move(reading.roster);
}

// The rule that wrote a piece tells nothing a sheet shows; two rules write
// some texts alike, so a sheet read back may name the other one.
Character withoutRules(Character character) {
    // Clears each piece's rule so characters compare only by what the sheet shows.
    for (EquipmentPiece& piece : character.equipment) piece.rule = {};
    return character;
}

// --- what runs write -------------------------------------------------------

TEST(SheetReader, ReadsAWholeSheet) {
    const Roster roster = readOrFail(kSoldier);
    ASSERT_EQ(roster.characters.size(), 1U);
    EXPECT_TRUE(roster.unread.empty());
    const Character& soldier = roster.characters[0];
    EXPECT_EQ(soldier.name, "Dromrall Tordor");
    EXPECT_EQ(soldier.species, "Human");
    EXPECT_EQ(soldier.className, "soldier");
    EXPECT_EQ(soldier.sex, "Male");
    // Three pips make a die: 2D+1 is 7 and 2D is 6.
    EXPECT_EQ(soldier.attributes, (std::array<int, 6>{7, 6, 6, 6, 6, 6}));
    ASSERT_EQ(soldier.skills.size(), 8U);
    // Grenade 3D+1 is 10 pips under Dexterity, and Con 2D+1 is 7 pips under Perception.
    EXPECT_EQ(soldier.skills[0], (Skill{SheetText::game("Grenade"), 10, Attribute::Dexterity}));
    EXPECT_EQ(soldier.skills[4], (Skill{SheetText::game("Con"), 7, Attribute::Perception}));
    // The closing "25 credits" is read as money, not as an item, so the items below are six.
    EXPECT_EQ(soldier.credits, 25);
    EXPECT_FALSE(soldier.forceSensitive);
    EXPECT_EQ(soldier.forcePoints, 0);
    EXPECT_EQ(soldier.characterPoints, 4);
    EXPECT_FALSE(soldier.specialAbilities);
    EXPECT_EQ(soldier.move, 10);
    EXPECT_FALSE(soldier.swimmingMove);

    std::vector<std::string> items;
    for (const EquipmentItem& item : equipmentItems(soldier)) items.push_back(item.text);
    EXPECT_EQ(items, (std::vector<std::string>{
                         "2 anti-vehicle mines (5D/4D/3D/2D (speeder scale), BR: 0-2/4/6/10)",
                         "10 cubes of detonite (1D speeder scale)",
                         "light repeating blaster rifle (6D, 3-50/120/300)",
                         "comlink bug",
                         "flare gun",
                         "blast vest and helmet (+1D phy., +1 ene.)",
                     }));
    // The first and third items are recognised as game texts and keep the rules that write them.
    EXPECT_EQ(soldier.equipment[0].rule, "H2");
    EXPECT_EQ(soldier.equipment[2].rule, "P11");
}

TEST(SheetReader, ReadsMoneylessSheetsWithAbilitiesAndSwimming) {
    const Roster roster = readOrFail(kSavage);
    ASSERT_EQ(roster.characters.size(), 1U);
    const Character& savage = roster.characters[0];
    EXPECT_EQ(savage.species, "Quarren");
    EXPECT_EQ(savage.sex, "Female");
    // With no money at the end of the equipment line, credits stays empty.
    EXPECT_FALSE(savage.credits);
    EXPECT_TRUE(savage.forceSensitive);
    ASSERT_TRUE(savage.specialAbilities);
    EXPECT_EQ(savage.specialAbilities->view().substr(0, 8), "Aquatic:");
    // "9 (swimming: 10)" splits into the move and the swimming move.
    EXPECT_EQ(savage.move, 9);
    EXPECT_EQ(savage.swimmingMove, 10);
    // Writing the character back gives kSavage byte for byte, trailing blanks and CRLF included.
    EXPECT_EQ(sheetText(roster.characters), kSavage);
}

// Every level, species and type, with and without the boxes: reading a run
// and writing what was read gives the run's bytes, and the very characters
// the run made.
TEST(SheetReader, EverySeededRunReadsBackToItsOwnBytes) {
    // Each combination gets its own seed, counting up, so every run differs and each can be
    // repeated. Even seeds set mostlyHumans, and multiples of 3 set noShamansOrSavages.
    std::uint64_t seed = 1;
    for (const LevelOption& level : LevelOptions) {
        for (const SpeciesOption& species : SpeciesOptions) {
            for (const ClassOption& type : ClassOptions) {
                GeneratorOptions options;
                options.count = 4;
                options.experienceChoice = level.level;
                options.speciesChoice = species.species;
                options.classChoice = type.characterClass;
                options.mostlyHumans = seed % 2 == 0;
                options.noShamansOrSavages = seed % 3 == 0;
                // Two sources share one seed: one makes the text and the other the characters. A
                // single source would have advanced by the time the second call used it.
                auto forText = Pcg32RandomSource::reproducible(seed);
                auto forCharacters = Pcg32RandomSource::reproducible(seed);
                ++seed;
                const std::string text = generateSheets(options, forText);
                const std::vector<Character> made = generateCharacters(options, forCharacters);

                const Roster roster = readOrFail(text);
                // The unread part is described only when the assertion fails, which is exactly
                // when one exists.
                ASSERT_TRUE(roster.unread.empty()) << describe(roster.unread[0]) << "\n" << text;
                ASSERT_EQ(sheetText(roster.characters), text);
                ASSERT_EQ(roster.characters.size(), made.size());
                for (std::size_t i = 0; i < made.size(); ++i) {
                    // Rules are cleared on both sides because one text may come from two rules.
                    ASSERT_EQ(withoutRules(roster.characters[i]), withoutRules(made[i])) << text;
                }
            }
        }
    }
}

TEST(SheetReader, TheLargestRunReadsBackToItsOwnBytes) {
    GeneratorOptions options;
    // 32767 is the largest count an int16_t holds.
    options.count = 32767;
    options.experienceChoice = 6;
    auto random = Pcg32RandomSource::reproducible(32767);
    const std::string text = generateSheets(options, random);
    const Roster roster = readOrFail(text);
    EXPECT_EQ(roster.characters.size(), 32767U);
    EXPECT_TRUE(roster.unread.empty());
    // Using EXPECT_TRUE on == instead of EXPECT_EQ stops gtest from printing both texts of this
    // size on failure.
    EXPECT_TRUE(sheetText(roster.characters) == text);
}

// --- what people do to the text ----------------------------------------------

struct Edit {
    // The edit's name, shown in traces.
    const char* what;
    // Changes kSoldier's text.
    std::function<std::string(std::string)> edit;
    // Checks the one character read from the changed text.
    std::function<void(const Character&)> expect;
};

TEST(SheetReader, ReadsWhatPeopleDoToText) {
    const Character original = readOrFail(kSoldier).characters.at(0);
    // Most edits must leave the character exactly as kSoldier reads.
    const auto same = [&original](const Character& read) { EXPECT_EQ(read, original); };
    const std::vector<Edit> edits{
        {"LF line ends", [](std::string t) { return replaced(t, "\r\n", "\n"); }, same},
        {"CR line ends", [](std::string t) { return replaced(t, "\r\n", "\r"); }, same},
        {"trailing blanks removed",
         [](std::string t) { return replaced(replaced(t, "Tordor \r\n", "Tordor\r\n"), "Male \r\n", "Male\r\n"); }, same},
        {"every empty line removed", [](std::string t) { return replaced(t, "\r\n\r\n", "\r\n"); }, same},
        {"extra empty lines", [](std::string t) { return replaced(t, "\r\n", "\r\n\r\n  \r\n"); }, same},
        {"no closing line breaks", [](std::string t) { return t.substr(0, t.size() - 6); }, same},
        {"a byte order mark", [](std::string t) { return "\xEF\xBB\xBF" + t; }, same},
        {"headers in other case and indented",
         [](std::string t) { return replaced(replaced(t, "SEX: ", "  Sex: "), "MOVE:", "Move:"); }, same},
        {"numbers changed",
         [](std::string t) {
             // 5D+2 is 17 pips.
             return replaced(replaced(replaced(t, "CHARACTER POINTS: 4", "CHARACTER POINTS: 12"), "Blaster 3D", "Blaster 5D+2"),
                             "25 credits", "1500 credits");
         },
         [](const Character& c) {
             EXPECT_EQ(c.characterPoints, 12);
             EXPECT_EQ(c.skills[2].pips, 17);
             EXPECT_EQ(c.credits, 1500);
         }},
        {"dice written by hand",
         [](std::string t) { return replaced(replaced(t, "DEXTERITY 2D+1", "DEXTERITY 2d+4"), "Hide 2D+1", "Hide 3D-1"); },
         [](const Character& c) {
             // 2d+4 reads as 6 + 4 = 10, so the d may be lower case and the added pips need not
             // stay under 3. 3D-1 reads as 9 - 1 = 8.
             EXPECT_EQ(c.attributes[0], 10);
             EXPECT_EQ(c.skills[6].pips, 8);
         }},
        {"attributes in another order",
         [](std::string t) { return replaced(t, "DEXTERITY 2D+1, KNOWLEDGE 2D", "KNOWLEDGE 2D, DEXTERITY 2D+1"); }, same},
        {"a skill renamed, one added, one removed",
         [](std::string t) {
             // Removing Con shifts Forgery from index 5 to 4. Adding Sabacc and dodge turns eight
             // skills into nine.
             return replaced(replaced(replaced(t, "Grenade", "Grenade throwing"), " Con 2D+1", ""), "Running 3D",
                             "Running 3D Sabacc 4D+2 dodge 1D");
         },
         [](const Character& c) {
             ASSERT_EQ(c.skills.size(), 9U);
             // An unknown skill keeps its pips (3D+1 = 10) but has no attribute.
             EXPECT_EQ(c.skills[0], (Skill{SheetText(std::string("Grenade throwing")), 10, std::nullopt}));
             EXPECT_EQ(c.skills[3].name, "Dodge");
             EXPECT_EQ(c.skills[4].name, "Forgery");
             EXPECT_EQ(c.skills[7], (Skill{SheetText(std::string("Sabacc")), 14, std::nullopt}));
             // A game skill written in another case keeps its attribute.
             EXPECT_EQ(c.skills[8], (Skill{SheetText(std::string("dodge")), 3, Attribute::Dexterity}));
         }},
        {"a name of several words",
         [](std::string t) { return replaced(t, "NAME: Dromrall Tordor ", "NAME: Grand Admiral Dromrall  Tordor"); },
         [](const Character& c) { EXPECT_EQ(c.name, "Grand Admiral Dromrall  Tordor"); }},
        {"a species and a type the game does not know",
         [](std::string t) { return replaced(t, "TYPE: Human soldier", "TYPE: Space Elf star wizard"); },
         [](const Character& c) {
             // When neither part is known, the last word is the type and the words before it are
             // the species.
             EXPECT_EQ(c.species, "Space Elf star");
             EXPECT_EQ(c.className, "wizard");
         }},
        {"a known species with an unknown type of several words",
         [](std::string t) { return replaced(t, "TYPE: Human soldier", "TYPE: Mon Calamari fleet admiral"); },
         [](const Character& c) {
             // A known species takes its own words, and the rest is the type.
             EXPECT_EQ(c.species, "Mon Calamari");
             EXPECT_EQ(c.className, "fleet admiral");
         }},
        {"an unknown species with a known type",
         [](std::string t) { return replaced(t, "TYPE: Human soldier", "TYPE: Twi'lek soldier"); },
         [](const Character& c) {
             EXPECT_EQ(c.species, "Twi'lek");
             EXPECT_EQ(c.className, "soldier");
         }},
        {"items added and removed",
         [](std::string t) { return replaced(replaced(t, "comlink bug, ", ""), "flare gun, ", "flare gun, my lucky (old, worn) charm, "); },
         [](const Character& c) {
             const std::vector<EquipmentItem> items = equipmentItems(c);
             // One item removed and one added leave six. The charm's commas stand inside
             // parentheses, so it stays one item.
             ASSERT_EQ(items.size(), 6U);
             EXPECT_EQ(items[3].text, "flare gun");
             EXPECT_EQ(items[4].text, "my lucky (old, worn) charm");
             // A text no rule writes gets an empty rule.
             EXPECT_TRUE(c.equipment[4].rule.empty());
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Each edit starts from kSoldier itself, not from the previous edit's result.
        const std::string text = edit.edit(std::string(kSoldier));
        const Roster roster = readOrFail(text);
        ASSERT_EQ(roster.characters.size(), 1U);
        ASSERT_TRUE(roster.unread.empty()) << describe(roster.unread[0]);
        edit.expect(roster.characters[0]);
        // What was read writes back as a sheet that reads the same.
        EXPECT_EQ(readOrFail(sheetText(roster.characters)).characters, roster.characters);
    }
}

// Numbers at and past the one limit every number of a sheet keeps: a value
// is read exactly, or the sheet is kept unread with a message that says
// where, never changed (1234567 credits once read back as 1 credit).
struct NumberEdit {
    const char* what;
    std::string_view from;
    // Owned, because some replacements are built by concatenation.
    std::string to;
    std::function<void(const Character&)> expect;  // none: the sheet is refused
    // The exact message the unread part must carry when the sheet is refused.
    std::string problem;
};

TEST(SheetReader, ReadsNumbersExactlyOrRefusesThem) {
    // 2^63 is one past the largest signed 64-bit value, and 2^64 - 1 is the largest unsigned one.
    // Twenty digits exceed both.
    const std::string twoTo63 = "9223372036854775808";
    const std::string twoTo64Less1 = "18446744073709551615";
    const std::string twentyDigits = "12345678901234567890";
    // Returns a checker bound to the expected credits; nullopt means no money was read.
    const auto money = [](std::optional<int> credits) {
        return [credits](const Character& c) { EXPECT_EQ(c.credits, credits); };
    };
    const auto forcePoints = [](int points) { return [points](const Character& c) { EXPECT_EQ(c.forcePoints, points); }; };
    // Money is capped at 1000000, and Force points run from -1000000 to 1000000. "025 credits" is
    // not read as money and stays an item, while Force points accept 07 as 7. 333333D+1 is 999999
    // + 1 = 1000000 pips, exactly the limit, and D+2 passes it.
    const std::vector<NumberEdit> edits{
        {"money 999999", "25 credits", "999999 credits", money(999999), ""},
        {"money 1000000", "25 credits", "1000000 credits", money(1000000), ""},
        {"money 1000001", "25 credits", "1000001 credits", nullptr, "expected at most 1000000 credits"},
        {"money 1234567", "25 credits", "1234567 credits", nullptr, "expected at most 1000000 credits"},
        {"money 2^63", "25 credits", twoTo63 + " credits", nullptr, "expected at most 1000000 credits"},
        {"money 2^64 - 1", "25 credits", twoTo64Less1 + " credits", nullptr, "expected at most 1000000 credits"},
        {"money of 20 digits", "25 credits", twentyDigits + " credits", nullptr, "expected at most 1000000 credits"},
        // Not a number a sheet writes: it stays with the items, as written.
        {"money with a leading zero", "25 credits", "025 credits", money(std::nullopt), ""},
        {"Force points 999999", "FORCE POINTS?: 0", "FORCE POINTS?: 999999", forcePoints(999999), ""},
        {"Force points 1000000", "FORCE POINTS?: 0", "FORCE POINTS?: 1000000", forcePoints(1000000), ""},
        {"Force points -1000000", "FORCE POINTS?: 0", "FORCE POINTS?: -1000000", forcePoints(-1000000), ""},
        {"Force points 1000001", "FORCE POINTS?: 0", "FORCE POINTS?: 1000001", nullptr,
         "expected a whole number from -1000000 to 1000000"},
        {"Force points 2^63", "FORCE POINTS?: 0", "FORCE POINTS?: " + twoTo63, nullptr,
         "expected a whole number from -1000000 to 1000000"},
        {"Force points 2^64 - 1", "FORCE POINTS?: 0", "FORCE POINTS?: " + twoTo64Less1, nullptr,
         "expected a whole number from -1000000 to 1000000"},
        {"Force points with a leading zero", "FORCE POINTS?: 0", "FORCE POINTS?: 07", forcePoints(7), ""},
        {"a move of 20 digits", "MOVE: 10", "MOVE: " + twentyDigits, nullptr,
         "expected a whole number from -1000000 to 1000000"},
        {"a rating of 1000000 pips", "Blaster 3D", "Blaster 333333D+1",
         [](const Character& c) { EXPECT_EQ(c.skills[2].pips, 1000000); }, ""},
        {"a rating of 1000001 pips", "Blaster 3D", "Blaster 333333D+2", nullptr,
         "expected a dice code of 0 to 1000000 pips, found '333333D+2'"},
        {"a rating of 20 digits", "Blaster 3D", "Blaster " + twentyDigits + "D", nullptr,
         "expected a dice code of 0 to 1000000 pips, found '" + std::string("12345678901234567890D'")},
        {"an attribute of 2^64 - 1 dice", "DEXTERITY 2D+1", "DEXTERITY " + twoTo64Less1 + "D", nullptr,
         "expected a dice code of 0 to 1000000 pips after 'DEXTERITY'"},
    };
    for (const NumberEdit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::string text = replaced(std::string(kSoldier), edit.from, edit.to);
        // Guards against a from text that does not stand in kSoldier, which would test nothing.
        ASSERT_NE(text, kSoldier);
        const Roster roster = readOrFail(text);
        if (edit.expect) {
            ASSERT_EQ(roster.characters.size(), 1U);
            ASSERT_TRUE(roster.unread.empty()) << describe(roster.unread[0]);
            edit.expect(roster.characters[0]);
            // Written again, the same values read back.
            EXPECT_EQ(readOrFail(sheetText(roster.characters)).characters, roster.characters);
        } else {
            // A refused sheet yields no character and one unread part: the sheet through its move
            // line, without the empty lines after it.
            EXPECT_TRUE(roster.characters.empty());
            ASSERT_EQ(roster.unread.size(), 1U);
            EXPECT_EQ(roster.unread[0].problem, edit.problem);
            EXPECT_EQ(roster.unread[0].text, throughMove(text));
        }
    }
}

TEST(SheetReader, ASheetWithoutItsSpecialAbilitiesLineStillReads) {
    // Removes the whole optional line, CRLF included.
    const std::string text =
        replaced(std::string(kSavage), "SPECIAL ABILITIES: Aquatic: Quarren can breathe both air and water and can "
                                       "withstand extreme pressures found in ocean depths.\r\n",
                 "");
    const Roster roster = readOrFail(text);
    ASSERT_EQ(roster.characters.size(), 1U);
    EXPECT_FALSE(roster.characters[0].specialAbilities);
    // The writer leaves the line out again, so the bytes match.
    EXPECT_EQ(sheetText(roster.characters), text);
}

// --- the equipment line ----------------------------------------------------

TEST(EquipmentPieces, TheGamesTextsAreRecognisedWhole) {
    // A case gives an equipment line as a sheet holds it, the items equipmentItems must yield, and
    // one rule per piece. Pieces can outnumber items: a modifier is its own piece ahead of what it
    // modifies. One rule's text can also hold two items.
    struct Case {
        const char* line;
        std::vector<std::string> items;
        std::vector<std::string_view> rules;
    };
    const std::vector<Case> cases{
        // The stun rifle's parenthesis is never closed.
        {"stun rifle (6D (stun), 3/5/10 (all persons within 45 degrees are targeted), comlink, ",
         {"stun rifle (6D (stun), 3/5/10 (all persons within 45 degrees are targeted)", "comlink"},
         {"P2", "I1"}},
        // "survival kit," joins the next item without a blank.
        {"flare gun, survival kit,blast vest and helmet (+1D phy., +1 ene.), ",
         {"flare gun", "survival kit", "blast vest and helmet (+1D phy., +1 ene.)"},
         {"I37", "I38", "A3"}},
        // A modifier stands in front of what it modifies.
        {"modified (+1D damage) vibroaxe (mod, STR+3D+1), poison covered (4D stun) knife (very easy, STR+1D), ",
         {"modified (+1D damage) vibroaxe (mod, STR+3D+1)", "poison covered (4D stun) knife (very easy, STR+1D)"},
         {"P4", "P6", "I6", "I7"}},
        // Commas inside parentheses, and digits grouped with one, never cut.
        {"datapad (with rules for more than 2,000 games of chance), spice worth of 1,000 credits, ",
         {"datapad (with rules for more than 2,000 games of chance)", "spice worth of 1,000 credits"},
         {"G26", "I20"}},
        // One rule's text that holds two items.
        {"beast of burden, spear (very easy, STR+1D, 3-7/20/40), ",
         {"beast of burden", "spear (very easy, STR+1D, 3-7/20/40)"},
         {"G10", "G10"}},
        // The longer text wins where one begins another.
        {"datapad, comlink bug, ", {"datapad", "comlink bug"}, {"I12", "I22"}},
        // The doctor's scanner brings its own blank.
        {" medic-scanner (+1D to first aid), 2-1B medical droid, ",
         {"medic-scanner (+1D to first aid)", "2-1B medical droid"},
         {"G19", "G20"}},
        // Texts that end without a separator.
        {"torch, animal hide armor (+2 phy.)", {"torch", "animal hide armor (+2 phy.)"}, {"G16", "G18"}},
        // An editor took the last blank.
        {"spiked club (very easy, STR+1D+1), animal hides,", {"spiked club (very easy, STR+1D+1)", "animal hides"},
         {"G13", "G17"}},
        // Text the game does not write: cut after each ", " outside
        // parentheses; a parenthesis never closed holds nothing together.
        {"a (big, heavy) gun, odd (thing, comlink, ", {"a (big, heavy) gun", "odd (thing", "comlink"}, {"", "", "I1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Character character;
        // Splits the line into pieces and their rules; equipmentItems then yields items, some of
        // which span several pieces.
        character.equipment = equipmentPieces(c.line);
        std::vector<std::string> items;
        std::string sheet;
        for (const EquipmentItem& item : equipmentItems(character)) {
            items.push_back(item.text);
            // Each item's sheetText keeps its separator, so together they spell the line.
            sheet += item.sheetText;
        }
        EXPECT_EQ(items, c.items);
        std::vector<std::string_view> rules;
        for (const EquipmentPiece& piece : character.equipment) rules.push_back(piece.rule);
        EXPECT_EQ(rules, c.rules);
        // Nothing is lost: the items spell the line again (with the blank an
        // editor took put back).
        std::string line = c.line;
        // A line ending in a bare comma is compared with the blank put back.
        if (line.ends_with(",")) line += " ";
        EXPECT_EQ(sheet, line);
    }
}

// --- special abilities -----------------------------------------------------

TEST(NamedAbilities, EachTextNamesItsAbilities) {
    struct Case {
        std::string_view text;
        // Each expected ability is a name plus the text after its colon. An empty name marks text
        // that stands before any name.
        std::vector<NamedAbility> abilities;
    };
    const std::vector<Case> cases{
        {"Berserker rage: +2D to damage when brawling, -2D to non-strength attributes and skills (see Valdoran "
         "2ed. R&E page 218). Climbing claws: +2D to climbing",
         {{"Berserker rage",
           "+2D to damage when brawling, -2D to non-strength attributes and skills (see Valdoran 2ed. R&E page 218)."},
          {"Climbing claws", "+2D to climbing"}}},
        {"Enhanced senses: +2D to perception and search checks. Location sense: Never gets lost in a place he has "
         "visited before. +1D to astrogation rolls when jumping to a system he knows.",
         {{"Enhanced senses", "+2D to perception and search checks."},
          {"Location sense",
           "Never gets lost in a place he has visited before. +1D to astrogation rolls when jumping to a system he "
           "knows."}}},
        {"Short-Range Communication: Weequays of the same clan talk. Aside from Jedi, none can.",
         {{"Short-Range Communication", "Weequays of the same clan talk. Aside from Jedi, none can."}}},
        {"Tough hide. Vision: sees far.", {{"", "Tough hide."}, {"Vision", "sees far."}}},
        {"Can hold its breath for an hour.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A text without "Name:" yields no abilities. A sentence after an ability that holds no
        // colon stays with that ability.
        EXPECT_EQ(namedAbilities(c.text), c.abilities);
    }
}

// Every species' text of the game names its abilities, and nothing of a
// text is left out of them.
TEST(NamedAbilities, TheGamesTextsSplitWithoutLoss) {
    // The number of named abilities each species' game text holds.
    const std::vector<std::pair<std::string_view, std::size_t>> counts{
        {"Mon Calamari", 3}, {"Sullustan", 2}, {"Twi\u00B4lek", 1}, {"Wookiee", 2}, {"Aqualish", 1},
        {"Barabel", 3},      {"Verpine", 4},   {"Bith", 3},         {"Givin", 3},   {"Weequay", 1},
        {"Gran", 1},         {"Quarren", 1},
    };
    for (const auto& [species, count] : counts) {
        SCOPED_TRACE(species);
        GeneratorOptions options;
        // The pilot drawn first from seed 5 carries the chosen species' special abilities text.
        options.speciesChoice = findSpecies(species);
        options.classChoice = CharacterClass::Pilot;
        auto random = Pcg32RandomSource::reproducible(5);
        const Character character = generateCharacters(options, random).at(0);
        ASSERT_TRUE(character.specialAbilities);
        const std::vector<NamedAbility> abilities = namedAbilities(character.specialAbilities->view());
        EXPECT_EQ(abilities.size(), count);
        std::string joined;
        for (const NamedAbility& ability : abilities) {
            EXPECT_FALSE(ability.name.empty());
            joined += std::string(ability.name) + ": " + std::string(ability.text) + " ";
        }
        // Apart from blanks between them, the names and texts are the text.
        EXPECT_EQ(replaced(joined, " ", ""), replaced(std::string(character.specialAbilities->view()), " ", ""));
    }
}

// --- what cannot be read -----------------------------------------------------

struct UnreadCase {
    const char* what;
    std::string text;
    // The number of characters the roster must hold after reading.
    std::size_t characters;
    // The unread parts expected, in order.
    std::vector<UnreadPart> unread;
};

TEST(SheetReader, KeepsWhatItCannotReadAndSaysWhere) {
    const std::string two = twoSheets();  // lines 1-18 the soldier, 19 separator, 21-37 the savage
    std::string broken = two;
    // Erases the 14 bytes of "SEX: Female " and its CRLF from the second sheet.
    broken.erase(broken.find("SEX: Female \r\n"), 14);
    // The broken sheet up to the end of its move line; "MOVE: 9 (swimming: 10)" is 22 bytes long.
    const std::string brokenSheet = broken.substr(broken.find("NAME: Gamn"), broken.find("MOVE: 9 (swimming: 10)") +
                                                                                 22 - broken.find("NAME: Gamn"));

    std::string notes = two;
    // Inserts notes, an empty line, a separator and another empty line before the second NAME
    // line.
    notes.insert(notes.find("NAME: Gamn"), "Notes for the session:\r\n  meet at the cantina\r\n\r\n" + kSeparator + "\r\n\r\n");

    std::string badDice = std::string(kSoldier);
    badDice = replaced(badDice, "MECHANICAL 2D,", "MECHANICAL 2X,");

    std::string noMove = std::string(kSoldier);
    noMove = noMove.substr(0, noMove.find("MOVE: 10"));

    const std::string maybe = replaced(std::string(kSoldier), "SENSITIVE?: No", "SENSITIVE?: Maybe");
    const std::string unrated = replaced(std::string(kSoldier), " Running 3D", " Running");
    // The skills line without its CRLF. Running ends it, so the missing rating is reported one
    // column past the line's length.
    const std::string skillsLine = unrated.substr(unrated.find("SKILLS:"), unrated.find("\r\n", unrated.find("SKILLS:")) -
                                                                           unrated.find("SKILLS:"));

    // A part of the second sheet follows one character already read, while parts of the first
    // sheet follow none. A title before the first sheet is a part of its own holding just "My
    // cast".
    const std::vector<UnreadCase> cases{
        {"a sheet without its sex line", broken, 1,
         {{2, 21, 1, "expected a line starting with 'SEX:'", brokenSheet, 1}}},
        // Lines after a sheet, up to the next, are its character's notes.
        {"notes between two sheets", notes, 2, {}},
        {"notes after a sheet", std::string(kSoldier) + "Likes the blue milk.\r\n", 1, {}},
        {"a title before the first sheet", "My cast\r\n\r\n" + std::string(kSoldier), 1,
         {{1, 1, 1, "expected a line starting with 'NAME:'", "My cast", 0}}},
        {"a dice code that is not one", badDice, 0,
         {{1, 5, 42, "expected a dice code such as 2D+1 after 'MECHANICAL'", throughMove(badDice), 0}}},
        // Reading stops after the last line: the column after its end.
        {"a sheet cut short", noMove, 0,
         {{1, 13, 20, "expected a line starting with 'SPECIAL ABILITIES:' or 'MOVE:', found the end of the text",
           noMove.substr(0, noMove.find("CHARACTER POINTS: 4") + 19), 0}}},
        {"Force sensitivity that is neither", maybe, 0, {{1, 11, 19, "expected Yes or No", throughMove(maybe), 0}}},
        {"a skill without a rating", unrated, 0,
         {{1, 7, static_cast<int>(skillsLine.size()) + 1, "expected a dice code after 'Running'", throughMove(unrated),
           0}}},
    };
    for (const UnreadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Roster roster = readOrFail(c.text);
        EXPECT_EQ(roster.characters.size(), c.characters);
        ASSERT_EQ(roster.unread.size(), c.unread.size());
        for (std::size_t i = 0; i < c.unread.size(); ++i) {
            // describe builds the user's message from a part, so comparing descriptions checks
            // what a user sees.
            EXPECT_EQ(describe(roster.unread[i]), describe(c.unread[i]));
            // What stood around a part is checked by the round trips of the
            // sheet text writer.
            const auto placeAndText = [](const UnreadPart& part) {
                // std::tie compares the six fields in one expectation, and gtest prints both
                // tuples on a mismatch.
                return std::tie(part.sheet, part.line, part.column, part.problem, part.text, part.charactersBefore);
            };
            EXPECT_EQ(placeAndText(roster.unread[i]), placeAndText(c.unread[i]));
        }
    }
}

// Lines typed after a sheet, below it or between separators of their own,
// before the next sheet, go with its character, as typed.
TEST(SheetReader, LinesAfterASheetAreItsCharactersNotes) {
    const std::string two = twoSheets();
    std::string between = two;
    between.insert(between.find("NAME: Gamn"),
                   "Notes for the session:\r\n  meet at the cantina\r\n\r\n" + kSeparator + "\r\n\r\n");
    const Roster both = readOrFail(between);
    ASSERT_EQ(both.characters.size(), 2U);
    ASSERT_TRUE(both.characters[0].notes);
    // The notes keep their inner CRLF and leading blanks, but not the empty line or the separator
    // after them.
    EXPECT_EQ(both.characters[0].notes->text, "Notes for the session:\r\n  meet at the cantina");
    EXPECT_FALSE(both.characters[1].notes);
    // Writing the roster with its notes gives the text back byte for byte.
    EXPECT_EQ(rosterSheetText(both), between);

    const std::string below = std::string(kSoldier) + "Likes the blue milk.\r\n";
    const Roster one = readOrFail(below);
    ASSERT_EQ(one.characters.size(), 1U);
    ASSERT_TRUE(one.characters[0].notes);
    EXPECT_EQ(one.characters[0].notes->text, "Likes the blue milk.");
    EXPECT_EQ(rosterSheetText(one), below);
}

TEST(SheetReader, SheetsWithoutASeparatorAreTwoSheets) {
    // A NAME line right after a sheet's empty lines starts a new sheet even without a separator.
    const std::string text = std::string(kSoldier) + std::string(kSavage) + "a note\r\n";
    const Roster roster = readOrFail(text);
    ASSERT_EQ(roster.characters.size(), 2U);
    // The note after the second sheet is its character's.
    EXPECT_TRUE(roster.unread.empty());
    EXPECT_FALSE(roster.characters[0].notes);
    ASSERT_TRUE(roster.characters[1].notes);
    EXPECT_EQ(roster.characters[1].notes->text, "a note");
}

TEST(SheetReader, RefusesTextThatIsNoSheetsAtAll) {
    struct Case {
        const char* what;
        std::string text;
        std::string failure;
    };
    // These failures refuse the whole text. The Latin-1 byte after the 9 bytes of "TYPE: Twi"
    // stands in column 10. The bad byte after "NAME: " stands in column 7. A leading FF FE marks
    // UTF-16.
    const std::vector<Case> cases{
        {"empty", "", "the input is empty"},
        {"only blanks", " \r\n\t\r\n", "the input is empty"},
        {"Latin-1", replaced(std::string(kSoldier), "Human", "Twi\xB4lek"),
         "the input is not UTF-8 text (line 2, column 10); save it as UTF-8"},
        {"a byte that never starts a character", "NAME: \xC0\xAF", "the input is not UTF-8 text (line 1, column 7); save it as UTF-8"},
        {"UTF-16", "\xFF\xFEN\0A\0", "the input is UTF-16 text; save it as UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading reading = readSheets(c.text);
        ASSERT_TRUE(reading.failure);
        EXPECT_EQ(*reading.failure, c.failure);
        // A failed reading holds neither characters nor unread parts.
        EXPECT_TRUE(reading.roster.characters.empty() && reading.roster.unread.empty());
    }
    // One byte past kLargestInput is enough for the whole text to be refused.
    const std::string tooLarge(kLargestInput + 1, '\n');
    const Reading reading = readSheets(tooLarge);
    ASSERT_TRUE(reading.failure);
    EXPECT_EQ(*reading.failure, "the input is 129 MB; npcgen reads at most 128 MB");
}

TEST(SheetReader, AVeryLongLineIsKeptNotRead) {
    const std::string text = replaced(std::string(kSoldier), "flare gun, ", std::string(100'000, 'x') + ", ");
    const Roster roster = readOrFail(text);
    EXPECT_TRUE(roster.characters.empty());
    ASSERT_EQ(roster.unread.size(), 1U);
    EXPECT_EQ(roster.unread[0].problem, "the line is too long to be part of a sheet");
    EXPECT_EQ(roster.unread[0].line, 9);
}

}  // namespace
}  // namespace npcgen
