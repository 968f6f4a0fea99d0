#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace npcgen {

// The count box takes any typed text. These functions decide what of it is a
// number: decimal digits with an optional sign, decimal point and fraction
// ("3", "-2", "2.5", ".5"), blanks around it allowed. No exponent, no digit
// grouping, no decimal comma; magnitudes from 1e15 on are refused so that
// adding 1 stays exact.

// What the count box says when its text is refused.
inline constexpr std::string_view kCountHint =
    "Number of characters: type a number from -32768 to 32767, such as 3 or 2.5.";

// Runs of at least this many characters take long enough that a front end
// shows that it is busy (a wait cursor, a busy page) before making them.
inline constexpr std::int16_t kLargeRun = 200;
constexpr bool isLargeRun(std::int16_t count) { return count >= kLargeRun; }

// The number the text holds, or nothing when it holds none.
std::optional<double> countTextValue(std::string_view text);

// The count of a run: the value rounded to the nearest whole number, a half
// to the even one, or nothing when that lies outside -32768 to 32767.
std::optional<std::int16_t> roundedCount(double value);

// countTextValue, then roundedCount.
std::optional<std::int16_t> countFromText(std::string_view text);

// The text "+" and "-" write back: a whole number without a decimal point,
// a fraction with at most 15 significant digits, never an exponent.
std::string countValueText(double value);

}  // namespace npcgen
