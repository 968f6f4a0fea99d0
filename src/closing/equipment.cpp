/*
 * Writes the opening of the equipment line from rolls and weights already in the record, drawing
 * nothing itself. EquipmentRules reads those values through its EquipmentFacts base and runs four
 * steps: heavy weapons, personal weapons, carbine and pistol, then gear. Each step appends the
 * text of every row whose test holds. A step may name a later step to skip to, and gear always
 * runs last. Text goes straight to the writer in row order, so reordering rows changes the sheet.
 */
#include "closing/equipment.h"

#include "closing/equipment_facts.h"

namespace npcgen {
namespace {

// Where the line goes on after a step. A rule that ends its step early names
// the step it skips to; every other rule falls through to the next row.
enum class Next { PersonalWeapons, CarbineAndPistol, Gear };

// The rules of the equipment line before the item roll, one row each, in the
// order they are tested and written. A row's tag is its id in the game's
// equipment tables.
class EquipmentRules : EquipmentFacts {
public:
    // Keeps a reference to the writer, so the object must not outlive it; writeEquipment uses it
    // only as a temporary.
    EquipmentRules(const NpcRecord& record, SheetWriter& out) : EquipmentFacts(record), out_(out) {}

    // The two line breaks leave an empty line before the equipment line. Only a PersonalWeapons
    // result runs the personal weapons step, and only a CarbineAndPistol result from either
    // earlier step runs the carbine and pistol step. A Gear result skips both, but gear itself is
    // written every time.
    void write() {
        out_.lineBreak();
        out_.lineBreak();
        out_.append("EQUIPMENT:");
        Next next = heavyWeapons();
        if (next == Next::PersonalWeapons) next = personalWeapons();
        if (next == Next::CarbineAndPistol) carbineAndPistol();
        gear();
    }

private:
    // Rows are not exclusive: heavyWeaponsRoll 4, generalRoll 10 and level 3 write H8, H10 and H11
    // in that order. Only H6 and H7 end the step early, and rows tested before them may already
    // have written text.
    Next heavyWeapons() {
        if (heavyWeaponsRoll == 1 && generalRoll <= 4)  // H1
            put("3 cubes of detonite (1D speeder scale), 2 smoke grenades (3-7/20/40, smoke radius 0-3), ");
        if (characterClass == CharacterClass::Soldier && heavyWeaponsRoll == 1 && generalRoll >= 5)  // H2
            put("2 anti-vehicle mines (5D/4D/3D/2D (speeder scale), BR: 0-2/4/6/10), 10 cubes of detonite (1D speeder scale), ");
        if (characterClass == CharacterClass::BountyHunter && heavyWeaponsRoll == 2 && generalRoll <= 3)  // H3
            put("dart shooter (5D (stun), 2-4/8/10, FR:4), ");
        if (heavyWeaponsRoll == 2 && 4 <= generalRoll && generalRoll <= 6)  // H4
            put("grenade launcher (per grenade, 1-250/350/500), 5 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10), ");
        if (heavyWeaponsRoll == 2 && 7 <= generalRoll && generalRoll <= 8)  // H5
            put("rocket launcher (6D (BR: 0-1), 3-30/100/300, FR: 1), ");
        if (heavyWeaponsRoll == 2 && generalRoll >= 9) {  // H6, then the gear
            put("magna caster (6D/5D/4D, 5-50/75/100, FR:2), ");
            return Next::Gear;
        }
        if (heavyWeaponsRoll == 3 && generalRoll >= 8) {  // H7, then the carbine and pistol
            put("flame rifle (5D+1 (4D for next 10 rounds unless extinguished) 3-5/7/10, FR:\u00BD), ");
            return Next::CarbineAndPistol;
        }
        if (heavyWeaponsRoll == 4 && generalRoll == 10)  // H8
            put("2 gas grenades (4D/2D/1D (stun), 0-8/16/25, BR: 0-2/20/40), ");
        if (heavyWeaponsRoll == 4 && generalRoll <= 5 && level <= 2)  // H9
            put("2 stun grenades (6D/5D/3D/2D (stun), 0-8/16/25, BR: 0-2/4/6/8), ");
        if (heavyWeaponsRoll == 4 && generalRoll >= 6)  // H10
            put("5 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10), ");
        if (heavyWeaponsRoll == 4 && level >= 3)  // H11
            put("2 thermal detonaters (10D/8D/5D/2D, 3-4/7/12, BR: 0-2/8/12/20), ");
        return Next::PersonalWeapons;
    }

    // Returns only Gear or CarbineAndPistol. P0 writes nothing and still skips to the gear, so a
    // character with combatWeight 1 and generalRoll 6 or more gets no personal weapon, carbine or
    // pistol here.
    Next personalWeapons() {
        if (generalRoll >= 6 && combatWeight == 1)  // P0, then the gear
            return Next::Gear;
        if (characterClass == CharacterClass::ForceUser && level >= 2) {  // P1, then the gear
            put("lightsaber (difficult, 5D), ");
            return Next::Gear;
        }
        if (characterClass == CharacterClass::BountyHunter && generalRoll == 8) {  // P2, then the gear
            put("stun rifle (6D (stun), 3/5/10 (all persons within 45 degrees are targeted), ");
            return Next::Gear;
        }
        if (species == Species::Wookiee && wildernessWeight == 0 && generalRoll >= 7) {  // P3, then the gear
            put("bowcaster (4D, 3-10/30/50, moderate strength to reload), ");
            return Next::Gear;
        }
        // P4 and P7 end with a space, not a comma, so they prefix whatever weapon row writes next.
        // For example, combatWeight 2, generalRoll 9, combatRoll 2, level 4 and no heavy weapons
        // weight write "modified (+1D damage) blaster pistol (4D, 3-10/30/120), ".
        if (combatWeight >= 2 && generalRoll == 9)  // P4
            put("modified (+1D damage) ");
        if (combatRoll == 1 && generalRoll <= 4)  // P5
            put("vibroblade (mod, STR+3D), ");
        if (combatRoll == 1 && generalRoll >= 5)  // P6
            put("vibroaxe (mod, STR+3D+1), ");
        if (2 <= combatRoll && combatRoll <= 4 && generalRoll == 3)  // P7
            put("modified (+20% range) ");
        if (combatRoll == 2 && combatWeight <= 1)  // P8
            put("sporting blaster (3-10/30/60), ");
        if (combatRoll == 2 && combatWeight >= 2 && generalRoll <= 7)  // P9
            put("blaster rifle (5D, 3-30/100/300), ");
        if (combatRoll == 2 && level >= 4)  // P10
            put("blaster pistol (4D, 3-10/30/120), ");
        if (combatRoll == 2 && heavyWeaponsWeight > 0 && generalRoll >= 7)  // P11
            put("light repeating blaster rifle (6D, 3-50/120/300), ");
        if (combatRoll == 4 && generalRoll <= 4 && heavyWeaponsWeight > 0)  // P12
            put("sporting blaster rifle (4D+1, 3-40/120/350), ");
        if (combatRoll == 4 && generalRoll >= 5 && heavyWeaponsWeight > 0)  // P13
            put("blaster rifle (5D, 3-30/100/300), ");
        return Next::CarbineAndPistol;
    }

    // Reached from personal weapons when none of P0 to P3 applied, or straight from H7; a
    // combatRoll of 3 or 4 adds one of these two, any other roll adds nothing.
    void carbineAndPistol() {
        if (combatRoll == 3)  // P14
            put("blaster carbine (5D,3-25/50/250), ");
        if (combatRoll == 4)  // P15
            put("blaster pistol (4D, 3-10/30/120), ");
    }

    // Every row is tested on its own, so one general roll can add several items. generalRoll 1 at
    // level 3 writes the sabacc deck, the chance cube and the datapad (G24 to G26), plus G7 when
    // repairRoll is 2.
    void gear() {
        if (level <= 2 && underworldRoll == 4)  // G1
            put("electronic lockpick (+1D security), ");
        if (level >= 3 && underworldRoll == 4)  // G2
            put("lock breaking kit (+2D to security when opening electronic locks), ");
        if (level >= 3 && underworldRoll == 2)  // G3
            put("camouflage ponco (+1D sneak, +2D if range > 35 meters), ");
        if (underworldRoll == 2)  // G4
            put("synthrope, ");
        if (repairRoll == 1)  // G5
            put("weapon repair kit, ");
        if (repairRoll == 2)  // G6
            put("droid repair kit, ");
        if (repairRoll == 2 && generalRoll == 1)  // G7
            put("restraining bolts and caller, ");
        if (repairRoll == 3)  // G8
            put("starship repair kit, ");
        if (repairRoll == 4)  // G9
            put("repulsorlift repair kit, ");
        if (wildernessRoll == 1)  // G10
            put("beast of burden, spear (very easy, STR+1D, 3-7/20/40), ");
        if (wildernessRoll == 2)  // G11
            put("riding animal, bow (STR+1D, 3-25/50/200), ");
        if (wildernessRoll == 3)  // G12
            put("bow (STR+1D, 3-25/50/200), ");
        if (wildernessRoll == 4)  // G13
            put("spiked club (very easy, STR+1D+1), ");
        if (wildernessRoll == 1 && generalRoll >= 9)  // G14
            put("shield (+1D to melee parry, 1/4 cover), ");
        if (wildernessRoll == 4 && generalRoll >= 9)  // G15
            put("shield (+1D to melee parry, 1/4 cover), ");
        // Any wildernessRoll of 1 or more gets exactly one of the torch or the hides, since G16
        // and G17 split the general roll between 8 and 9.
        if (wildernessRoll >= 1 && generalRoll >= 9)  // G16
            put("torch, ");
        if (wildernessRoll >= 1 && generalRoll <= 8)  // G17
            put("animal hides, ");
        if (wildernessWeight > 0 && combatWeight == 0 && generalRoll >= 8)  // G18
            put("animal hide armor (+2 phy.)");
        if (medicineRoll == 1)  // G19
            put(" medic-scanner (+1D to first aid), ");
        if (medicineRoll == 1 && generalRoll == 10)  // G20
            put("2-1B medical droid, ");
        if (medicineRoll == 2)  // G21
            put(" hand-held diagnostic scanner, ");
        if (medicineRoll == 2 && generalRoll >= 7)  // G22
            put("medicine dispencer, medicines, ");
        if (medicineRoll == 3)  // G23
            put("laser scalpel, ");
        if (generalRoll == 1)  // G24
            put("sabacc deck, ");
        if (generalRoll == 1 && level >= 2)  // G25
            put("chance cube, ");
        if (generalRoll == 1 && level >= 3)  // G26
            put("datapad (with rules for more than 2,000 games of chance), ");
        if (generalRoll == 2)  // G27
            put("medpack, ");
        if (generalRoll == 2 && level >= 3)  // G28
            put("medic-scanner (+1D to first aid), ");
        if (generalRoll == 4 && level <= 2)  // G29
            put("landspeeder, ");
        if (generalRoll == 4 && 3 <= level && level <= 4)  // G30
            put("speederbike, ");
        if (generalRoll == 4 && level >= 5)  // G31
            put("airspeeder, ");
        if (generalRoll == 5 && level >= 2)  // G32
            put("swoop, ");
        if (generalRoll == 3 && level >= 3)  // G33
            put("military comlink, ");
    }

    // Appends the text exactly as given; each row's text carries its own separator.
    void put(std::string_view text) { out_.append(text); }

    SheetWriter& out_;
};

}  // namespace

// Takes no RandomSource, so it draws nothing, and later draws do not shift with what is written
// here.
void writeEquipment(const NpcRecord& record, SheetWriter& out) {
    EquipmentRules(record, out).write();
}

}  // namespace npcgen
