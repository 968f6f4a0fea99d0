/*
 * Writes the everyday items and the armour into the still-open equipment line. The input is one
 * item roll of 1 to 20 drawn here, plus the rolls and weights the record already holds.
 * writeItemsAndArmour draws that roll and hands it to ItemRules, which reads the rest through its
 * EquipmentFacts base. ItemRules runs the item rows, then the armour rows, appending every row
 * whose test holds in the order written.
 */
#include "closing/item_roll.h"

#include "closing/equipment_facts.h"

namespace npcgen {
namespace {

// The everyday items chosen by the item roll, then the armour; one row each,
// in the order they are tested and written. A row's tag is its id in the
// game's item and armour tables.
class ItemRules : EquipmentFacts {
public:
    // Keeps the roll and a reference to the writer; it lives only as a temporary in
    // writeItemsAndArmour.
    ItemRules(const NpcRecord& record, int roll, SheetWriter& out)
        : EquipmentFacts(record), itemRoll(roll), out_(out) {}

    void write() {
        items();
        armour();
    }

private:
    // Rows overlap freely, so one roll can bring several items. itemRoll 6 writes the wrist
    // comlink, the macrobinoculars and the vibrodagger. A bounty hunter also gets binders and a
    // stun baton, and a jet pack with generalRoll 6 or more.
    void items() {
        if (3 <= itemRoll && itemRoll <= 5)  // I1
            put("comlink, ");
        if (6 <= itemRoll && itemRoll <= 7)  // I2
            put("wrist comlink, ");
        if (itemRoll == 8)  // I3
            put("headset comlink, ");
        if (itemRoll == 16)  // I4
            put("breathmask, ");
        if (itemRoll == 6)  // I5
            put("macrobinoculars, ");
        // Ends in a space: for rolls 3 and 4 it runs into the knife of I7, and for 5 and 6 into
        // the vibrodagger of I8, which are the next rows to write.
        if (3 <= itemRoll && itemRoll <= 6 && underworldWeight >= 2 && generalRoll >= 5)  // I6
            put("poison covered (4D stun) ");
        if (3 <= itemRoll && itemRoll <= 4)  // I7
            put("knife (very easy, STR+1D), ");
        if (5 <= itemRoll && itemRoll <= 6)  // I8
            put("vibrodagger (easy, STR+2D), ");
        if (itemRoll == 10)  // I9
            put("hold-out blaster (3D, 3-4/8/12), ");
        if (itemRoll == 12 && level >= 3)  // I10
            put("heavy blaster pistol (5D, 3-7/25/50), ");
        if (7 <= itemRoll && itemRoll <= 10)  // I11
            put("imperial ID, ");
        if (17 <= itemRoll && itemRoll <= 20)  // I12
            put("datapad, ");
        if (itemRoll == 20)  // I13
            put("glowrod, ");
        if (itemRoll >= 15 && wildernessWeight > 0 && combatWeight > 0)  // I14
            put("tent, ");
        if (10 <= itemRoll && itemRoll <= 14 && wildernessWeight > 0 && combatWeight > 0)  // I15
            put("rations for 1 week, ");
        if (3 <= itemRoll && itemRoll <= 4)  // I16
            put("climbsuit (+2D to climbing), ");
        if (itemRoll == 13 && wildernessWeight == 0)  // I17
            put("protocol droid, ");
        if (14 <= itemRoll && itemRoll <= 15 && pilotingWeight > 0)  // I18
            put("R2 astromech droid, ");
        if (itemRoll == 2 && wildernessWeight == 0)  // I19
            put("K4 security droid, ");
        if (itemRoll == 8 && underworldWeight > 0)  // I20
            put("spice worth of 1,000 credits, ");
        if (itemRoll == 1 && wildernessWeight > 0)  // I21
            put("bedroll, ");
        if (14 <= itemRoll && itemRoll <= 15 && underworldWeight > 0)  // I22
            put("comlink bug, ");
        if (characterClass == CharacterClass::Scout && 14 <= itemRoll && itemRoll <= 15)  // I23
            put("food analyzer, ");
        if (characterClass == CharacterClass::Scout && 15 <= itemRoll && itemRoll <= 16)  // I24
            put("water purifier, ");
        if (itemRoll == 4)  // I25
            put("holo communicator, ");
        if (itemRoll == 7 && combatRoll == 4)  // I26
            put("extra powerpack, ");
        if (characterClass == CharacterClass::Scout && itemRoll == 8)  // I27
            put("flares, ");
        if (characterClass == CharacterClass::BountyHunter && 2 <= itemRoll && itemRoll <= 6)  // I28
            put("binders (strength 6D), ");
        if (characterClass == CharacterClass::Pilot && 2 <= itemRoll && itemRoll <= 3)  // I29
            put("pocket computer (with 3 pre-programmed hyperspace jumps), ");
        if (characterClass == CharacterClass::Smuggler && 2 <= itemRoll && itemRoll <= 3)  // I30
            put("shipjacking kit (+3D to security when shipjacking), ");
        if (characterClass == CharacterClass::BountyHunter && itemRoll >= 16 && level >= 3)  // I31
            put("slave collar and director unit (can apply 4D (stun) damage to the slave collar wearer)");
        if (itemRoll == 19 && combatWeight >= 2)  // I32
            put("brass knuckles (very easy, STR+1), ");
        if (itemRoll == 18 && combatWeight >= 2)  // I33
            put("spiked glove (very easy, STR+2), ");
        if (characterClass == CharacterClass::Gambler && itemRoll == 7)  // I34
            put("loaded chancecube, ");
        if (characterClass == CharacterClass::ForceUser && itemRoll == 7)  // I35
            put("holo cube, ");
        if (itemRoll == 19 && combatWeight <= 1)  // I36
            put("jewlery worth 100 credits, ");
        if (characterClass == CharacterClass::Soldier && itemRoll == 15)  // I37
            put("flare gun, ");
        if (characterClass == CharacterClass::Soldier && itemRoll == 9)  // I38
            put("survival kit,");
        if (characterClass == CharacterClass::BountyHunter && itemRoll == 6)  // I39
            put("stun baton (easy, STR+2D+2 (stun)), ");
        if (characterClass == CharacterClass::BountyHunter && itemRoll == 6 && generalRoll >= 6)  // I40
            put("jet pack, ");
        if (characterClass == CharacterClass::BountyHunter && itemRoll == 6 && generalRoll <= 4)  // I41
            put("rocket pack, ");
        if (itemRoll == 1 && combatWeight >= 2)  // I42
            put("stun gauntlets (easy, STR+2D (stun)), ");
        if (itemRoll == 3 && underworldWeight >= 2)  // I43
            put("false ID, ");
        if (characterClass == CharacterClass::BountyHunter && 1 <= itemRoll && itemRoll <= 3 && combatWeight >= 2)  // I44
            put("bounty hunter license, ");
    }

    // A0 stops before any armour row for combatWeight 0 or 1 with generalRoll 6 or more. A soldier
    // always stops at A3, so rows A4 to A8 never apply to soldiers; a soldier of combatWeight 1
    // can still get A1 or A2 before the vest and helmet.
    void armour() {
        if (generalRoll >= 6 && combatWeight <= 1)  // A0, then the block ends
            return;
        // A1 and A2 leave itemRoll 10 out, so combatWeight 1 with a roll of 10 gets no armour from
        // them.
        if (combatWeight == 1 && itemRoll >= 11)  // A1
            put("bantha hide armor (+1D edged weapons, +1 phy.), ");
        if (combatWeight == 1 && itemRoll <= 9)  // A2
            put("blast vest (+1D phy., +1 ene.), ");
        if (characterClass == CharacterClass::Soldier) {  // A3, then the block ends
            put("blast vest and helmet (+1D phy., +1 ene.), ");
            return;
        }
        // For combatWeight 2, rolls 10 to 14 give no armour. For combatWeight 3, A7 also needs
        // level 3 or more and A8 a piloting weight.
        if (combatWeight == 2 && itemRoll >= 15)  // A4
            put("rigid blast vest (+1D+1 phy., +2 ene, -1 to dex and related skills), ");
        if (combatWeight == 2 && itemRoll <= 9)  // A5
            put("scout armor (+2 phy. and ene.), ");
        if (combatWeight == 3 && itemRoll <= 9)  // A6
            put("combat jumpsuit (+1D phy., +2 ene.), ");
        if (combatWeight == 3 && itemRoll >= 11 && level >= 3)  // A7
            put("bounty hunter armor (+2D phy., +1D ene., -1D Dex), ");
        if (combatWeight == 3 && itemRoll == 10 && pilotingWeight > 0)  // A8
            put("armored spacesuit (+1D phy. and ene., -1D dex and related skills in gravity, includes jet pack), ");
    }

    // Text is appended as it stands; each row carries its own separator.
    void put(std::string_view text) { out_.append(text); }

    // 1 to 20, drawn once for the character.
    int itemRoll;
    SheetWriter& out_;
};

}  // namespace

// Savage and shaman return before the draw, so the random stream is not advanced here for them.
// Every other class uses exactly one draw.
void writeItemsAndArmour(const NpcRecord& record, RandomSource& random, SheetWriter& out) {
    if (isSavageOrShaman(record.characterClass)) return;
    const int itemRoll = RollRange(random, 1, 20);
    ItemRules(record, itemRoll, out).write();
}

}  // namespace npcgen
