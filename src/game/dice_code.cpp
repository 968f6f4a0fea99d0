#include "game/dice_code.h"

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

namespace {

constexpr long long kMostPips = 1'000'000;

// Decimal digits only, and not too many to add up.
std::optional<long long> digitsValue(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    long long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<int> pipsOfDiceCode(std::string_view code) {
    std::size_t d = 0;
    while (d < code.size() && code[d] >= '0' && code[d] <= '9') ++d;
    if (d == code.size() || (code[d] != 'D' && code[d] != 'd')) return std::nullopt;
    const std::optional<long long> dice = digitsValue(code.substr(0, d));
    if (!dice) return std::nullopt;
    long long pips = 3 * *dice;
    const std::string_view rest = code.substr(d + 1);
    if (!rest.empty()) {
        if (rest.front() != '+' && rest.front() != '-') return std::nullopt;
        const std::optional<long long> extra = digitsValue(rest.substr(1));
        if (!extra) return std::nullopt;
        pips += rest.front() == '+' ? *extra : -*extra;
    }
    if (pips < 0 || pips > kMostPips) return std::nullopt;
    return static_cast<int>(pips);
}

std::string DiceCode(int pips) {
    char code[kLongestDiceCode];
    return std::string(code, static_cast<std::size_t>(writeDiceCode(code, pips) - code));
}

}  // namespace npcgen
