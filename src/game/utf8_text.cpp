/*
 * Finds the offset of the first byte that does not start a well-formed UTF-8 sequence, or npos
 * when the text is all valid. ASCII runs are passed in blocks of sixteen or eight bytes whose top
 * bits are all clear; other bytes are checked one sequence at a time against the lead-byte ranges.
 * A bad continuation byte is reported at its sequence's lead byte.
 */
#include "game/utf8_text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace npcgen {

std::size_t firstNonUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Sheets are nearly all ASCII: pass over sixteen such bytes at a time
        // where the processor can, and eight elsewhere.
#if defined(__SSE2__)
        if (i + 16 <= size &&
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))) == 0) {
            // movemask gathers the top bit of each of the sixteen bytes; zero means all are ASCII.
            i += 16;
            continue;
        }
#endif
        if (i + 8 <= size) {
            std::uint64_t eight = 0;
            // memcpy reads the eight bytes without an aligned or type-punned load.
            std::memcpy(&eight, bytes + i, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        // A block holding any non-ASCII byte is walked one sequence at a time before blocks are
        // tried again.
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // low and high bound only the second byte; later bytes must be 0x80 to 0xBF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 would only give overlong forms, and lone continuation bytes and F5 to FF fall
        // to the else. U+00B4, as C2 B4, passes.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;     // no overlong forms
            if (b == 0xED) high = 0x9F;    // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            // F0 needs 0x90 or more, excluding overlong four-byte forms.
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;    // nothing above U+10FFFF
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte.
        if (i + length > size) return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace npcgen
