#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace npcgen {

// Where the next byte from `from` on stands that is a control character
// (below 0x20) or one of `Marks`, or the text's size. The texts of sheets
// are long runs of plain letters between their line breaks: sixteen bytes
// are looked at a time where the processor can (eight elsewhere) while
// none of them is one.
template <char... Marks>
std::size_t nextControlOr(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // A byte is a control character where the smaller of it and 0x1F is itself.
        __m128i found = _mm_cmpeq_epi8(_mm_min_epu8(sixteen, lastControl), sixteen);
        ((found = _mm_or_si128(found, _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(Marks)))), ...);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    // Whether a byte of `eight` is below `bound` (at most 0x80).
    const auto anyBelow = [](std::uint64_t eight, std::uint64_t bound) {
        return ((eight - kOnes * bound) & ~eight & kHighs) != 0;
    };
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, data + i, 8);
        if (anyBelow(eight, 0x20) || (anyBelow(eight ^ (kOnes * static_cast<unsigned char>(Marks)), 1) || ...)) break;
    }
#endif
    for (; i < text.size(); ++i) {
        const char c = data[i];
        if (static_cast<unsigned char>(c) < 0x20 || ((c == Marks) || ...)) break;
    }
    return i;
}

}  // namespace npcgen
