/*
 * Tests byteSizeText, which writes one byte count as a person would read it, and byteSizeTexts,
 * which writes two counts side by side. Where two different counts would round to the same figure,
 * byteSizeTexts drops to a finer unit with thousands separators so they stay apart.
 */
#include "game/byte_size.h"

#include <gtest/gtest.h>

namespace npcgen {
namespace {

// Units are binary, 1024 bytes to a KB, as the table's figures assume.
constexpr std::uintmax_t KB = 1024;
constexpr std::uintmax_t MB = 1024 * KB;

// Sizes as a person reads them, rounded to the nearest, never down to nothing.
TEST(ByteSize, ReadsAsAPersonReadsIt) {
    const struct {
        std::uintmax_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},          {1, "1 byte"},         {999, "999 bytes"},    {1000, "1 KB"},
        {1536, "2 KB"},          {999 * KB, "999 KB"}, {1020 * KB, "1 MB"},   {MB, "1 MB"},
        {MB + 400 * KB, "1.4 MB"}, {5 * MB / 2, "2.5 MB"}, {9 * MB + 990 * KB, "10 MB"},
        {64 * MB, "64 MB"},      {64 * MB + 1, "64 MB"}, {1023 * MB, "1 GB"}, {1500 * MB, "1.5 GB"},
    };
    // Worked case: 1536 bytes is 1.5 KB and reads "2 KB"; 64 MB plus one byte still reads "64 MB".
    for (const auto& c : cases) EXPECT_EQ(byteSizeText(c.bytes), c.text) << c.bytes;
}

// Two sizes that differ never read as the same figure.
TEST(ByteSize, TwoSizesAreToldApart) {
    const struct {
        std::uintmax_t first, second;
        const char* firstText;
        const char* secondText;
    } cases[] = {
        {3 * MB, 1020 * KB, "3 MB", "1 MB"},
        {1065 * KB, 1020 * KB, "1,065 KB", "1,020 KB"},
        {MB + 10, MB, "1,048,586 bytes", "1,048,576 bytes"},
        {2 * MB, 2 * MB, "2 MB", "2 MB"},
        {900, 800, "900 bytes", "800 bytes"},
    };
    for (const auto& c : cases) {
        // Worked cases: 1065 KB and 1020 KB would both read "1 MB", so both are written in KB; MB
        // + 10 against MB falls all the way to bytes.
        const ByteSizePair pair = byteSizeTexts(c.first, c.second);
        EXPECT_EQ(pair.first, c.firstText);
        EXPECT_EQ(pair.second, c.secondText);
    }
}

}  // namespace
}  // namespace npcgen
