#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "character/character.h"
#include "reading/equipment_items.h"

namespace npcgen {

// What the numbers of an equipment item's text say, for formats that make a
// weapon roll or an armour count: "blaster pistol (4D, 3-10/30/120)" is a
// ranged weapon of 12 pips with the Blaster skill. Only weapons the game's
// equipment table writes are known by name (a name tells the kind of weapon
// and its skill); armour is known by its "phy."/"ene." bonuses. A text that
// cannot be read whole is neither: nothing is guessed.

enum class WeaponKind { Ranged, Melee, Thrown, Missile };
enum class DamageType { Physical, Energy };
// The difficulty a weapon's text names ("very easy"; "mod" is moderate).
enum class Difficulty { None, VeryEasy, Easy, Moderate, Difficult, VeryDifficult, Heroic };

// Ranges in metres: "3-10/30/120" is short 10, medium 30, long 120, and the
// closest a shot can be, 3 (0 where the text gives no lower end).
struct WeaponRanges {
    int closest = 0;
    int shortRange = 0;
    int mediumRange = 0;
    int longRange = 0;

    friend bool operator==(const WeaponRanges&, const WeaponRanges&) = default;
};

// One band of a blast radius: out to `range` metres, `damage` pips. A band
// whose dice the text does not give has the damage of the band before it.
struct BlastBand {
    int range = 0;
    int damage = 0;

    friend bool operator==(const BlastBand&, const BlastBand&) = default;
};

struct WeaponStats {
    WeaponKind kind = WeaponKind::Ranged;
    // The game's skill it is used with ("Blaster"), and for a weapon that
    // parries, the game's skill for that ("Melee parry"), or empty: views of
    // the game's tables.
    std::string_view skill;
    std::string_view parrySkill;
    DamageType damageType = DamageType::Physical;
    // "5 frag grenades" are 5.
    int quantity = 1;
    // Damage in pips (with Strength's added when `strength`); 0 where the
    // text gives none ("per grenade").
    int damage = 0;
    bool strength = false;
    // Damage that only stuns ("6D (stun)").
    bool stunOnly = false;
    // Stun damage in pips added to a weapon's own ("poison covered (4D stun)").
    int addedStun = 0;
    std::optional<WeaponRanges> ranges;
    // Closest band first; up to four.
    std::vector<BlastBand> blastRadius;
    // Shots per round ("FR: 1"; "FR:½" is 0.5), if the text gives them.
    std::optional<double> fireRate;
    // The difficulty to use the weapon, if the text names one.
    Difficulty difficulty = Difficulty::None;
    // The modifiers written before it ("modified (+1D damage)"), already
    // counted in the numbers.
    std::vector<std::string_view> modifiers;

    friend bool operator==(const WeaponStats&, const WeaponStats&) = default;
};

// Armour: its bonus against physical and energy damage, in pips.
struct ArmourStats {
    int physical = 0;
    int energy = 0;

    friend bool operator==(const ArmourStats&, const ArmourStats&) = default;
};

// An item's stats: a weapon, armour, or neither (everything else, and any
// text that cannot be read whole).
using ItemStats = std::variant<std::monostate, WeaponStats, ArmourStats>;

// The stats of one equipment item as equipmentItems() gives it: its text,
// with any modifiers in front of it and without the separator.
ItemStats itemStats(std::string_view itemText);

// What an item is, as every view of a character shows it: a weapon, armour,
// or gear (everything else).
enum class ItemKind { Weapon, Armour, Gear };
ItemKind itemKind(const ItemStats& stats);

// One item of a character's equipment with what its text says.
struct StatedItem {
    EquipmentItem item;
    ItemStats stats;

    ItemKind kind() const { return itemKind(stats); }
};

// Remembers the stats of the item texts it has been asked for: the many
// characters of a cast carry the same few hundred items, and reading an
// item's text costs far more than finding it again.
class ItemStatsMemo {
public:
    const ItemStats& of(std::string_view itemText);

    // statedEquipment(character), its stats taken from what was met before;
    // valid until the next call, as its room is kept for the next character.
    std::span<const StatedItem> statedEquipment(const Character& character);

private:
    std::vector<EquipmentItem> items_;
    std::vector<StatedItem> stated_;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, ItemStats, Hash, std::equal_to<>> known_;
};

// The character's equipment as items in sheet order, each with its stats:
// the one place that says which piece of equipment is a weapon, which is
// armour and which is gear, for the actors and for every card.
std::vector<StatedItem> statedEquipment(const Character& character);

}  // namespace npcgen
