#pragma once

#include <string_view>

namespace npcgen {

// The largest number, either way, that a sheet read back may hold: a rating
// in pips, money, points, a move. Far beyond anything a run writes, and
// small enough that the sums a reader makes stay in an int. A sheet that
// holds more is refused, never changed.
inline constexpr int kLargestSheetNumber = 1'000'000;

// What reading a number gives: its value, or why there is none.
struct SheetNumber {
    enum class Result { Read, NotANumber, OutOfRange };
    Result result = Result::NotANumber;
    int value = 0;  // when read

    bool read() const { return result == Result::Read; }
};

// Decimal digits alone, as many as there are: their value, or OutOfRange
// above kLargestSheetNumber. Anything else (nothing, a sign, a blank) is not
// a number.
SheetNumber sheetDigits(std::string_view digits);

// A whole number as people write one: an optional '+' or '-', then digits.
SheetNumber sheetNumber(std::string_view text);

}  // namespace npcgen
