/*
 * Converts between a rating in pips and its dice code, three pips to a die. writeDiceCode fills a
 * caller's buffer and DiceCode wraps it in a string. diceCodePips reads a code back through
 * sheetDigits, telling apart text that is not a number and values out of range; pipsOfDiceCode
 * turns both failures into nullopt.
 */
#include "game/dice_code.h"

#include <charconv>

namespace npcgen {

char* writeDiceCode(char* at, int pips) {
    // 13 pips give 4 dice and 1 left over, "4D+1"; 2 pips give "0D+2".
    const int dice = pips / 3;
    const int rest = pips % 3;
    if (dice >= 0 && dice < 10) {
        *at++ = static_cast<char>('0' + dice);
    } else {
        // Ten dice or more go through to_chars; the last three bytes are kept for "D+" and a
        // digit.
        at = std::to_chars(at, at + kLongestDiceCode - 3, dice).ptr;
    }
    *at++ = 'D';
    // No "+0" is written: 6 pips give "2D".
    if (rest > 0) {
        *at++ = '+';
        *at++ = static_cast<char>('0' + rest);
    }
    return at;
}

SheetNumber diceCodePips(std::string_view code) {
    using Result = SheetNumber::Result;
    std::size_t d = 0;
    while (d < code.size() && code[d] >= '0' && code[d] <= '9') ++d;
    // The digits must be followed by 'D' or 'd'; a text with none is not a number.
    if (d == code.size() || (code[d] != 'D' && code[d] != 'd')) return {};
    const SheetNumber dice = sheetDigits(code.substr(0, d));
    // No digits before the D, as in "D+1", reach here as an empty string and are not a number.
    if (dice.result == Result::NotANumber) return {};
    const std::string_view rest = code.substr(d + 1);
    // A code with nothing after the D adds no pips.
    SheetNumber extra{Result::Read, 0};
    if (!rest.empty()) {
        // A lone "+" or "-" fails in sheetDigits below as empty digits.
        if (rest.front() != '+' && rest.front() != '-') return {};
        extra = sheetDigits(rest.substr(1));
        if (extra.result == Result::NotANumber) return {};
    }
    // Range is judged only after the whole text has been read, so malformed text stays not a
    // number however large its digits.
    if (dice.result == Result::OutOfRange || extra.result == Result::OutOfRange) return {Result::OutOfRange, 0};
    // In long long so a million dice times three cannot overflow: "2D-1" gives 5, "3D+4" gives 13,
    // "0D-1" gives -1 and is out of range.
    const long long pips = 3LL * dice.value + (rest.empty() || rest.front() == '+' ? extra.value : -extra.value);
    if (pips < 0 || pips > kLargestSheetNumber) return {Result::OutOfRange, 0};
    return {Result::Read, static_cast<int>(pips)};
}

std::optional<int> pipsOfDiceCode(std::string_view code) {
    const SheetNumber pips = diceCodePips(code);
    if (!pips.read()) return std::nullopt;
    return pips.value;
}

std::string DiceCode(int pips) {
    char code[kLongestDiceCode];
    // writeDiceCode returns its end, so the difference is the code's length.
    return std::string(code, static_cast<std::size_t>(writeDiceCode(code, pips) - code));
}

}  // namespace npcgen
