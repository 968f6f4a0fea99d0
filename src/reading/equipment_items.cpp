#include "reading/equipment_items.h"

#include <vector>

#include "rules/equipment_texts.h"
#include "reading/game_vocabulary.h"

namespace npcgen {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// For each "(" of the text, where its ")" stands (kNone when it has none),
// found in one pass so that cutting stays linear however the brackets nest.
std::vector<std::size_t> matchingBrackets(std::string_view text) {
    std::vector<std::size_t> partner(text.size(), kNone);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            open.push_back(i);
        } else if (text[i] == ')' && !open.empty()) {
            partner[open.back()] = i;
            open.pop_back();
        }
    }
    return partner;
}

// Where a piece of text that is none of the game's ends: after the first
// ", " that no pair of brackets encloses. A "(" that is never closed does
// not hold the rest of the line together.
std::size_t unknownPieceEnd(std::string_view text, std::size_t from, const std::vector<std::size_t>& partner) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '(' && partner[i] != kNone) {
            i = partner[i];
        } else if (text[i] == ',' && i + 1 < text.size() && text[i + 1] == ' ') {
            return i + 2;
        }
    }
    return text.size();
}

// An item's text: its pieces without the leading blank and the separator
// the sheet writes with them.
std::string_view itemText(std::string_view sheetText) {
    std::size_t begin = 0;
    std::size_t end = sheetText.size();
    while (begin < end && sheetText[begin] == ' ') ++begin;
    while (end > begin && (sheetText[end - 1] == ' ' || sheetText[end - 1] == ',')) --end;
    return sheetText.substr(begin, end - begin);
}

}  // namespace

std::vector<EquipmentPiece> equipmentPieces(std::string_view text) {
    std::vector<EquipmentPiece> pieces;
    pieces.reserve(16);  // a run's sheets hold fewer
    equipmentPieces(text, pieces);
    return pieces;
}

void equipmentPieces(std::string_view text, std::vector<EquipmentPiece>& pieces) {
    pieces.clear();
    std::vector<std::size_t> partner;  // found on the first text that is none of the game's
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (const std::optional<KnownPiece> known = knownPieceAt(rest)) {
            pieces.push_back({SheetText::game(known->text), known->rule});
            at += std::min(known->text.size(), rest.size());
            continue;
        }
        if (partner.empty()) partner = matchingBrackets(text);
        const std::size_t end = unknownPieceEnd(text, at, partner);
        pieces.push_back({SheetText(std::string(text.substr(at, end - at))), {}});
        at = end;
    }
}

std::vector<EquipmentItem> equipmentItems(const Character& character) {
    std::vector<EquipmentItem> items;
    items.resize(equipmentItems(character, items));
    return items;
}

std::size_t equipmentItems(const Character& character, std::vector<EquipmentItem>& items) {
    std::size_t count = 0;
    const auto next = [&]() -> std::string& {
        if (count == items.size()) items.emplace_back();
        std::string& sheetText = items[count++].sheetText;
        sheetText.clear();
        return sheetText;
    };
    std::string* sheetText = nullptr;
    for (const EquipmentPiece& piece : character.equipment) {
        if (sheetText == nullptr) sheetText = &next();
        sheetText->append(piece.text.view());
        // A modifier reads as the start of the item that follows it.
        if (isModifier(piece.text.view())) continue;
        sheetText = nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) items[i].text.assign(itemText(items[i].sheetText));
    return count;
}

}  // namespace npcgen
