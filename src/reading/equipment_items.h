#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "character/character.h"

namespace npcgen {

// One item of the equipment line as a reader sees it: a modifier joined to
// the item it modifies ("modified (+1D damage) vibroaxe (mod, STR+3D+1)"),
// without the separator that follows it or a leading blank.
struct EquipmentItem {
    std::string text;
    // The item exactly as the sheet writes it, separator included.
    std::string sheetText;

    // Whether the sheet writes the item as its text followed by ", ".
    bool spelledPlainly() const { return sheetText == text + ", "; }

    friend bool operator==(const EquipmentItem&, const EquipmentItem&) = default;
};

// The character's equipment as items, in sheet order.
std::vector<EquipmentItem> equipmentItems(const Character& character);
// The same into `items`, whose elements and their strings' room are kept
// from one character to the next: the first of them, as many as it gives,
// are the character's.
std::size_t equipmentItems(const Character& character, std::vector<EquipmentItem>& items);

// Cuts an equipment line's text (between "EQUIPMENT:" and the money) into
// pieces: the game's own texts are recognised whole whatever their
// punctuation; other text is cut after each ", " outside parentheses.
std::vector<EquipmentPiece> equipmentPieces(std::string_view text);
// The same into `pieces` (emptied first), whose room is kept from one text
// to the next.
void equipmentPieces(std::string_view text, std::vector<EquipmentPiece>& pieces);

}  // namespace npcgen
