#include "game/byte_size.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace npcgen {
namespace {

// Digits in groups of three: "1,020".
std::string grouped(std::uintmax_t number) {
    std::string digits = std::to_string(number);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

constexpr std::array<std::string_view, 4> kUnits{"KB", "MB", "GB", "TB"};

// `bytes` in the unit `unit` (0: KB), rounded to the nearest, with one
// decimal below ten when `decimal`.
std::string inUnit(std::uintmax_t bytes, std::size_t unit, bool decimal) {
    const double value = static_cast<double>(bytes) / std::pow(1024.0, static_cast<double>(unit + 1));
    if (decimal && value < 9.95) {
        const auto tenths = static_cast<std::uintmax_t>(std::llround(value * 10));
        std::string text = std::to_string(tenths / 10);
        if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
        return text + " " + std::string(kUnits[unit]);
    }
    return grouped(static_cast<std::uintmax_t>(std::llround(value))) + " " + std::string(kUnits[unit]);
}

// The unit a size is best read in: the largest of which it holds at least
// 1,000 of the unit below (so 1,020 KB reads as MB).
std::size_t unitOf(std::uintmax_t bytes) {
    std::size_t unit = 0;
    double below = static_cast<double>(bytes) / 1024.0;  // in KB
    while (unit + 1 < kUnits.size() && below >= 999.5) {
        below /= 1024.0;
        ++unit;
    }
    return unit;
}

}  // namespace

std::string byteSizeText(std::uintmax_t bytes) {
    if (bytes < 1000) return grouped(bytes) + (bytes == 1 ? " byte" : " bytes");
    const std::size_t unit = unitOf(bytes);
    return inUnit(bytes, unit, unit > 0);
}

ByteSizePair byteSizeTexts(std::uintmax_t first, std::uintmax_t second) {
    ByteSizePair pair{byteSizeText(first), byteSizeText(second)};
    if (first == second || pair.first != pair.second) return pair;
    if (first < 1000 || second < 1000) return {grouped(first) + " bytes", grouped(second) + " bytes"};
    for (std::size_t unit = unitOf(std::min(first, second)) + 1; unit-- > 0;) {
        ByteSizePair finer{inUnit(first, unit, false), inUnit(second, unit, false)};
        if (finer.first != finer.second) return finer;
    }
    return {grouped(first) + " bytes", grouped(second) + " bytes"};
}

}  // namespace npcgen
