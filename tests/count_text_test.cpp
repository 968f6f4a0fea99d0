// The count box's text as a number: what is accepted, how it rounds, and
// what "+" and "-" write back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/count_text.h"

namespace npcgen {
namespace {

// One row of the countFromText table: the text typed into the box and the count it should give,
// where an empty optional means the text is refused.
struct CountCase {
    std::string_view name;
    std::string_view text;
    std::optional<std::int16_t> count;
};

// An empty optional, so refused rows read as kNone in the table below.
constexpr std::optional<std::int16_t> kNone;

// name, text, the count it gives (none: refused)
const CountCase kCounts[] = {
    {"one", "1", 1},
    {"blanks around", "  12 ", 12},
    {"tabs around", "\t7\t", 7},
    {"plus sign", "+5", 5},
    {"negative", "-3", -3},
    {"zero", "0", 0},
    {"2.5 to 2", "2.5", 2},
    {"3.5 to 4", "3.5", 4},
    {"0.5 to 0", "0.5", 0},
    {"1.5 to 2", "1.5", 2},
    {"-2.5 to -2", "-2.5", -2},
    {"-3.5 to -4", "-3.5", -4},
    {"just below a half", "2.4999", 2},
    {"just above a half", "2.5001", 3},
    {"leading point", ".5", 0},
    {"trailing point", "5.", 5},
    {"largest", "32767", 32767},
    {"largest with fraction", "32767.4", 32767},
    {"rounds above the range", "32767.5", kNone},
    {"above", "32768", kNone},
    {"smallest", "-32768", -32768},
    {"half below smallest rounds to even", "-32768.5", -32768},
    {"rounds below the range", "-32768.6", kNone},
    {"below", "-32769", kNone},
    {"huge", "99999999999999999999", kNone},
    {"empty", "", kNone},
    {"only blanks", "   ", kNone},
    {"letters", "abc", kNone},
    {"digits then letters", "12abc", kNone},
    {"exponent", "1e9", kNone},
    {"small exponent", "1e2", kNone},
    {"hexadecimal", "0x10", kNone},
    {"infinity", "inf", kNone},
    {"not a number", "nan", kNone},
    {"decimal comma", "1,5", kNone},
    {"two points", "1.2.3", kNone},
    {"point alone", ".", kNone},
    {"sign alone", "-", kNone},
    {"blank after sign", "- 5", kNone},
    {"blank inside", "5 5", kNone},
    {"two signs", "+-5", kNone},
    {"arabic-indic digit", "\u0661", kNone},
    {"full-width digit", "\uFF13", kNone},
};

// Halves round to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). The range check
// applies to the rounded value, so 32767.5 becomes 32768 and is refused, while -32768.5 becomes
// -32768 and is kept.
TEST(CountTextTest, CountFromText) {
    for (const CountCase& row : kCounts) {
        // Comparing optionals checks both whether a count came back and its value, and the row
        // name labels any failing row.
        EXPECT_EQ(countFromText(std::string(row.text)), row.count) << row.name;
    }
}

struct ValueCase {
    std::string_view name;
    // Some values come from arithmetic such as 2.3 - 1, which is not exactly 1.3 in binary, yet
    // the expected text is the short decimal form.
    double value;
    std::string_view text;
};

// name, value, the text "+" and "-" write
const ValueCase kValues[] = {
    {"whole", 2.0, "2"},
    {"negative whole", -1.0, "-1"},
    {"zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"half", 3.5, "3.5"},
    {"negative half", -0.5, "-0.5"},
    {"binary noise of 2.3 - 1", 2.3 - 1, "1.3"},
    {"binary noise of 0.1 + 2", 0.1 + 2, "2.1"},
    {"small fraction, no exponent", 0.00001, "0.00001"},
    {"large whole, no exponent", 1e14, "100000000000000"},
    {"beyond the 16-bit range", 32768.0, "32768"},
};

// Written text has no exponent even for 0.00001 or 1e14, and negative zero is written as "0".
TEST(CountTextTest, ValueText) {
    for (const ValueCase& row : kValues) {
        // The read-back uses countTextValue, not countFromText, and the 32768 row expects it to be
        // accepted there even though countFromText refuses 32768.
        const std::string written = countValueText(row.value);
        EXPECT_EQ(written, row.text) << row.name;
        // What "+" and "-" write must read back as a number.
        EXPECT_TRUE(countTextValue(written).has_value()) << row.name;
    }
}

}  // namespace
}  // namespace npcgen
