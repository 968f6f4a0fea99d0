/*
 * Writes the everyday items and the armour once the item roll is known. addItemsAndArmour makes
 * one draw of 1 to 20, except for savage and shaman. ItemRules then tests every rule in turn
 * against that roll and the record's facts read through EquipmentFacts, appending each firing
 * rule's text pieces through addRuleText. Items come before armour, and the test order is the
 * written order. That order matters because a modifier text such as I6 reads as the start of
 * whatever item is written next.
 */
#include "rules/item_roll.h"

#include "rules/equipment_facts.h"
#include "rules/equipment_texts.h"

namespace npcgen {
namespace {

// The everyday items chosen by the item roll, then the armour; one row each,
// in the order they are tested and written. A row's tag is its id in the
// game's item and armour tables.
class ItemRules : EquipmentFacts {
public:
    // Keeps a reference to the character, so the object must not outlive it; addItemsAndArmour
    // builds and uses it within a single expression.
    ItemRules(const NpcRecord& record, int roll, Character& character)
        : EquipmentFacts(record), itemRoll(roll), character_(character) {}

    void add() {
        // Armour must follow the items so the sheet lists it after them.
        items();
        armour();
    }

private:
    void items() {
        // The rules are independent, and one roll can fire several. A roll of 3, with Underworld
        // weight 2 and generalRoll 5, writes I1, I6, I7, I16 and I43.
        if (3 <= itemRoll && itemRoll <= 5)  // I1
            put("I1");
        if (6 <= itemRoll && itemRoll <= 7)  // I2
            put("I2");
        if (itemRoll == 8)  // I3
            put("I3");
        if (itemRoll == 16)  // I4
            put("I4");
        if (itemRoll == 6)  // I5
            put("I5");
        // For every roll from 3 to 6, I7 or I8 is tested next and fires, so "poison covered (4D
        // stun)" always reads as the start of the knife or vibrodagger.
        if (3 <= itemRoll && itemRoll <= 6 && underworldWeight >= 2 && generalRoll >= 5)  // I6
            put("I6");
        if (3 <= itemRoll && itemRoll <= 4)  // I7
            put("I7");
        if (5 <= itemRoll && itemRoll <= 6)  // I8
            put("I8");
        if (itemRoll == 10)  // I9
            put("I9");
        if (itemRoll == 12 && level >= 3)  // I10
            put("I10");
        if (7 <= itemRoll && itemRoll <= 10)  // I11
            put("I11");
        if (17 <= itemRoll && itemRoll <= 20)  // I12
            put("I12");
        if (itemRoll == 20)  // I13
            put("I13");
        // Covers rolls 15 to 20 and needs both a Wilderness and a Combat weight.
        if (itemRoll >= 15 && wildernessWeight > 0 && combatWeight > 0)  // I14
            put("I14");
        if (10 <= itemRoll && itemRoll <= 14 && wildernessWeight > 0 && combatWeight > 0)  // I15
            put("I15");
        if (3 <= itemRoll && itemRoll <= 4)  // I16
            put("I16");
        if (itemRoll == 13 && wildernessWeight == 0)  // I17
            put("I17");
        if (14 <= itemRoll && itemRoll <= 15 && pilotingWeight > 0)  // I18
            put("I18");
        if (itemRoll == 2 && wildernessWeight == 0)  // I19
            put("I19");
        if (itemRoll == 8 && underworldWeight > 0)  // I20
            put("I20");
        if (itemRoll == 1 && wildernessWeight > 0)  // I21
            put("I21");
        if (14 <= itemRoll && itemRoll <= 15 && underworldWeight > 0)  // I22
            put("I22");
        if (characterClass == CharacterClass::Scout && 14 <= itemRoll && itemRoll <= 15)  // I23
            put("I23");
        if (characterClass == CharacterClass::Scout && 15 <= itemRoll && itemRoll <= 16)  // I24
            put("I24");
        if (itemRoll == 4)  // I25
            put("I25");
        // combatRoll is the Combat package roll, so this needs package 4.
        if (itemRoll == 7 && combatRoll == 4)  // I26
            put("I26");
        if (characterClass == CharacterClass::Scout && itemRoll == 8)  // I27
            put("I27");
        if (characterClass == CharacterClass::BountyHunter && 2 <= itemRoll && itemRoll <= 6)  // I28
            put("I28");
        if (characterClass == CharacterClass::Pilot && 2 <= itemRoll && itemRoll <= 3)  // I29
            put("I29");
        if (characterClass == CharacterClass::Smuggler && 2 <= itemRoll && itemRoll <= 3)  // I30
            put("I30");
        if (characterClass == CharacterClass::BountyHunter && itemRoll >= 16 && level >= 3)  // I31
            put("I31");
        if (itemRoll == 19 && combatWeight >= 2)  // I32
            put("I32");
        if (itemRoll == 18 && combatWeight >= 2)  // I33
            put("I33");
        if (characterClass == CharacterClass::Gambler && itemRoll == 7)  // I34
            put("I34");
        if (characterClass == CharacterClass::ForceUser && itemRoll == 7)  // I35
            put("I35");
        if (itemRoll == 19 && combatWeight <= 1)  // I36
            put("I36");
        if (characterClass == CharacterClass::Soldier && itemRoll == 15)  // I37
            put("I37");
        if (characterClass == CharacterClass::Soldier && itemRoll == 9)  // I38
            put("I38");
        // A bounty hunter with roll 6 always also gets I28 here, before I39.
        if (characterClass == CharacterClass::BountyHunter && itemRoll == 6)  // I39
            put("I39");
        // generalRoll 5 gives neither the jet pack nor the rocket pack.
        if (characterClass == CharacterClass::BountyHunter && itemRoll == 6 && generalRoll >= 6)  // I40
            put("I40");
        if (characterClass == CharacterClass::BountyHunter && itemRoll == 6 && generalRoll <= 4)  // I41
            put("I41");
        if (itemRoll == 1 && combatWeight >= 2)  // I42
            put("I42");
        if (itemRoll == 3 && underworldWeight >= 2)  // I43
            put("I43");
        if (characterClass == CharacterClass::BountyHunter && 1 <= itemRoll && itemRoll <= 3 && combatWeight >= 2)  // I44
            put("I44");
    }

    void armour() {
        // This test comes before the soldier's: a soldier with generalRoll 7 and Combat weight 1
        // gets no armour at all.
        if (generalRoll >= 6 && combatWeight <= 1)  // A0, then the block ends
            return;
        // With Combat weight 1, roll 10 gives neither A1 nor A2.
        if (combatWeight == 1 && itemRoll >= 11)  // A1
            put("A1");
        if (combatWeight == 1 && itemRoll <= 9)  // A2
            put("A2");
        // A soldier who reaches this point gets A3 whatever the weight, after any A1 or A2 already
        // written. For example, weight 1 with roll 5 writes the blast vest and then the blast vest
        // and helmet.
        if (characterClass == CharacterClass::Soldier) {  // A3, then the block ends
            put("A3");
            return;
        }
        // With weight 2, rolls 10 to 14 give no armour.
        if (combatWeight == 2 && itemRoll >= 15)  // A4
            put("A4");
        if (combatWeight == 2 && itemRoll <= 9)  // A5
            put("A5");
        if (combatWeight == 3 && itemRoll <= 9)  // A6
            put("A6");
        // With weight 3, roll 10 gives armour only through A8, which needs a Piloting weight.
        if (combatWeight == 3 && itemRoll >= 11 && level >= 3)  // A7
            put("A7");
        if (combatWeight == 3 && itemRoll == 10 && pilotingWeight > 0)  // A8
            put("A8");
    }

    // Each string literal passed here becomes an EquipmentRuleId through its consteval
    // constructor, so an id missing from EquipmentTexts stops the build.
    void put(EquipmentRuleId rule) { addRuleText(character_, rule); }

    // 1 to 20, drawn once for the character.
    int itemRoll;
    Character& character_;
};

}  // namespace

void addItemsAndArmour(const NpcRecord& record, RandomSource& random, Character& character) {
    // Returns before the draw, so these classes use up no random value.
    if (isSavageOrShaman(record.characterClass)) return;
    const int itemRoll = RollRange(random, 1, 20);
    ItemRules(record, itemRoll, character).add();
}

}  // namespace npcgen
