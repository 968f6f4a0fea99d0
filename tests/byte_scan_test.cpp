// The byte scans and the UTF-8 check: each way through a text (SSE2 where
// the processor has it, eight bytes in a word everywhere) stops where a
// byte-at-a-time look stops, at every offset and length around a block.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bytes/byte_scan.h"
#include "bytes/utf8_text.h"

namespace npcgen {
namespace {

// Runs one kind of scan every way there is on `text` from `from` and
// checks that all agree with a byte-at-a-time look.
template <unsigned Kinds, char... Marks>
void agrees(std::string_view text, std::size_t from, const char* what) {
    const std::size_t expected = byte_scan::byByte<Kinds, Marks...>(text, from);
    const std::size_t plain = byte_scan::plain<Kinds, Marks...>(text, from);
    ASSERT_EQ(plain, expected) << what << " plain, from " << from;
#if defined(__SSE2__)
    const std::size_t sse2 = byte_scan::sse2<Kinds, Marks...>(text, from);
    ASSERT_EQ(sse2, expected) << what << " sse2, from " << from;
#endif
    const std::size_t best = byte_scan::best<Kinds, Marks...>(text, from);
    ASSERT_EQ(best, expected) << what << " best, from " << from;
}

// Every kind of scan the program uses.
void allScansAgree(std::string_view text, std::size_t from) {
    agrees<kControlBytes>(text, from, "controls");
    agrees<kControlBytes, '"', '\\'>(text, from, "JSON string");
    agrees<kControlBytes | kNonAsciiBytes, '"', '\\'>(text, from, "JSON string, ASCII only");
    agrees<kControlBytes, '&', '<', '>', '"', '\'', '\\'>(text, from, "HTML in JSON");
    agrees<kNonAsciiBytes>(text, from, "non-ASCII");
}

// Each byte value at each place of texts from empty to past two blocks,
// aligned and not, scanned from the start, from the byte and from past it.
TEST(ByteScan, EveryWayStopsWhereAByteAtATimeStops) {
    const std::string letters = "The plain letters of a sheet, long enough for any block.";
    for (std::size_t length = 0; length <= 40; ++length) {
        for (const std::size_t align : {std::size_t{0}, std::size_t{5}}) {
            std::string buffer(align, '#');
            buffer += letters.substr(0, length);
            for (std::size_t at = 0; at <= length; ++at) {
                for (int value = 0; value < 256; ++value) {
                    std::string text = buffer;
                    if (at < length) text[align + at] = static_cast<char>(value);
                    const std::string_view view = std::string_view(text).substr(align);
                    for (const std::size_t from : {std::size_t{0}, at, at + 1}) {
                        if (from > length) continue;
                        ASSERT_NO_FATAL_FAILURE(allScansAgree(view, from)) << "length " << length << ", byte "
                                                                            << value << " at " << at;
                    }
                    if (at == length) break;  // nothing was placed: one look is enough
                }
            }
        }
    }
}

// Two bytes that stop a scan: the first one counts, in either order and
// in one block or two.
TEST(ByteScan, TheFirstOfTwoStopsCounts) {
    const std::vector<char> stops{'\n', '"', '\\', '\x01', '\x1F', '<', static_cast<char>(0xC3), static_cast<char>(0xFF)};
    for (std::size_t first = 0; first < 34; ++first) {
        for (std::size_t second = first + 1; second < 34; ++second) {
            for (const char a : stops) {
                for (const char b : stops) {
                    std::string text(34, 'x');
                    text[first] = a;
                    text[second] = b;
                    ASSERT_NO_FATAL_FAILURE(allScansAgree(text, 0)) << first << " and " << second;
                }
            }
        }
    }
}

// The UTF-8 check passes over ASCII with the scan and stops at the first
// byte of anything that is not UTF-8, wherever it stands.
TEST(Utf8Text, FindsTheFirstByteThatIsNotUtf8) {
    const struct {
        std::string_view bytes;
        bool valid;
    } pieces[] = {
        {"\xC2\xB4", true},          {"\xC2\xBD", true},           {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},  {"\xF4\x8F\xBF\xBF", true},   {"\xED\x9F\xBF", true},
        {"\x80", false},             {"\xBF", false},              {"\xC0\xAF", false},
        {"\xC1\xBF", false},         {"\xC3", false},              {"\xC3(", false},
        {"\xE0\x80\xAF", false},     {"\xE0\xA0", false},          {"\xED\xA0\x80", false},
        {"\xF0\x80\x80\xAF", false}, {"\xF4\x90\x80\x80", false},  {"\xF5\x80\x80\x80", false},
        {"\xFE", false},             {"\xFF", false},
    };
    for (const auto& piece : pieces) {
        for (std::size_t at = 0; at <= 33; ++at) {
            std::string text(at, 'a');
            text += piece.bytes;
            text += "plain after";
            EXPECT_EQ(firstNonUtf8(text), piece.valid ? std::string_view::npos : at)
                << "at " << at << ": " << testing::PrintToString(std::string(piece.bytes));
        }
    }
    EXPECT_EQ(firstNonUtf8(""), std::string_view::npos);
}

}  // namespace
}  // namespace npcgen
