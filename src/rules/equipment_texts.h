#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "character/character.h"

namespace npcgen {

// The text each equipment rule appends, tagged with the rule's id, in the
// order the rules are tested. Most texts end with ", "; the modifiers
// ("modified (+1D damage) ") end with a blank and read as the start of the
// next item; a few end with no separator at all, and two begin with a blank.
struct EquipmentText {
    std::string_view rule;
    std::string_view text;
};

inline constexpr std::array<EquipmentText, 111> EquipmentTexts{{
    // rule   text
    // Heavy weapons.
    {"H1",  "3 cubes of detonite (1D speeder scale), 2 smoke grenades (3-7/20/40, smoke radius 0-3), "},
    {"H2",  "2 anti-vehicle mines (5D/4D/3D/2D (speeder scale), BR: 0-2/4/6/10), 10 cubes of detonite (1D speeder scale), "},
    {"H3",  "dart shooter (5D (stun), 2-4/8/10, FR:4), "},
    {"H4",  "grenade launcher (per grenade, 1-250/350/500), 5 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10), "},
    {"H5",  "rocket launcher (6D (BR: 0-1), 3-30/100/300, FR: 1), "},
    {"H6",  "magna caster (6D/5D/4D, 5-50/75/100, FR:2), "},
    {"H7",  "flame rifle (5D+1 (4D for next 10 rounds unless extinguished) 3-5/7/10, FR:\u00BD), "},
    {"H8",  "2 gas grenades (4D/2D/1D (stun), 0-8/16/25, BR: 0-2/20/40), "},
    {"H9",  "2 stun grenades (6D/5D/3D/2D (stun), 0-8/16/25, BR: 0-2/4/6/8), "},
    {"H10", "5 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10), "},
    {"H11", "2 thermal detonaters (10D/8D/5D/2D, 3-4/7/12, BR: 0-2/8/12/20), "},

    // Personal weapons (P0 and A0 write nothing and have no row).
    {"P1",  "lightsaber (difficult, 5D), "},
    {"P2",  "stun rifle (6D (stun), 3/5/10 (all persons within 45 degrees are targeted), "},
    {"P3",  "bowcaster (4D, 3-10/30/50, moderate strength to reload), "},
    {"P4",  "modified (+1D damage) "},
    {"P5",  "vibroblade (mod, STR+3D), "},
    {"P6",  "vibroaxe (mod, STR+3D+1), "},
    {"P7",  "modified (+20% range) "},
    {"P8",  "sporting blaster (3-10/30/60), "},
    {"P9",  "blaster rifle (5D, 3-30/100/300), "},
    {"P10", "blaster pistol (4D, 3-10/30/120), "},
    {"P11", "light repeating blaster rifle (6D, 3-50/120/300), "},
    {"P12", "sporting blaster rifle (4D+1, 3-40/120/350), "},
    {"P13", "blaster rifle (5D, 3-30/100/300), "},

    // Carbine and pistol.
    {"P14", "blaster carbine (5D,3-25/50/250), "},
    {"P15", "blaster pistol (4D, 3-10/30/120), "},

    // Gear by package and by general roll.
    {"G1",  "electronic lockpick (+1D security), "},
    {"G2",  "lock breaking kit (+2D to security when opening electronic locks), "},
    {"G3",  "camouflage ponco (+1D sneak, +2D if range > 35 meters), "},
    {"G4",  "synthrope, "},
    {"G5",  "weapon repair kit, "},
    {"G6",  "droid repair kit, "},
    {"G7",  "restraining bolts and caller, "},
    {"G8",  "starship repair kit, "},
    {"G9",  "repulsorlift repair kit, "},
    {"G10", "beast of burden, spear (very easy, STR+1D, 3-7/20/40), "},
    {"G11", "riding animal, bow (STR+1D, 3-25/50/200), "},
    {"G12", "bow (STR+1D, 3-25/50/200), "},
    {"G13", "spiked club (very easy, STR+1D+1), "},
    {"G14", "shield (+1D to melee parry, 1/4 cover), "},
    {"G15", "shield (+1D to melee parry, 1/4 cover), "},
    {"G16", "torch, "},
    {"G17", "animal hides, "},
    {"G18", "animal hide armor (+2 phy.)"},
    {"G19", " medic-scanner (+1D to first aid), "},
    {"G20", "2-1B medical droid, "},
    {"G21", " hand-held diagnostic scanner, "},
    {"G22", "medicine dispencer, medicines, "},
    {"G23", "laser scalpel, "},
    {"G24", "sabacc deck, "},
    {"G25", "chance cube, "},
    {"G26", "datapad (with rules for more than 2,000 games of chance), "},
    {"G27", "medpack, "},
    {"G28", "medic-scanner (+1D to first aid), "},
    {"G29", "landspeeder, "},
    {"G30", "speederbike, "},
    {"G31", "airspeeder, "},
    {"G32", "swoop, "},
    {"G33", "military comlink, "},

    // Everyday items of the item roll.
    {"I1",  "comlink, "},
    {"I2",  "wrist comlink, "},
    {"I3",  "headset comlink, "},
    {"I4",  "breathmask, "},
    {"I5",  "macrobinoculars, "},
    {"I6",  "poison covered (4D stun) "},
    {"I7",  "knife (very easy, STR+1D), "},
    {"I8",  "vibrodagger (easy, STR+2D), "},
    {"I9",  "hold-out blaster (3D, 3-4/8/12), "},
    {"I10", "heavy blaster pistol (5D, 3-7/25/50), "},
    {"I11", "imperial ID, "},
    {"I12", "datapad, "},
    {"I13", "glowrod, "},
    {"I14", "tent, "},
    {"I15", "rations for 1 week, "},
    {"I16", "climbsuit (+2D to climbing), "},
    {"I17", "protocol droid, "},
    {"I18", "R2 astromech droid, "},
    {"I19", "K4 security droid, "},
    {"I20", "spice worth of 1,000 credits, "},
    {"I21", "bedroll, "},
    {"I22", "comlink bug, "},
    {"I23", "food analyzer, "},
    {"I24", "water purifier, "},
    {"I25", "holo communicator, "},
    {"I26", "extra powerpack, "},
    {"I27", "flares, "},
    {"I28", "binders (strength 6D), "},
    {"I29", "pocket computer (with 3 pre-programmed hyperspace jumps), "},
    {"I30", "shipjacking kit (+3D to security when shipjacking), "},
    {"I31", "slave collar and director unit (can apply 4D (stun) damage to the slave collar wearer)"},
    {"I32", "brass knuckles (very easy, STR+1), "},
    {"I33", "spiked glove (very easy, STR+2), "},
    {"I34", "loaded chancecube, "},
    {"I35", "holo cube, "},
    {"I36", "jewlery worth 100 credits, "},
    {"I37", "flare gun, "},
    {"I38", "survival kit,"},
    {"I39", "stun baton (easy, STR+2D+2 (stun)), "},
    {"I40", "jet pack, "},
    {"I41", "rocket pack, "},
    {"I42", "stun gauntlets (easy, STR+2D (stun)), "},
    {"I43", "false ID, "},
    {"I44", "bounty hunter license, "},

    // Armour.
    {"A1",  "bantha hide armor (+1D edged weapons, +1 phy.), "},
    {"A2",  "blast vest (+1D phy., +1 ene.), "},
    {"A3",  "blast vest and helmet (+1D phy., +1 ene.), "},
    {"A4",  "rigid blast vest (+1D+1 phy., +2 ene, -1 to dex and related skills), "},
    {"A5",  "scout armor (+2 phy. and ene.), "},
    {"A6",  "combat jumpsuit (+1D phy., +2 ene.), "},
    {"A7",  "bounty hunter armor (+2D phy., +1D ene., -1D Dex), "},
    {"A8",  "armored spacesuit (+1D phy. and ene., -1D dex and related skills in gravity, includes jet pack), "},
}};

// A rule's id, resolved while compiling: a misspelt id fails the build.
class EquipmentRuleId {
public:
    template <std::size_t N>
    consteval EquipmentRuleId(const char (&rule)[N]) : index_(indexOf(std::string_view(rule, N - 1))) {}

    // The rule's row in EquipmentTexts.
    constexpr std::size_t index() const { return index_; }

private:
    static consteval std::size_t indexOf(std::string_view rule) {
        for (std::size_t i = 0; i < EquipmentTexts.size(); ++i) {
            if (EquipmentTexts[i].rule == rule) return i;
        }
        throw "no equipment rule has this id";
    }

    std::size_t index_;
};

// One item (or modifier) of a rule's text, with the separator that follows
// it. "3 cubes of detonite (1D speeder scale), 2 smoke grenades (...), " is
// two pieces; a comma inside parentheses never ends a piece.
struct EquipmentPieceText {
    std::string_view rule;
    std::string_view text;
};

namespace equipment_detail {

// Where the piece that starts at `from` ends: after the first ", " outside
// parentheses, or at the end of the text.
constexpr std::size_t pieceEnd(std::string_view text, std::size_t from) {
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            if (depth > 0) --depth;
        } else if (text[i] == ',' && depth == 0 && i + 1 < text.size() && text[i + 1] == ' ') {
            return i + 2;
        }
    }
    return text.size();
}

constexpr std::size_t pieceCount() {
    std::size_t count = 0;
    for (const EquipmentText& row : EquipmentTexts) {
        for (std::size_t at = 0; at < row.text.size(); at = pieceEnd(row.text, at)) ++count;
    }
    return count;
}

// Every rule's pieces, rule after rule, and where each rule's pieces begin.
struct PieceTable {
    std::array<EquipmentPieceText, pieceCount()> pieces{};
    std::array<std::size_t, EquipmentTexts.size() + 1> firstOfRule{};
};

consteval PieceTable cutIntoPieces() {
    PieceTable table;
    std::size_t next = 0;
    for (std::size_t r = 0; r < EquipmentTexts.size(); ++r) {
        table.firstOfRule[r] = next;
        const std::string_view text = EquipmentTexts[r].text;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = pieceEnd(text, at);
            table.pieces[next++] = {EquipmentTexts[r].rule, text.substr(at, end - at)};
            at = end;
        }
    }
    table.firstOfRule[EquipmentTexts.size()] = next;
    return table;
}

inline constexpr PieceTable kPieceTable = cutIntoPieces();

}  // namespace equipment_detail

// Every piece of every rule's text, in table order.
inline constexpr std::span<const EquipmentPieceText> EquipmentPieceTexts{equipment_detail::kPieceTable.pieces};

// The pieces of one rule's text.
constexpr std::span<const EquipmentPieceText> piecesOf(EquipmentRuleId rule) {
    const auto& table = equipment_detail::kPieceTable;
    const std::size_t first = table.firstOfRule[rule.index()];
    return EquipmentPieceTexts.subspan(first, table.firstOfRule[rule.index() + 1] - first);
}

// Adds the pieces of one rule's text to the character's equipment.
inline void addRuleText(Character& character, EquipmentRuleId rule) {
    for (const EquipmentPieceText& piece : piecesOf(rule)) {
        character.equipment.push_back({SheetText::game(piece.text), piece.rule});
    }
}

// A modifier ends with a blank and no comma: it reads as the start of the
// item that follows it.
constexpr bool isModifier(std::string_view pieceText) {
    return pieceText.size() >= 2 && pieceText.back() == ' ' && pieceText[pieceText.size() - 2] != ',';
}

}  // namespace npcgen
