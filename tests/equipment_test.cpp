/*
 * Drives a character's equipment steps from a record fixed after skills, using a scripted random
 * source, and checks the equipment line they write on the sheet. Each case names the table rows it
 * expects and gives the item roll and credits base the script returns. It also states the whole
 * line, including the odd separators of texts that join the next one. The cases fall into groups:
 * ordinary sheets, jumps between rows, joined texts, the jet and rocket packs, and the gambler's
 * games.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/credits_and_points.h"
#include "rules/equipment.h"
#include "rules/item_roll.h"
#include "writing/sheet_text.h"
#include "support/record_after_skills.h"
#include "support/scripted_random.h"

namespace npcgen {
namespace {

using enum Attribute;
using enum SkillGroup;

using testing::recordAfterSkills;
using testing::draw;
using testing::ScriptedRandom;
using C = CharacterClass;
using S = Species;

// One character's equipment line as it stands on the sheet.
struct LineCase {
    // Shown by SCOPED_TRACE when the case fails; it names the rows or the point the case shows.
    const char* what;
    // Built by recordAfterSkills from the class, species, level, the roll the case names call g,
    // and the skill groups' ratings.
    NpcRecord record;
    // 0: the class draws no item roll and no credits base.
    int itemRoll;
    // Read only when itemRoll is not 0; the script then returns it for the draw between 20 and 39.
    int creditsBase;
    // The expected text from "EQUIPMENT:" to its end, with no line breaks around it.
    std::string line;
};

// Writes the equipment, the items and armour and the money, and returns the
// equipment line without its line breaks. The script holds exactly the draws
// the case expects, so a missing or extra draw fails the case.
std::string equipmentLine(const LineCase& c) {
    NpcRecord record = c.record;
    // The draws are laid out in the order the steps below make them. When the class draws them,
    // the item roll from 1 to 20 comes first, then the credits base from 20 to 39. Three draws
    // with fixed answers follow, and every case makes them.
    ScriptedRandom random = c.itemRoll != 0 ? ScriptedRandom{draw(1, 20, c.itemRoll), draw(20, 39, c.creditsBase),
                                                             draw(1, 10, 1), draw(1, 2, 1), draw(0, 2, 0)}
                                            : ScriptedRandom{draw(1, 10, 1), draw(1, 2, 1), draw(0, 2, 0)};

    // SheetWriter appends to this string, so everything written below lands in text in call order.
    std::string text;
    SheetWriter out(text);
    Character character;
    // These steps run in this order, and the script's draws follow it; moving a step would put its
    // draws out of line with the script.
    addEquipment(record, character);
    addItemsAndArmour(record, random, character);
    addCreditsAndPoints(record, random, character);
    writeEquipmentLine(character, out);
    // The force lines are written too, so the check below sees what actually follows the equipment
    // line.
    writeForceLines(character, out);
    // Checked after both writes, so any draw made while writing also counts against the script.
    EXPECT_TRUE(random.finished());

    EXPECT_EQ(text.substr(0, 4), "\r\n\r\n") << "the line opens after one empty line";
    // end is the first CRLF after the opening, so the returned line holds no break; in the first
    // soldier case it stops right after "75 credits.".
    const std::size_t end = text.find("\r\n", 4);
    EXPECT_EQ(text.substr(end, 4), "\r\n\r\n") << "one empty line follows the line";
    // Offset 4 skips the opening CRLF pair, and end - 4 is the line's length.
    return text.substr(4, end - 4);
}

// Each case gets its own record, script and text, and EXPECT keeps going, so one wrong line does
// not hide the others.
void expectLines(const std::initializer_list<LineCase>& cases) {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // equipmentLine's own checks on the line breaks also report under this trace.
        EXPECT_EQ(equipmentLine(c), c.line);
    }
}

// Credits in these rows are the base times the level: 25 × 3 = 75, 30 × 3 = 90, 20 × 2 = 40. The
// shaman's line ends in ", " because no armour or money follows its last item.
TEST(EquipmentLine, SoldierAndSavageSheets) {
    expectLines({
        {"level-3 soldier: H2, P11, G3, G4, I22, I37, A3",
         recordAfterSkills(C::Soldier, S::Human, 3, 8, {.heavyWeapons = 1, .combat = 2, .underworld = 2}), 15, 25,
         "EQUIPMENT:2 anti-vehicle mines (5D/4D/3D/2D (speeder scale), BR: 0-2/4/6/10), 10 cubes of detonite "
         "(1D speeder scale), light repeating blaster rifle (6D, 3-50/120/300), camouflage ponco (+1D sneak, "
         "+2D if range > 35 meters), synthrope, comlink bug, flare gun, blast vest and helmet (+1D phy., +1 ene.), "
         "75 credits."},
        {"level-2 savage: G13, G15, G16, G18, no item roll and no money",
         recordAfterSkills(C::Savage, S::Human, 2, 9, {.wilderness = 4}), 0, 0,
         "EQUIPMENT:spiked club (very easy, STR+1D+1), shield (+1D to melee parry, 1/4 cover), torch, "
         "animal hide armor (+2 phy.)"},
        {"level-1 shaman with a bow: no item roll and no money",
         recordAfterSkills(C::Shaman, S::Rodian, 1, 7, {.wilderness = 3}), 0, 0,
         "EQUIPMENT:bow (STR+1D, 3-25/50/200), animal hides, "},
        {"Gamorian soldier at g 10 and level 3: H8, H10, H11, then the vibroaxe",
         recordAfterSkills(C::Soldier, S::Gamorian, 3, 10, {.heavyWeapons = 4, .combat = 1, .underworld = 1}), 19, 30,
         "EQUIPMENT:2 gas grenades (4D/2D/1D (stun), 0-8/16/25, BR: 0-2/20/40), 5 frag grenades (5D/4D/3D/2D, "
         "3-7/20/40, BR: 0-2/4/6/10), 2 thermal detonaters (10D/8D/5D/2D, 3-4/7/12, BR: 0-2/8/12/20), vibroaxe "
         "(mod, STR+3D+1), datapad, brass knuckles (very easy, STR+1), blast vest and helmet (+1D phy., +1 ene.), "
         "90 credits."},
        {"H9: stun grenades at g 5 and level 2, no detonators below level 3",
         recordAfterSkills(C::Soldier, S::Human, 2, 5, {.heavyWeapons = 4, .combat = 3, .underworld = 3}), 11, 20,
         "EQUIPMENT:2 stun grenades (6D/5D/3D/2D (stun), 0-8/16/25, BR: 0-2/4/6/8), blaster carbine "
         "(5D,3-25/50/250), swoop, blast vest and helmet (+1D phy., +1 ene.), 40 credits."},
    });
}

// Each case name gives the rows drawn, in order. A jump skips rows that the skill ratings would
// otherwise reach, such as the Combat 4 pistol after H6. Level 4 with base 25 gives 100 credits.
// The Wookiee doctor's line shows two blanks because the scanner's text brings its own.
TEST(EquipmentLine, JumpsSkipTheRowsBetween) {
    expectLines({
        {"H6: the magna caster is the only weapon, not even the pistol of a Combat roll 4 follows",
         recordAfterSkills(C::Soldier, S::Human, 4, 9, {.heavyWeapons = 2, .combat = 4, .underworld = 1}), 11, 25,
         "EQUIPMENT:magna caster (6D/5D/4D, 5-50/75/100, FR:2), blast vest and helmet (+1D phy., +1 ene.), "
         "100 credits."},
        {"H7: the flame rifle is followed only by the pistol",
         recordAfterSkills(C::Soldier, S::Human, 3, 8, {.heavyWeapons = 3, .combat = 4, .underworld = 4}), 15, 25,
         "EQUIPMENT:flame rifle (5D+1 (4D for next 10 rounds unless extinguished) 3-5/7/10, FR:\u00BD), blaster "
         "pistol (4D, 3-10/30/120), lock breaking kit (+2D to security when opening electronic locks), comlink bug, "
         "flare gun, blast vest and helmet (+1D phy., +1 ene.), 75 credits."},
        {"H7 then the carbine",
         recordAfterSkills(C::BountyHunter, S::Rodian, 1, 10, {.heavyWeapons = 3, .combat = 3, .underworld = 1}), 20, 20,
         "EQUIPMENT:flame rifle (5D+1 (4D for next 10 rounds unless extinguished) 3-5/7/10, FR:\u00BD), blaster "
         "carbine (5D,3-25/50/250), datapad, glowrod, 20 credits."},
        {"P1: a level-2 forceuser's lightsaber comes first, straight after the colon",
         recordAfterSkills(C::ForceUser, S::Human, 2, 1, {.combat = 4}), 11, 25,
         "EQUIPMENT:lightsaber (difficult, 5D), sabacc deck, chance cube, bantha hide armor (+1D edged weapons, "
         "+1 phy.), 50 credits."},
        {"P2: the bounty hunter's stun rifle at g 8 skips the carbine",
         recordAfterSkills(C::BountyHunter, S::Human, 2, 8, {.heavyWeapons = 4, .combat = 3, .underworld = 4}), 12, 21,
         "EQUIPMENT:5 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10), stun rifle (6D (stun), 3/5/10 (all "
         "persons within 45 degrees are targeted), electronic lockpick (+1D security), 42 credits."},
        {"P3: a Wookiee doctor's bowcaster, then the scanner with its own leading blank",
         recordAfterSkills(C::Doctor, S::Wookiee, 5, 7, {.medicine = 2}), 13, 20,
         "EQUIPMENT:bowcaster (4D, 3-10/30/50, moderate strength to reload),  hand-held diagnostic scanner, "
         "medicine dispencer, medicines, protocol droid, 204 credits."},
        {"a Wookiee scout never gets the bowcaster (it has Wilderness)",
         recordAfterSkills(C::Scout, S::Wookiee, 3, 7, {.combat = 1, .wilderness = 3}), 16, 20,
         "EQUIPMENT:vibroaxe (mod, STR+3D+1), bow (STR+1D, 3-25/50/200), animal hides, breathmask, tent, "
         "water purifier, bounty hunter armor (+2D phy., +1D ene., -1D Dex), 60 credits."},
    });
}

// A text that does not end in ", " runs straight into the next one, as in "wearer)bounty hunter
// armor" and "survival kit,blast vest". With no items, "25 credits." follows the colon directly.
TEST(EquipmentLine, TextsThatJoinTheNext) {
    expectLines({
        {"a line with no items at all: the money follows the colon",
         recordAfterSkills(C::ForceUser, S::Human, 1, 6, {.combat = 2}), 11, 25, "EQUIPMENT:25 credits."},
        {"\"wearer)\" joins the bounty hunter armor",
         recordAfterSkills(C::BountyHunter, S::Human, 3, 2, {.heavyWeapons = 3, .combat = 3, .underworld = 1}), 17, 25,
         "EQUIPMENT:blaster carbine (5D,3-25/50/250), medpack, medic-scanner (+1D to first aid), datapad, slave "
         "collar and director unit (can apply 4D (stun) damage to the slave collar wearer)bounty hunter armor "
         "(+2D phy., +1D ene., -1D Dex), 75 credits."},
        {"\"survival kit,\" joins the blast vest and helmet",
         recordAfterSkills(C::Soldier, S::Human, 1, 5, {.heavyWeapons = 3, .combat = 1, .underworld = 3}), 9, 25,
         "EQUIPMENT:vibroaxe (mod, STR+3D+1), imperial ID, survival kit,blast vest and helmet (+1D phy., +1 ene.), "
         "25 credits."},
        {"P4 with no weapon after it stands before the K4 security droid",
         recordAfterSkills(C::Smuggler, S::Human, 2, 9, {.combat = 2, .underworld = 3}), 2, 25,
         "EQUIPMENT:modified (+1D damage) K4 security droid, shipjacking kit (+3D to security when shipjacking), "
         "scout armor (+2 phy. and ene.), 50 credits."},
        {"P7 stands before the carbine",
         recordAfterSkills(C::Scout, S::Human, 1, 3, {.combat = 3, .wilderness = 2}), 1, 25,
         "EQUIPMENT:modified (+20% range) blaster carbine (5D,3-25/50/250), riding animal, bow (STR+1D, "
         "3-25/50/200), animal hides, bedroll, stun gauntlets (easy, STR+2D (stun)), combat jumpsuit (+1D phy., "
         "+2 ene.), 25 credits."},
        {"I6 stands before the knife",
         recordAfterSkills(C::Thief, S::Human, 1, 5, {.combat = 2, .underworld = 3}), 3, 25,
         "EQUIPMENT:sporting blaster (3-10/30/60), comlink, poison covered (4D stun) knife (very easy, STR+1D), "
         "climbsuit (+2D to climbing), false ID, blast vest (+1D phy., +1 ene.), 26 credits."},
        {"a doctor's first medical item brings its own blank after the colon",
         recordAfterSkills(C::Doctor, S::Human, 1, 10, {.medicine = 1}), 11, 25,
         "EQUIPMENT: medic-scanner (+1D to first aid), 2-1B medical droid, 54 credits."},
    });
}

// Only the roll the case names g differs. A roll of 6 adds a jet pack and 5 adds neither. A roll
// of 4 adds a rocket pack and also swaps the vibroaxe for a vibroblade plus a landspeeder.
TEST(EquipmentLine, JetPackAndRocketPackByGeneralRoll) {
    expectLines({
        {"g 6: jet pack",
         recordAfterSkills(C::BountyHunter, S::Human, 1, 6, {.heavyWeapons = 3, .combat = 1, .underworld = 1}), 6, 25,
         "EQUIPMENT:vibroaxe (mod, STR+3D+1), wrist comlink, macrobinoculars, vibrodagger (easy, STR+2D), binders "
         "(strength 6D), stun baton (easy, STR+2D+2 (stun)), jet pack, combat jumpsuit (+1D phy., +2 ene.), "
         "25 credits."},
        {"g 5: neither",
         recordAfterSkills(C::BountyHunter, S::Human, 1, 5, {.heavyWeapons = 3, .combat = 1, .underworld = 1}), 6, 25,
         "EQUIPMENT:vibroaxe (mod, STR+3D+1), wrist comlink, macrobinoculars, vibrodagger (easy, STR+2D), binders "
         "(strength 6D), stun baton (easy, STR+2D+2 (stun)), combat jumpsuit (+1D phy., +2 ene.), 25 credits."},
        {"g 4: rocket pack",
         recordAfterSkills(C::BountyHunter, S::Human, 1, 4, {.heavyWeapons = 3, .combat = 1, .underworld = 1}), 6, 25,
         "EQUIPMENT:vibroblade (mod, STR+3D), landspeeder, wrist comlink, macrobinoculars, vibrodagger (easy, "
         "STR+2D), binders (strength 6D), stun baton (easy, STR+2D+2 (stun)), rocket pack, combat jumpsuit (+1D "
         "phy., +2 ene.), 25 credits."},
    });
}

// Level 1 gets only the sabacc deck among the games. Level 3 adds the chance cube, the games
// datapad and the loaded chancecube. A gambler's money is not the base times the level: base 20 at
// level 1 gives 44.
TEST(EquipmentLine, GamblerGetsTheGamesByLevel) {
    expectLines({
        {"level 1", recordAfterSkills(C::Gambler, S::Human, 1, 1, {.combat = 3, .underworld = 1}), 14, 20,
         "EQUIPMENT:blaster carbine (5D,3-25/50/250), sabacc deck, comlink bug, bantha hide armor (+1D edged "
         "weapons, +1 phy.), 44 credits."},
        {"level 3", recordAfterSkills(C::Gambler, S::Human, 3, 1, {.combat = 1, .underworld = 4}), 7, 25,
         "EQUIPMENT:vibroblade (mod, STR+3D), lock breaking kit (+2D to security when opening electronic locks), "
         "sabacc deck, chance cube, datapad (with rules for more than 2,000 games of chance), wrist comlink, "
         "imperial ID, loaded chancecube, blast vest (+1D phy., +1 ene.), 154 credits."},
    });
}

}  // namespace
}  // namespace npcgen
