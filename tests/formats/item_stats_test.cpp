// The numbers of the equipment's texts: every weapon and armour text the
// game can write, read as a virtual tabletop needs it to roll.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "reading/game_vocabulary.h"
#include "reading/item_stats.h"
#include "rules/equipment_texts.h"
#include "support/item_pieces.h"

namespace npcgen {
namespace {

using enum WeaponKind;
// P and E only shorten the table's rows below, where the damage type is the fourth value of each
// weapon.
constexpr DamageType P = DamageType::Physical;
constexpr DamageType E = DamageType::Energy;

// Each row of the table below is built from this type by position, so the order of these fields is
// the order of a row's values. The defaulted fields at the end let a row with no blast bands, fire
// rate or difficulty stop after its ranges.
struct Weapon {
    WeaponKind kind;
    std::string_view skill;
    std::string_view parry;
    DamageType type;
    int quantity;
    int damage;
    bool strength;
    bool stunOnly;
    std::optional<WeaponRanges> ranges;
    std::vector<BlastBand> blast = {};
    std::optional<double> fireRate = std::nullopt;
    Difficulty difficulty = Difficulty::None;
};

// Copies a row into the reader's own result type. Fields of WeaponStats not named here, such as
// modifiers and addedStun, are left as a fresh WeaponStats holds them, so every row is compared
// against those values.
WeaponStats stats(const Weapon& w) {
    WeaponStats s;
    s.kind = w.kind;
    s.skill = w.skill;
    s.parrySkill = w.parry;
    s.damageType = w.type;
    s.quantity = w.quantity;
    s.damage = w.damage;
    s.strength = w.strength;
    s.stunOnly = w.stunOnly;
    s.ranges = w.ranges;
    s.blastRadius = w.blast;
    s.fireRate = w.fireRate;
    s.difficulty = w.difficulty;
    return s;
}

// Melee rows pass this as their ranges, leaving the optional empty.
constexpr std::nullopt_t kNoRange = std::nullopt;

// An item's text as a sheet's reader gives it: without its leading blank and
// the separator after it.
std::string_view itemText(std::string_view piece) {
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == ',')) piece.remove_suffix(1);
    // For example, " survival kit, " comes back as "survival kit"; the trailing loop strips spaces
    // and commas in any mix.
    return piece;
}

// Every piece of the game's equipment table that is a weapon or armour, by
// its rule and its place among the rule's pieces, with what it must read
// as; every other piece must read as neither.
TEST(ItemStats, EveryWeaponAndArmourOfTheGameReadsToItsNumbers) {
    // The four numbers are the text's range numbers in order: "3-7/20/40" reads as {3, 7, 20, 40}.
    const WeaponRanges grenade{3, 7, 20, 40};
    // Each band pairs an outer radius with the damage in pips at that radius. "BR: 0-2/4/6/10"
    // with "5D/4D/3D/2D" gives {2, 15} for 5D (5 × 3 pips), then 4D = 12, 3D = 9 and 2D = 6.
    const std::vector<BlastBand> frag{{2, 15}, {4, 12}, {6, 9}, {10, 6}};
    // Rows are keyed by rule and by the piece's place among that rule's pieces. Any piece with no
    // row must read as neither a weapon nor armour, so leaving a weapon out of this map makes the
    // test fail. Armour rows hold physical then energy pips, as in the 6 and 5 that the last test
    // reads from "+2D phy., +1D+2 ene.".
    const std::map<std::pair<std::string_view, int>, ItemStats> expected{
        // Speeder-scale charges and mines: H1 0, H2 0 and 1 stay plain items.
        {{"H1", 1}, stats({Thrown, "Grenade", "", P, 2, 0, false, false, grenade})},
        {{"H3", 0}, stats({Ranged, "Missile weapons", "", P, 1, 15, false, true, WeaponRanges{2, 4, 8, 10}, {}, 4})},
        {{"H4", 0}, stats({Missile, "Missile weapons", "", P, 1, 0, false, false, WeaponRanges{1, 250, 350, 500}})},
        {{"H4", 1}, stats({Thrown, "Grenade", "", P, 5, 15, false, false, grenade, frag})},
        {{"H5", 0}, stats({Missile, "Missile weapons", "", P, 1, 18, false, false, WeaponRanges{3, 30, 100, 300},
                           {{1, 18}}, 1})},
        {{"H6", 0}, stats({Ranged, "Missile weapons", "", P, 1, 18, false, false, WeaponRanges{5, 50, 75, 100}, {}, 2})},
        {{"H7", 0}, stats({Ranged, "Flamethrower", "", E, 1, 16, false, false, WeaponRanges{3, 5, 7, 10}, {}, 0.5})},
        {{"H8", 0}, stats({Thrown, "Grenade", "", P, 2, 12, false, true, WeaponRanges{0, 8, 16, 25},
                           {{2, 12}, {20, 6}, {40, 3}}})},
        {{"H9", 0}, stats({Thrown, "Grenade", "", E, 2, 18, false, true, WeaponRanges{0, 8, 16, 25},
                           {{2, 18}, {4, 15}, {6, 9}, {8, 6}}})},
        {{"H10", 0}, stats({Thrown, "Grenade", "", P, 5, 15, false, false, grenade, frag})},
        {{"H11", 0}, stats({Thrown, "Grenade", "", E, 2, 30, false, false, WeaponRanges{3, 4, 7, 12},
                            {{2, 30}, {8, 24}, {12, 15}, {20, 6}}})},
        {{"P1", 0}, stats({Melee, "Lightsaber", "Lightsaber", E, 1, 15, false, false, kNoRange, {}, {}, Difficulty::Difficult})},
        {{"P2", 0}, stats({Ranged, "Blaster", "", E, 1, 18, false, true, WeaponRanges{0, 3, 5, 10}})},
        {{"P3", 0}, stats({Ranged, "Bows", "", E, 1, 12, false, false, WeaponRanges{3, 10, 30, 50}})},
        {{"P5", 0}, stats({Melee, "Melee combat", "Melee parry", P, 1, 9, true, false, kNoRange, {}, {}, Difficulty::Moderate})},
        {{"P6", 0}, stats({Melee, "Melee combat", "Melee parry", P, 1, 10, true, false, kNoRange, {}, {}, Difficulty::Moderate})},
        {{"P8", 0}, stats({Ranged, "Blaster", "", E, 1, 0, false, false, WeaponRanges{3, 10, 30, 60}})},
        {{"P9", 0}, stats({Ranged, "Blaster", "", E, 1, 15, false, false, WeaponRanges{3, 30, 100, 300}})},
        {{"P10", 0}, stats({Ranged, "Blaster", "", E, 1, 12, false, false, WeaponRanges{3, 10, 30, 120}})},
        {{"P11", 0}, stats({Ranged, "Blaster", "", E, 1, 18, false, false, WeaponRanges{3, 50, 120, 300}})},
        {{"P12", 0}, stats({Ranged, "Blaster", "", E, 1, 13, false, false, WeaponRanges{3, 40, 120, 350}})},
        {{"P13", 0}, stats({Ranged, "Blaster", "", E, 1, 15, false, false, WeaponRanges{3, 30, 100, 300}})},
        {{"P14", 0}, stats({Ranged, "Blaster", "", E, 1, 15, false, false, WeaponRanges{3, 25, 50, 250}})},
        {{"P15", 0}, stats({Ranged, "Blaster", "", E, 1, 12, false, false, WeaponRanges{3, 10, 30, 120}})},
        {{"G10", 1}, stats({Thrown, "Thrown weapons", "", P, 1, 3, true, false, grenade, {}, {}, Difficulty::VeryEasy})},
        {{"G11", 1}, stats({Missile, "Bows", "", P, 1, 3, true, false, WeaponRanges{3, 25, 50, 200}})},
        {{"G12", 0}, stats({Missile, "Bows", "", P, 1, 3, true, false, WeaponRanges{3, 25, 50, 200}})},
        {{"G13", 0}, stats({Melee, "Melee combat", "Melee parry", P, 1, 4, true, false, kNoRange, {}, {}, Difficulty::VeryEasy})},
        {{"G18", 0}, ArmourStats{2, 0}},
        {{"I7", 0}, stats({Melee, "Melee combat", "Melee parry", P, 1, 3, true, false, kNoRange, {}, {}, Difficulty::VeryEasy})},
        {{"I8", 0}, stats({Melee, "Melee combat", "Melee parry", P, 1, 6, true, false, kNoRange, {}, {}, Difficulty::Easy})},
        {{"I9", 0}, stats({Ranged, "Blaster", "", E, 1, 9, false, false, WeaponRanges{3, 4, 8, 12}})},
        {{"I10", 0}, stats({Ranged, "Blaster", "", E, 1, 15, false, false, WeaponRanges{3, 7, 25, 50}})},
        {{"I32", 0}, stats({Melee, "Brawling", "Brawling parry", P, 1, 1, true, false, kNoRange, {}, {}, Difficulty::VeryEasy})},
        {{"I33", 0}, stats({Melee, "Brawling", "Brawling parry", P, 1, 2, true, false, kNoRange, {}, {}, Difficulty::VeryEasy})},
        {{"I39", 0}, stats({Melee, "Melee combat", "Melee parry", E, 1, 8, true, true, kNoRange, {}, {}, Difficulty::Easy})},
        {{"I42", 0}, stats({Melee, "Brawling", "Brawling parry", E, 1, 6, true, true, kNoRange, {}, {}, Difficulty::Easy})},
        {{"A1", 0}, ArmourStats{1, 0}},
        {{"A2", 0}, ArmourStats{3, 1}},
        {{"A3", 0}, ArmourStats{3, 1}},
        {{"A4", 0}, ArmourStats{4, 2}},
        {{"A5", 0}, ArmourStats{2, 2}},
        {{"A6", 0}, ArmourStats{3, 2}},
        {{"A7", 0}, ArmourStats{6, 3}},
        {{"A8", 0}, ArmourStats{3, 3}},
    };

    // Counts rows that matched a piece. The check after the walk catches a row whose rule or
    // ordinal the walk never visits; without it, such a row would go unchecked and unnoticed.
    std::size_t met = 0;
    test::forEachItemPiece([&](const EquipmentPieceText& piece, int ordinal) {
        const auto row = expected.find({piece.rule, ordinal});
        // The piece is trimmed the way the sheet reader trims it, so the reader sees the same text
        // as it does on a real sheet.
        const ItemStats read = itemStats(itemText(piece.text));
        if (row == expected.end()) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(read));
            return;
        }
        ++met;
        EXPECT_EQ(read, row->second);
        // The skills are the game's own, as its tables name them.
        if (const auto* weapon = std::get_if<WeaponStats>(&read)) {
            ASSERT_TRUE(knownSkill(weapon->skill));
            EXPECT_EQ(knownSkill(weapon->skill)->name.data(), weapon->skill.data());
        }
    });
    EXPECT_EQ(met, expected.size()) << "a row of the expectations names no piece of the table";
}

// The modifiers the game writes before an item count in its numbers; before
// an item that is no weapon, or one they cannot change, the whole stays a
// plain item.
TEST(ItemStats, ModifiersInFrontChangeTheNumbers) {
    // Takes the text of a rule's first piece. Joining two such texts puts a modifier's text
    // directly before the item it modifies.
    const auto piece = [](EquipmentRuleId rule) { return std::string(piecesOf(rule)[0].text); };
    // EXPECT rather than ASSERT, so a text that is not a weapon records a failure and returns a
    // default WeaponStats. The checks that follow then fail on its values instead of std::get
    // throwing.
    const auto weapon = [](const std::string& text) {
        const ItemStats read = itemStats(itemText(text));
        EXPECT_TRUE(std::holds_alternative<WeaponStats>(read)) << text;
        return std::holds_alternative<WeaponStats>(read) ? std::get<WeaponStats>(read) : WeaponStats{};
    };

    // P6 alone reads 10 pips with strength. With P4 in front it reads 13, one die more, and P4's
    // trimmed text is kept as its only modifier.
    const WeaponStats axe = weapon(piece("P4") + piece("P6"));
    EXPECT_EQ(axe.damage, 13);
    EXPECT_TRUE(axe.strength);
    EXPECT_EQ(axe.modifiers, std::vector<std::string_view>{itemText(piece("P4"))});

    // P10 alone reads 12 pips at {3, 10, 30, 120}. With P7 the damage stays 12 and each range is
    // 1.2 times as far, with 3 becoming 4.
    const WeaponStats pistol = weapon(piece("P7") + piece("P10"));
    EXPECT_EQ(pistol.damage, 12);
    EXPECT_EQ(pistol.ranges, (WeaponRanges{4, 12, 36, 144}));

    // The two modifiers add together on P9's 15 pips at {3, 30, 100, 300}: P4's die gives 18, and
    // P7's ranges give {4, 36, 120, 360}.
    const WeaponStats both = weapon(piece("P4") + piece("P7") + piece("P9"));
    EXPECT_EQ(both.damage, 18);
    EXPECT_EQ(both.ranges, (WeaponRanges{4, 36, 120, 360}));

    // I7 alone is 3 pips, strength-based. I6 in front leaves that damage alone and adds 12 pips of
    // stun, without making the weapon stun-only.
    const WeaponStats knife = weapon(piece("I6") + piece("I7"));
    EXPECT_EQ(knife.damage, 3);
    EXPECT_EQ(knife.addedStun, 12);
    EXPECT_FALSE(knife.stunOnly);

    // The cases are P4 before G4, which has no row above; P7 before P5, a melee row with no
    // ranges; I6 before armour; and P4 with no item at all.
    for (const std::string& plain : {piece("P4") + piece("G4"), piece("P7") + piece("P5"), piece("I6") + piece("A2"),
                                     piece("P4")}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(itemStats(itemText(plain)))) << plain;
    }
}

// Texts edited by hand: numbers changed, case changed, a count changed, read
// as written; anything not read whole is no weapon and no armour.
TEST(ItemStats, EditedTextsAreReadOrLeftAlone) {
    struct Case {
        std::string_view text;
        // The reader is called on each text as it stands, with no itemText trimming, so these
        // texts carry no separators.
        int damage;  // -1: not a weapon
    };
    const Case cases[] = {
        {"blaster pistol (5D+2, 3-10/30/120)", 17},
        {"Blaster Pistol (4D, 3-10/30/120)", 12},
        {"blaster carbine (5D, 3-25/50/250)", 15},
        {"3 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10)", 15},
        {"vibroblade (difficult, STR+4D)", 12},
        {"blaster pistol (4X, 3-10/30/120)", -1},
        {"blaster pistol (4D, 3-10/30)", -1},
        {"blaster pistol (4D, 3-10/30/120) and a scope", -1},
        {"blaster pistol (4D, 5D, 3-10/30/120)", -1},
        {"blaster pistol", -1},
        {"laser sword (5D)", -1},
        {"rocket launcher (6D (BR: 0-1/2/3/4/5), 3-30/100/300, FR: 1)", -1},
        {"anti-vehicle mines (5D (speeder scale))", -1},
        {"", -1},
        {"(", -1},
        {"blaster pistol (", -1},
        {"knife (STR+)", -1},
    };
    for (const Case& c : cases) {
        const ItemStats read = itemStats(c.text);
        // A negative damage marks a text that must read as a plain item, whole.
        if (c.damage < 0) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(read)) << c.text;
        } else {
            // ASSERT stops the test here, so std::get below never sees a plain item. Damage is
            // dice × 3 plus pips, so "5D+2" gives 17 and "STR+4D" gives 12.
            ASSERT_TRUE(std::holds_alternative<WeaponStats>(read)) << c.text;
            EXPECT_EQ(std::get<WeaponStats>(read).damage, c.damage) << c.text;
        }
    }
    // The leading count of the text becomes the quantity; the damage of 15 is per grenade.
    EXPECT_EQ(std::get<WeaponStats>(itemStats("3 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10)")).quantity, 3);
    // "+2D phy." is 6 pips and "+1D+2 ene." is 5.
    EXPECT_EQ(itemStats("durasteel armor (+2D phy., +1D+2 ene.)"), ItemStats(ArmourStats{6, 5}));
    // A text holding neither physical nor energy numbers is not armour.
    EXPECT_EQ(itemStats("shield (+1D to melee parry, 1/4 cover)"), ItemStats(std::monostate{}));
    // "2 ene." is not a dice code, and one unread part makes the whole text a plain item.
    EXPECT_EQ(itemStats("vest (+1D phy., 2 ene.)"), ItemStats(std::monostate{}));
}

}  // namespace
}  // namespace npcgen
