#include "frontend/count_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace npcgen {
namespace {

constexpr double kLargestMagnitude = 1e15;
constexpr int kSignificantDigits = 15;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

#if defined(__cpp_lib_to_chars)
// Plain decimal notation, shape already checked, to the nearest double.
std::optional<double> decimalValue(std::string_view text) {
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string fixedText(double value, int decimals) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, error == std::errc{} ? end : buffer);
}
#else
// Standard libraries without floating-point from_chars and to_chars (the
// WebAssembly build's) get these. Up to 19 significant digits are exact,
// which covers every number the count box can use; the C library's printf
// rounds correctly, and its decimal point is made a point whatever the
// locale says.
std::optional<double> decimalValue(std::string_view text) {
    constexpr int kExactDigits = 19;
    std::uint64_t significand = 0;
    int digits = 0;
    int exponent = 0;
    bool afterPoint = false;
    for (const char c : text) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (digits == 0 && c == '0') {
            if (afterPoint) --exponent;
            continue;
        }
        if (digits < kExactDigits) {
            significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            if (afterPoint) --exponent;
        } else if (!afterPoint) {
            ++exponent;
        }
    }
    // Powers of ten up to 1e22 are exact doubles, so one multiplication or
    // division rounds once.
    double value = static_cast<double>(significand);
    for (; exponent > 0; exponent -= std::min(exponent, 22)) value *= std::pow(10.0, std::min(exponent, 22));
    for (; exponent < 0; exponent += std::min(-exponent, 22)) value /= std::pow(10.0, std::min(-exponent, 22));
    return value;
}

std::string fixedText(double value, int decimals) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (length <= 0 || length >= static_cast<int>(sizeof buffer)) return {};
    std::string text;
    bool inPoint = false;
    for (int i = 0; i < length; ++i) {
        const char c = buffer[i];
        if (isDigit(c) || (i == 0 && c == '-')) {
            text += c;
            inPoint = false;
        } else if (!inPoint) {
            text += '.';
            inPoint = true;
        }
    }
    return text;
}
#endif

}  // namespace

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

    const std::optional<double> value = decimalValue(text);
    if (!value || !(*value < kLargestMagnitude)) return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<std::int16_t> roundedCount(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;  // exact for the magnitudes accepted
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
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
    const int wholeDigits = magnitude < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int decimals = wholeDigits >= kSignificantDigits ? 0 : kSignificantDigits - wholeDigits;

    std::string text = fixedText(value, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") return "0";
    return text;
}

}  // namespace npcgen
