#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace npcgen {

// Where the next byte from `from` on stands that is a control character
// (below 0x20) or one of `Marks`, or the text's size. The texts of sheets
// are long runs of plain letters between their line breaks: eight bytes
// are looked at a time while none of them is one.
template <char... Marks>
std::size_t nextControlOr(std::string_view text, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    // Whether a byte of `eight` is below `bound` (at most 0x80).
    const auto anyBelow = [](std::uint64_t eight, std::uint64_t bound) {
        return ((eight - kOnes * bound) & ~eight & kHighs) != 0;
    };
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + i, 8);
        if (anyBelow(eight, 0x20) || (anyBelow(eight ^ (kOnes * static_cast<unsigned char>(Marks)), 1) || ...)) break;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x20 || ((c == Marks) || ...)) break;
    }
    return i;
}

}  // namespace npcgen
