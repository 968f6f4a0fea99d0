/*
 * Checks how a pip count is written as dice: every 3 pips make one D, and a leftover 1 or 2
 * follows as +1 or +2.
 */
#include <gtest/gtest.h>

#include "game/dice_code.h"
#include "writing/sheet_writer.h"

namespace npcgen {
namespace {

TEST(DiceCode, WritesDiceAndLeftoverPips) {
    const struct {
        int pips;
        const char* text;
    } cases[] = {
        {0, "0D"},   {2, "0D+2"}, {3, "1D"},   {4, "1D+1"},  {5, "1D+2"},  {6, "2D"},
        {7, "2D+1"}, {8, "2D+2"}, {9, "3D"},   {13, "4D+1"}, {19, "6D+1"}, {30, "10D"},
        {31, "10D+1"}, {33, "11D"}, {100, "33D+1"},
    };
    for (const auto& c : cases) EXPECT_EQ(DiceCode(c.pips), c.text) << c.pips << " pips";
}

// 14 pips give 4D+2 and 12 give 4D, appended after "Blaster" with nothing between them.
TEST(DiceCode, AppendsToTheSheetWithoutSeparators) {
    std::string text = "Blaster";
    SheetWriter out(text);
    appendDiceCode(out, 14);
    appendDiceCode(out, 12);
    EXPECT_EQ(text, "Blaster4D+24D");
}

}  // namespace
}  // namespace npcgen
