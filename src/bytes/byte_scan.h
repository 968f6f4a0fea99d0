#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace npcgen {

// The kinds of byte a scan stops at, besides the marks it is given.
enum ByteKinds : unsigned {
    kControlBytes = 1,   // below 0x20
    kNonAsciiBytes = 2,  // 0x80 and above: the start or the rest of a character beyond ASCII
};

// The two ways a scan goes through a text. Both are built everywhere, so
// the tests compare them; callers use the best one (below).
namespace byte_scan {

// Whether the scan stops at `c`.
template <unsigned Kinds, char... Marks>
constexpr bool stopsAt(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return ((Kinds & kControlBytes) && byte < 0x20) || ((Kinds & kNonAsciiBytes) && byte >= 0x80) ||
           ((c == Marks) || ...);
}

// Where the scan stops from `from` on, a byte at a time after `i`.
template <unsigned Kinds, char... Marks>
std::size_t byByte(std::string_view text, std::size_t i) {
    while (i < text.size() && !stopsAt<Kinds, Marks...>(text[i])) ++i;
    return i;
}

// Eight bytes at a time in a 64-bit word, on any processor.
template <unsigned Kinds, char... Marks>
std::size_t plain(std::string_view text, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    // Whether a byte of `eight` is below `bound` (at most 0x80); exact for
    // the word as a whole, which is all that is asked here.
    const auto anyBelow = [](std::uint64_t eight, std::uint64_t bound) {
        return ((eight - kOnes * bound) & ~eight & kHighs) != 0;
    };
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + i, 8);
        if (((Kinds & kControlBytes) && anyBelow(eight, 0x20)) || ((Kinds & kNonAsciiBytes) && (eight & kHighs)) ||
            (anyBelow(eight ^ (kOnes * static_cast<unsigned char>(Marks)), 1) || ...)) {
            break;
        }
    }
    return byByte<Kinds, Marks...>(text, i);
}

#if defined(__SSE2__)
inline constexpr bool kHasSse2 = true;

// Sixteen bytes at a time with SSE2.
template <unsigned Kinds, char... Marks>
std::size_t sse2(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    std::size_t i = from;
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        __m128i found = _mm_setzero_si128();
        if constexpr ((Kinds & kControlBytes) != 0) {
            // A byte is a control character where the smaller of it and 0x1F is itself.
            found = _mm_cmpeq_epi8(_mm_min_epu8(sixteen, _mm_set1_epi8(0x1F)), sixteen);
        }
        ((found = _mm_or_si128(found, _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(Marks)))), ...);
        // A byte beyond ASCII has its high bit set, which is what movemask takes.
        if constexpr ((Kinds & kNonAsciiBytes) != 0) found = _mm_or_si128(found, sixteen);
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return byByte<Kinds, Marks...>(text, i);
}
#else
inline constexpr bool kHasSse2 = false;
#endif

// The best way the processor offers.
template <unsigned Kinds, char... Marks>
std::size_t best(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
    return sse2<Kinds, Marks...>(text, from);
#else
    return plain<Kinds, Marks...>(text, from);
#endif
}

}  // namespace byte_scan

// Where the next byte from `from` on stands that is a control character
// (below 0x20) or one of `Marks`, or the text's size. The texts of sheets
// are long runs of plain letters between their line breaks: sixteen bytes
// are looked at a time where the processor can (eight elsewhere) while
// none of them is one.
template <char... Marks>
std::size_t nextControlOr(std::string_view text, std::size_t from) {
    return byte_scan::best<kControlBytes, Marks...>(text, from);
}

// As nextControlOr, stopping at a byte beyond ASCII too.
template <char... Marks>
std::size_t nextControlNonAsciiOr(std::string_view text, std::size_t from) {
    return byte_scan::best<kControlBytes | kNonAsciiBytes, Marks...>(text, from);
}

// Where the next byte beyond ASCII from `from` on stands, or the text's size.
inline std::size_t nextNonAscii(std::string_view text, std::size_t from) {
    return byte_scan::best<kNonAsciiBytes>(text, from);
}

}  // namespace npcgen
