#include "attributes/dice_code.h"

#include <charconv>

namespace npcgen {

char* writeDiceCode(char* at, int pips) {
    const int dice = pips / 3;
    const int rest = pips % 3;
    if (dice >= 0 && dice < 10) {
        *at++ = static_cast<char>('0' + dice);
    } else {
        at = std::to_chars(at, at + kLongestDiceCode - 3, dice).ptr;
    }
    *at++ = 'D';
    if (rest > 0) {
        *at++ = '+';
        *at++ = static_cast<char>('0' + rest);
    }
    return at;
}

void appendDiceCode(SheetWriter& out, int pips) {
    // Built in a small buffer and appended once: dice codes are the most
    // frequent pieces of a sheet.
    char code[kLongestDiceCode];
    out.append(std::string_view(code, static_cast<std::size_t>(writeDiceCode(code, pips) - code)));
}

std::string DiceCode(int pips) {
    std::string text;
    SheetWriter out(text);
    appendDiceCode(out, pips);
    return text;
}

}  // namespace npcgen
