#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "rules/equipment_texts.h"

namespace npcgen::test {

// Calls `each(piece, ordinal)` for every piece of the game's equipment table
// that is an item (modifiers are read with the item after them), with its
// place among its rule's pieces (from 0), inside a trace that names it.
template <class Each>
void forEachItemPiece(Each each) {
    std::string_view rule;
    int ordinal = 0;
    for (const EquipmentPieceText& piece : EquipmentPieceTexts) {
        ordinal = piece.rule == rule ? ordinal + 1 : 0;
        rule = piece.rule;
        if (isModifier(piece.text)) continue;
        SCOPED_TRACE(std::string(piece.rule) + " " + std::to_string(ordinal) + ": " + std::string(piece.text));
        each(piece, ordinal);
    }
}

}  // namespace npcgen::test
