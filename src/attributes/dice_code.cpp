#include "attributes/dice_code.h"

#include <charconv>

namespace npcgen {

void appendDiceCode(SheetWriter& out, int pips) {
    // Built in a small buffer and appended once: dice codes are the most
    // frequent pieces of a sheet.
    char code[16];
    char* end = code;
    const int dice = pips / 3;
    const int rest = pips % 3;
    if (dice >= 0 && dice < 10) {
        *end++ = static_cast<char>('0' + dice);
    } else {
        end = std::to_chars(end, code + 12, dice).ptr;
    }
    *end++ = 'D';
    if (rest > 0) {
        *end++ = '+';
        *end++ = static_cast<char>('0' + rest);
    }
    out.append(std::string_view(code, static_cast<std::size_t>(end - code)));
}

std::string DiceCode(int pips) {
    std::string text;
    SheetWriter out(text);
    appendDiceCode(out, pips);
    return text;
}

}  // namespace npcgen
