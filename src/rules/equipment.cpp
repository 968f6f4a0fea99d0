#include "rules/equipment.h"

#include "rules/equipment_facts.h"
#include "rules/equipment_texts.h"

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
    EquipmentRules(const NpcRecord& record, Character& character) : EquipmentFacts(record), character_(character) {}

    void add() {
        Next next = heavyWeapons();
        if (next == Next::PersonalWeapons) next = personalWeapons();
        if (next == Next::CarbineAndPistol) carbineAndPistol();
        gear();
    }

private:
    Next heavyWeapons() {
        if (heavyWeaponsRoll == 1 && generalRoll <= 4)  // H1
            put("H1");
        if (characterClass == CharacterClass::Soldier && heavyWeaponsRoll == 1 && generalRoll >= 5)  // H2
            put("H2");
        if (characterClass == CharacterClass::BountyHunter && heavyWeaponsRoll == 2 && generalRoll <= 3)  // H3
            put("H3");
        if (heavyWeaponsRoll == 2 && 4 <= generalRoll && generalRoll <= 6)  // H4
            put("H4");
        if (heavyWeaponsRoll == 2 && 7 <= generalRoll && generalRoll <= 8)  // H5
            put("H5");
        if (heavyWeaponsRoll == 2 && generalRoll >= 9) {  // H6, then the gear
            put("H6");
            return Next::Gear;
        }
        if (heavyWeaponsRoll == 3 && generalRoll >= 8) {  // H7, then the carbine and pistol
            put("H7");
            return Next::CarbineAndPistol;
        }
        if (heavyWeaponsRoll == 4 && generalRoll == 10)  // H8
            put("H8");
        if (heavyWeaponsRoll == 4 && generalRoll <= 5 && level <= 2)  // H9
            put("H9");
        if (heavyWeaponsRoll == 4 && generalRoll >= 6)  // H10
            put("H10");
        if (heavyWeaponsRoll == 4 && level >= 3)  // H11
            put("H11");
        return Next::PersonalWeapons;
    }

    Next personalWeapons() {
        if (generalRoll >= 6 && combatWeight == 1)  // P0, then the gear
            return Next::Gear;
        if (characterClass == CharacterClass::ForceUser && level >= 2) {  // P1, then the gear
            put("P1");
            return Next::Gear;
        }
        if (characterClass == CharacterClass::BountyHunter && generalRoll == 8) {  // P2, then the gear
            put("P2");
            return Next::Gear;
        }
        if (species == Species::Wookiee && wildernessWeight == 0 && generalRoll >= 7) {  // P3, then the gear
            put("P3");
            return Next::Gear;
        }
        if (combatWeight >= 2 && generalRoll == 9)  // P4
            put("P4");
        if (combatRoll == 1 && generalRoll <= 4)  // P5
            put("P5");
        if (combatRoll == 1 && generalRoll >= 5)  // P6
            put("P6");
        if (2 <= combatRoll && combatRoll <= 4 && generalRoll == 3)  // P7
            put("P7");
        if (combatRoll == 2 && combatWeight <= 1)  // P8
            put("P8");
        if (combatRoll == 2 && combatWeight >= 2 && generalRoll <= 7)  // P9
            put("P9");
        if (combatRoll == 2 && level >= 4)  // P10
            put("P10");
        if (combatRoll == 2 && heavyWeaponsWeight > 0 && generalRoll >= 7)  // P11
            put("P11");
        if (combatRoll == 4 && generalRoll <= 4 && heavyWeaponsWeight > 0)  // P12
            put("P12");
        if (combatRoll == 4 && generalRoll >= 5 && heavyWeaponsWeight > 0)  // P13
            put("P13");
        return Next::CarbineAndPistol;
    }

    void carbineAndPistol() {
        if (combatRoll == 3)  // P14
            put("P14");
        if (combatRoll == 4)  // P15
            put("P15");
    }

    void gear() {
        if (level <= 2 && underworldRoll == 4)  // G1
            put("G1");
        if (level >= 3 && underworldRoll == 4)  // G2
            put("G2");
        if (level >= 3 && underworldRoll == 2)  // G3
            put("G3");
        if (underworldRoll == 2)  // G4
            put("G4");
        if (repairRoll == 1)  // G5
            put("G5");
        if (repairRoll == 2)  // G6
            put("G6");
        if (repairRoll == 2 && generalRoll == 1)  // G7
            put("G7");
        if (repairRoll == 3)  // G8
            put("G8");
        if (repairRoll == 4)  // G9
            put("G9");
        if (wildernessRoll == 1)  // G10
            put("G10");
        if (wildernessRoll == 2)  // G11
            put("G11");
        if (wildernessRoll == 3)  // G12
            put("G12");
        if (wildernessRoll == 4)  // G13
            put("G13");
        if (wildernessRoll == 1 && generalRoll >= 9)  // G14
            put("G14");
        if (wildernessRoll == 4 && generalRoll >= 9)  // G15
            put("G15");
        if (wildernessRoll >= 1 && generalRoll >= 9)  // G16
            put("G16");
        if (wildernessRoll >= 1 && generalRoll <= 8)  // G17
            put("G17");
        if (wildernessWeight > 0 && combatWeight == 0 && generalRoll >= 8)  // G18
            put("G18");
        if (medicineRoll == 1)  // G19
            put("G19");
        if (medicineRoll == 1 && generalRoll == 10)  // G20
            put("G20");
        if (medicineRoll == 2)  // G21
            put("G21");
        if (medicineRoll == 2 && generalRoll >= 7)  // G22
            put("G22");
        if (medicineRoll == 3)  // G23
            put("G23");
        if (generalRoll == 1)  // G24
            put("G24");
        if (generalRoll == 1 && level >= 2)  // G25
            put("G25");
        if (generalRoll == 1 && level >= 3)  // G26
            put("G26");
        if (generalRoll == 2)  // G27
            put("G27");
        if (generalRoll == 2 && level >= 3)  // G28
            put("G28");
        if (generalRoll == 4 && level <= 2)  // G29
            put("G29");
        if (generalRoll == 4 && 3 <= level && level <= 4)  // G30
            put("G30");
        if (generalRoll == 4 && level >= 5)  // G31
            put("G31");
        if (generalRoll == 5 && level >= 2)  // G32
            put("G32");
        if (generalRoll == 3 && level >= 3)  // G33
            put("G33");
    }

    void put(EquipmentRuleId rule) { addRuleText(character_, rule); }

    Character& character_;
};

}  // namespace

void addEquipment(const NpcRecord& record, Character& character) {
    EquipmentRules(record, character).add();
}

}  // namespace npcgen
