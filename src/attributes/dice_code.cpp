#include "attributes/dice_code.h"

namespace npcgen {

void appendDiceCode(SheetWriter& out, int pips) {
    out.appendNumber(pips / 3);
    switch (pips % 3) {
        case 1: out.append("D+1"); break;
        case 2: out.append("D+2"); break;
        default: out.append("D"); break;
    }
}

std::string DiceCode(int pips) {
    std::string text;
    SheetWriter out(text);
    appendDiceCode(out, pips);
    return text;
}

}  // namespace npcgen
