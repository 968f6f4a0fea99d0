/*
 * Reads a count written as plain decimal text, rounds it half to even into a 16-bit count, and
 * writes doubles back as short fixed-notation text. countFromText chains countTextValue and
 * roundedCount, and a failure in either gives nullopt.
 */
#include "run/count_text.h"

#include <charconv>
#include <cmath>

namespace npcgen {
namespace {

constexpr double kLargestMagnitude = 1e15;
constexpr int kSignificantDigits = 15;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A lone sign or a lone point fails the digits check, so "-" and "." give nullopt.
std::optional<double> countTextValue(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf", "nan" and exponents: check the
    // shape first, so only plain decimal notation gets through.
    int digits = 0;
    int points = 0;
    for (const char c : text) {
        if (isDigit(c)) {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;

    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Values of 1e15 and above are refused, which keeps the fraction in roundedCount exact.
    if (!(value < kLargestMagnitude)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int16_t> roundedCount(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;  // exact for the magnitudes accepted
    // Ties go to the even neighbour: 2.5 stays 2 and 3.5 becomes 4. For -2.5, floor gives -3 with
    // fraction 0.5, and fmod(-3, 2) is -1, so the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // A value just past the range is refused rather than wrapped: 32767.6 rounds to 32768, which
    // gives nullopt.
    if (whole < INT16_MIN || whole > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

std::optional<std::int16_t> countFromText(std::string_view text) {
    const std::optional<double> value = countTextValue(text);
    if (!value) return std::nullopt;
    return roundedCount(*value);
}

std::string countValueText(double value) {
    if (value == 0.0) return "0";  // also for -0
    // Fixed notation with as many decimals as 15 significant digits leave,
    // so 2.3 - 1 reads 1.3 rather than 1.2999999999999998.
    const double magnitude = std::fabs(value);
    // For 123.4, log10 is about 2.09, so there are 3 whole digits and 12 decimals. A magnitude
    // below 1 counts as 1 whole digit, which leaves 14 decimals.
    const int wholeDigits = magnitude < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int decimals = wholeDigits >= kSignificantDigits ? 0 : kSignificantDigits - wholeDigits;

    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, error == std::errc{} ? end : buffer);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative such as -1e-20 prints as "-0.000…" and trims to "-0", which reads as "0"
    // here.
    if (text == "-0") return "0";
    return text;
}

}  // namespace npcgen
