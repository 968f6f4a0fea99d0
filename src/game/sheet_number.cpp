#include "game/sheet_number.h"

namespace npcgen {

SheetNumber sheetDigits(std::string_view digits) {
    if (digits.empty()) return {};
    long long value = 0;
    bool tooLarge = false;
    for (const char c : digits) {
        if (c < '0' || c > '9') return {};
        // Past the limit the value no longer matters, only that every
        // character is still a digit: twenty digits never overflow.
        if (!tooLarge) value = value * 10 + (c - '0');
        if (value > kLargestSheetNumber) tooLarge = true;
    }
    if (tooLarge) return {SheetNumber::Result::OutOfRange, 0};
    return {SheetNumber::Result::Read, static_cast<int>(value)};
}

SheetNumber sheetNumber(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    SheetNumber number = sheetDigits(text);
    if (negative) number.value = -number.value;
    return number;
}

}  // namespace npcgen
