#include "reading/item_stats.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/ascii_case.h"
#include "reading/game_vocabulary.h"
#include "rules/equipment_texts.h"

namespace npcgen {
namespace {

// The weapons of the game's equipment table: the rule that writes one, which
// of the rule's pieces it is (from 0), what kind of weapon it is, the skill
// it is used with, the skill it parries with, and its damage's type. The
// numbers come from the text itself. Pieces not listed here are no weapons;
// charges and mines whose damage is in speeder scale are left out, as a
// character-scale roll of their dice would be wrong.
struct WeaponFacts {
    std::string_view rule;
    std::size_t piece;
    WeaponKind kind;
    std::string_view skill;
    std::string_view parrySkill;
    DamageType type;
};

constexpr DamageType P = DamageType::Physical;
constexpr DamageType E = DamageType::Energy;
using enum WeaponKind;

constexpr std::array<WeaponFacts, 34> kWeapons{{
    // rule piece  kind      skill              parry skill        damage
    {"H1",  1, Thrown,  "Grenade",         "",                P},  // smoke grenades
    {"H3",  0, Ranged,  "Missile weapons", "",                P},  // dart shooter
    {"H4",  0, Missile, "Missile weapons", "",                P},  // grenade launcher
    {"H4",  1, Thrown,  "Grenade",         "",                P},  // frag grenades
    {"H5",  0, Missile, "Missile weapons", "",                P},  // rocket launcher
    {"H6",  0, Ranged,  "Missile weapons", "",                P},  // magna caster
    {"H7",  0, Ranged,  "Flamethrower",    "",                E},  // flame rifle
    {"H8",  0, Thrown,  "Grenade",         "",                P},  // gas grenades
    {"H9",  0, Thrown,  "Grenade",         "",                E},  // stun grenades
    {"H10", 0, Thrown,  "Grenade",         "",                P},  // frag grenades
    {"H11", 0, Thrown,  "Grenade",         "",                E},  // thermal detonaters
    {"P1",  0, Melee,   "Lightsaber",      "Lightsaber",      E},
    {"P2",  0, Ranged,  "Blaster",         "",                E},  // stun rifle
    {"P3",  0, Ranged,  "Bows",            "",                E},  // bowcaster
    {"P5",  0, Melee,   "Melee combat",    "Melee parry",     P},  // vibroblade
    {"P6",  0, Melee,   "Melee combat",    "Melee parry",     P},  // vibroaxe
    {"P8",  0, Ranged,  "Blaster",         "",                E},  // sporting blaster
    {"P9",  0, Ranged,  "Blaster",         "",                E},
    {"P10", 0, Ranged,  "Blaster",         "",                E},
    {"P11", 0, Ranged,  "Blaster",         "",                E},
    {"P12", 0, Ranged,  "Blaster",         "",                E},
    {"P14", 0, Ranged,  "Blaster",         "",                E},  // blaster carbine
    {"G10", 1, Thrown,  "Thrown weapons",  "",                P},  // spear
    {"G11", 1, Missile, "Bows",            "",                P},  // bow
    {"G12", 0, Missile, "Bows",            "",                P},
    {"G13", 0, Melee,   "Melee combat",    "Melee parry",     P},  // spiked club
    {"I7",  0, Melee,   "Melee combat",    "Melee parry",     P},  // knife
    {"I8",  0, Melee,   "Melee combat",    "Melee parry",     P},  // vibrodagger
    {"I9",  0, Ranged,  "Blaster",         "",                E},  // hold-out blaster
    {"I10", 0, Ranged,  "Blaster",         "",                E},  // heavy blaster pistol
    {"I32", 0, Melee,   "Brawling",        "Brawling parry",  P},  // brass knuckles
    {"I33", 0, Melee,   "Brawling",        "Brawling parry",  P},  // spiked glove
    {"I39", 0, Melee,   "Melee combat",    "Melee parry",     E},  // stun baton
    {"I42", 0, Melee,   "Brawling",        "Brawling parry",  E},  // stun gauntlets
}};

// The difficulties a weapon's text may name, as written.
struct DifficultyText {
    std::string_view written;
    Difficulty difficulty;
};
constexpr std::array<DifficultyText, 7> kDifficulties{{
    {"very easy", Difficulty::VeryEasy},
    {"easy", Difficulty::Easy},
    {"mod", Difficulty::Moderate},
    {"moderate", Difficulty::Moderate},
    {"difficult", Difficulty::Difficult},
    {"very difficult", Difficulty::VeryDifficult},
    {"heroic", Difficulty::Heroic},
}};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

constexpr bool take(std::string_view& text, std::string_view what) {
    if (!text.starts_with(what)) return false;
    text.remove_prefix(what.size());
    return true;
}

constexpr void skipBlanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

constexpr std::optional<int> number(std::string_view& text) {
    if (text.empty() || !isDigit(text.front())) return std::nullopt;
    long value = 0;
    while (!text.empty() && isDigit(text.front())) {
        value = value * 10 + (text.front() - '0');
        if (value > 1'000'000) return std::nullopt;
        text.remove_prefix(1);
    }
    return static_cast<int>(value);
}

// "5D+1" is 16 pips; with `barePips`, a plain "2" is 2 pips.
std::optional<int> dice(std::string_view& text, bool barePips) {
    std::string_view rest = text;
    const std::optional<int> count = number(rest);
    if (!count) return std::nullopt;
    if (!take(rest, "D")) {
        if (!barePips) return std::nullopt;
        text = rest;
        return *count;
    }
    int pips = *count * 3;
    std::string_view plus = rest;
    if (take(plus, "+")) {
        if (const std::optional<int> more = number(plus)) {
            pips += *more;
            rest = plus;
        }
    }
    text = rest;
    return pips;
}

// The text of a "(...)" group at the start of `text`, taken with it.
std::optional<std::string_view> group(std::string_view& text) {
    if (text.empty() || text.front() != '(') return std::nullopt;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) {
            const std::string_view inside = text.substr(1, i - 1);
            text.remove_prefix(i + 1);
            return inside;
        }
    }
    return std::nullopt;
}

// "3-10/30/120" or "3/5/10".
std::optional<WeaponRanges> ranges(std::string_view& text) {
    std::string_view rest = text;
    WeaponRanges r;
    const std::optional<int> first = number(rest);
    if (!first) return std::nullopt;
    r.shortRange = *first;
    if (take(rest, "-")) {
        const std::optional<int> upper = number(rest);
        if (!upper) return std::nullopt;
        r.closest = *first;
        r.shortRange = *upper;
    }
    if (!take(rest, "/")) return std::nullopt;
    const std::optional<int> medium = number(rest);
    if (!medium || !take(rest, "/")) return std::nullopt;
    const std::optional<int> longRange = number(rest);
    if (!longRange) return std::nullopt;
    r.mediumRange = *medium;
    r.longRange = *longRange;
    text = rest;
    return r;
}

// "BR: 0-2/4/6/10": the outer edge of each band.
std::optional<std::vector<int>> blastBands(std::string_view text) {
    if (!take(text, "BR:")) return std::nullopt;
    skipBlanks(text);
    std::vector<int> edges;
    const std::optional<int> first = number(text);
    if (!first) return std::nullopt;
    edges.push_back(*first);
    if (take(text, "-")) {
        const std::optional<int> upper = number(text);
        if (!upper) return std::nullopt;
        edges.back() = *upper;
    }
    while (take(text, "/")) {
        const std::optional<int> edge = number(text);
        if (!edge || edges.size() == 4) return std::nullopt;
        edges.push_back(*edge);
    }
    if (!trimmed(text).empty()) return std::nullopt;
    return edges;
}

// The pieces of a stats text between its commas, outside inner brackets.
std::vector<std::string_view> statParts(std::string_view text) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && depth > 0) --depth;
        if (text[i] == ',' && depth == 0) {
            parts.push_back(trimmed(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(trimmed(text.substr(start)));
    return parts;
}

// What a weapon's text says, before the facts of its name are added.
struct Reading {
    std::vector<int> damages;  // the first is the weapon's; more are its bands
    bool sawDamage = false;
    std::vector<int> bandEdges;
    WeaponStats stats;
};

// A damage, with what follows it within its part: "(stun)", "(BR: 0-1)", a
// note in brackets, and ranges.
bool readAfterValue(std::string_view rest, Reading& reading) {
    while (true) {
        skipBlanks(rest);
        if (rest.empty()) return true;
        if (rest.front() == '(') {
            const std::optional<std::string_view> inside = group(rest);
            if (!inside) return false;
            if (*inside == "stun") {
                reading.stats.stunOnly = true;
            } else if (inside->starts_with("BR:")) {
                const auto edges = blastBands(*inside);
                if (!edges) return false;
                reading.bandEdges = *edges;
            } else if (inside->find("scale") != std::string_view::npos) {
                return false;  // another scale's damage: no character-scale roll
            }
            continue;  // a note: the description keeps it
        }
        if (isDigit(rest.front()) && !reading.stats.ranges) {
            reading.stats.ranges = ranges(rest);
            if (!reading.stats.ranges) return false;
            continue;
        }
        return false;
    }
}

bool readPart(std::string_view part, Reading& reading) {
    for (const DifficultyText& difficulty : kDifficulties) {
        if (part == difficulty.written) {
            reading.stats.difficulty = difficulty.difficulty;
            return true;
        }
    }
    if (part == "per grenade") return true;  // its damage is the grenade's
    if (part.starts_with("BR:")) {
        const auto edges = blastBands(part);
        if (!edges) return false;
        reading.bandEdges = *edges;
        return true;
    }
    if (take(part, "FR:")) {
        skipBlanks(part);
        if (part == "\u00BD") {
            reading.stats.fireRate = 0.5;
            return true;
        }
        const std::optional<int> rate = number(part);
        if (!rate || !part.empty()) return false;
        reading.stats.fireRate = *rate;
        return true;
    }
    if (take(part, "STR+")) {
        const std::optional<int> pips = dice(part, true);
        if (!pips || reading.sawDamage) return false;
        reading.stats.strength = true;
        reading.sawDamage = true;
        reading.damages.push_back(*pips);
        return readAfterValue(part, reading);
    }
    if (!part.empty() && isDigit(part.front())) {
        std::string_view rest = part;
        if (const std::optional<int> first = dice(rest, false)) {
            if (reading.sawDamage) return false;
            reading.sawDamage = true;
            reading.damages.push_back(*first);
            while (take(rest, "/")) {
                const std::optional<int> next = dice(rest, false);
                if (!next) return false;
                reading.damages.push_back(*next);
            }
            return readAfterValue(rest, reading);
        }
        if (reading.stats.ranges) return false;
        reading.stats.ranges = ranges(rest);
        if (!reading.stats.ranges) return false;
        return readAfterValue(rest, reading);
    }
    // Words: a note the description keeps ("moderate strength to reload").
    return !part.empty() && ((part.front() >= 'a' && part.front() <= 'z') || (part.front() >= 'A' && part.front() <= 'Z'));
}

// An item's name and the text of its stats: "blaster pistol" and
// "4D, 3-10/30/120". A text without a "(" has no stats.
struct NameAndStats {
    std::string_view name;
    std::string_view stats;
};

constexpr std::optional<NameAndStats> nameAndStats(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view stats = text.substr(open + 1);
    // The closing bracket of the stats, where the brackets pair up; the game's
    // stun rifle leaves one open, and then all of the rest is its stats.
    int depth = 0;
    for (const char c : text) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth == 0) {
        if (stats.empty() || stats.back() != ')') return std::nullopt;
        stats.remove_suffix(1);
    }
    return NameAndStats{trimmed(text.substr(0, open)), stats};
}

// "5 frag grenades" is 5 of "frag grenades".
constexpr std::string_view withoutCount(std::string_view name, int* count = nullptr) {
    std::string_view rest = name;
    const std::optional<int> n = number(rest);
    if (!n || !take(rest, " ")) return name;
    if (count) *count = *n;
    return rest;
}

// An item's text as the sheet's reader gives it: no separator after it.
constexpr std::string_view withoutSeparator(std::string_view piece) {
    piece = trimmed(piece);
    if (piece.ends_with(',')) piece = trimmed(piece.substr(0, piece.size() - 1));
    return piece;
}

// The name (count left out) of each weapon's piece in the game's table, by
// row of kWeapons, found while compiling.
consteval std::array<std::string_view, kWeapons.size()> weaponNames() {
    std::array<std::string_view, kWeapons.size()> names{};
    for (std::size_t row = 0; row < kWeapons.size(); ++row) {
        std::string_view rule;
        std::size_t ordinal = 0;
        for (const EquipmentPieceText& piece : EquipmentPieceTexts) {
            ordinal = piece.rule == rule ? ordinal + 1 : 0;
            rule = piece.rule;
            if (piece.rule != kWeapons[row].rule || ordinal != kWeapons[row].piece) continue;
            const std::optional<NameAndStats> parts = nameAndStats(withoutSeparator(piece.text));
            if (!parts) throw "a weapon's piece has no stats";
            names[row] = withoutCount(parts->name);
        }
        if (names[row].empty()) throw "no piece of the equipment table is this weapon";
    }
    return names;
}
constexpr std::array<std::string_view, kWeapons.size()> kWeaponNames = weaponNames();

// The facts of the game's weapon with this name (count left out), if any.
const WeaponFacts* weaponNamed(std::string_view name) {
    for (std::size_t row = 0; row < kWeapons.size(); ++row) {
        if (sameIgnoringCase(kWeaponNames[row], name)) return &kWeapons[row];
    }
    return nullptr;
}

std::optional<WeaponStats> weapon(std::string_view text) {
    const std::optional<NameAndStats> parts = nameAndStats(text);
    if (!parts) return std::nullopt;
    int quantity = 1;
    const WeaponFacts* facts = weaponNamed(withoutCount(parts->name, &quantity));
    if (!facts) return std::nullopt;
    const std::optional<KnownSkill> skill = knownSkill(facts->skill);
    const std::optional<KnownSkill> parry = facts->parrySkill.empty() ? std::nullopt : knownSkill(facts->parrySkill);
    if (!skill || (!facts->parrySkill.empty() && !parry)) return std::nullopt;

    Reading reading;
    for (const std::string_view part : statParts(parts->stats)) {
        if (!readPart(part, reading)) return std::nullopt;
    }
    if (!reading.sawDamage && !reading.stats.ranges) return std::nullopt;
    WeaponStats& stats = reading.stats;
    stats.kind = facts->kind;
    stats.skill = skill->name;
    stats.parrySkill = parry ? parry->name : std::string_view();
    stats.damageType = facts->type;
    stats.quantity = quantity;
    if (!reading.damages.empty()) stats.damage = reading.damages.front();
    // "5D/4D/3D/2D ... BR: 0-2/4/6/10": each band its damage; "6D (BR: 0-1)"
    // and bands past the last dice keep the damage before them. Without a
    // blast radius the later dice are the damage at longer ranges; the short
    // range's is the weapon's.
    for (std::size_t i = 0; i < reading.bandEdges.size(); ++i) {
        const int damage = reading.damages.empty() ? 0 : reading.damages[std::min(i, reading.damages.size() - 1)];
        stats.blastRadius.push_back({reading.bandEdges[i], damage});
    }
    return stats;
}

// "+1D phy.", "+2 ene", "+2 phy. and ene.": what the part adds.
bool readArmourPart(std::string_view part, ArmourStats& armour, bool& sawBonus) {
    std::string_view rest = part;
    if (!take(rest, "+")) return part.empty() || !isDigit(part.front());  // "-1D Dex": a note
    const std::optional<int> pips = dice(rest, true);
    if (!pips) return false;
    skipBlanks(rest);
    bool physical = false;
    bool energy = false;
    if (take(rest, "phy")) {
        physical = true;
        take(rest, ".");
        if (take(rest, " and ene")) energy = true;
    } else if (take(rest, "ene")) {
        energy = true;
    } else {
        return true;  // "+1D edged weapons": a note
    }
    take(rest, ".");
    if (!rest.empty()) return false;
    if (physical) armour.physical += *pips;
    if (energy) armour.energy += *pips;
    sawBonus = true;
    return true;
}

std::optional<ArmourStats> armour(std::string_view text) {
    const std::optional<NameAndStats> parts = nameAndStats(text);
    if (!parts) return std::nullopt;
    ArmourStats armour;
    bool sawBonus = false;
    for (const std::string_view part : statParts(parts->stats)) {
        if (!readArmourPart(part, armour, sawBonus)) return std::nullopt;
    }
    if (!sawBonus) return std::nullopt;
    return armour;
}

// What a modifier does to the weapon after it; false when its text says
// nothing this reading knows.
bool applyModifier(std::string_view modifier, WeaponStats& stats) {
    const std::optional<NameAndStats> parts = nameAndStats(trimmed(modifier));
    if (!parts) return false;
    std::string_view rest = parts->stats;
    if (take(rest, "+")) {
        if (const std::optional<int> pips = dice(rest, false); pips && rest == " damage") {
            stats.damage += *pips;
            for (BlastBand& band : stats.blastRadius) band.damage += *pips;
            return true;
        }
        const std::optional<int> percent = number(rest);
        if (!percent || rest != "% range" || !stats.ranges) return false;
        const auto scaled = [&](int metres) {
            return static_cast<int>(std::lround(metres * (100.0 + *percent) / 100.0));
        };
        WeaponRanges& r = *stats.ranges;
        r = {scaled(r.closest), scaled(r.shortRange), scaled(r.mediumRange), scaled(r.longRange)};
        return true;
    }
    const std::optional<int> pips = dice(rest, false);
    if (!pips || rest != " stun") return false;
    stats.addedStun += *pips;
    return true;
}

}  // namespace

ItemKind itemKind(const ItemStats& stats) {
    if (std::holds_alternative<WeaponStats>(stats)) return ItemKind::Weapon;
    if (std::holds_alternative<ArmourStats>(stats)) return ItemKind::Armour;
    return ItemKind::Gear;
}

std::vector<StatedItem> statedEquipment(const Character& character) {
    std::vector<StatedItem> items;
    for (EquipmentItem& item : equipmentItems(character)) {
        ItemStats stats = itemStats(item.text);
        items.push_back({std::move(item), std::move(stats)});
    }
    return items;
}

// The stats hold views of the game's tables only, never of the text read,
// so the stats of one text serve every copy of it.
const ItemStats& ItemStatsMemo::of(std::string_view itemText) {
    if (const auto known = known_.find(itemText); known != known_.end()) return known->second;
    return known_.emplace(std::string(itemText), itemStats(itemText)).first->second;
}

std::span<const StatedItem> ItemStatsMemo::statedEquipment(const Character& character) {
    const std::size_t count = equipmentItems(character, items_);
    if (stated_.size() < count) stated_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        stated_[i].item.text.assign(items_[i].text);
        stated_[i].item.sheetText.assign(items_[i].sheetText);
        stated_[i].stats = of(items_[i].text);
    }
    return {stated_.data(), count};
}

ItemStats itemStats(std::string_view itemText) {
    std::string_view text = trimmed(itemText);
    // The game's modifiers in front of the item, as its table writes them.
    std::vector<std::string_view> modifiers;
    for (bool found = true; found;) {
        found = false;
        for (const EquipmentPieceText& piece : EquipmentPieceTexts) {
            if (!isModifier(piece.text) || !text.starts_with(piece.text)) continue;
            modifiers.push_back(trimmed(piece.text));
            text.remove_prefix(piece.text.size());
            found = true;
            break;
        }
    }
    if (std::optional<WeaponStats> stats = weapon(text)) {
        for (const std::string_view modifier : modifiers) {
            if (!applyModifier(modifier, *stats)) return std::monostate{};
        }
        stats->modifiers = std::move(modifiers);
        return *std::move(stats);
    }
    if (!modifiers.empty()) return std::monostate{};
    if (std::optional<ArmourStats> stats = armour(text)) return *stats;
    return std::monostate{};
}

}  // namespace npcgen
