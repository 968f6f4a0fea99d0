#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/sheet_number.h"

namespace npcgen {

// The dice code of a rating in pips, three pips to a die: "2D", "4D+1",
// "0D+2", "10D+1". Ratings are never negative.
std::string DiceCode(int pips);

// The most bytes a dice code takes.
inline constexpr std::size_t kLongestDiceCode = 16;

// Writes DiceCode(pips) at `at`, which has room for kLongestDiceCode bytes,
// and returns where it ends.
char* writeDiceCode(char* at, int pips);

// The pips of a dice code as people write it: "3D", "4D+1", and by hand
// "2d", "3D+4", "2D-1". Anything else is not a number; a dice code below 0
// or above kLargestSheetNumber pips is out of range.
SheetNumber diceCodePips(std::string_view code);
// The same, nothing for a text diceCodePips does not read.
std::optional<int> pipsOfDiceCode(std::string_view code);

}  // namespace npcgen
