/*
 * Turns the words a user gives for a run into generator options, checking count, level, species
 * and type in that order and stopping at the first refused value with one line that quotes it and
 * lists what is accepted. Seeds are parsed and refused separately.
 */
#include "frontend/option_names.h"

#include <charconv>
#include <utility>

namespace npcgen {

std::string inQuotes(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

namespace {

constexpr int kMaxCount = 32767;

// Trims spaces (not tabs) and one leading '+', which from_chars would not take; " +12 " gives 12,
// while "12.5" stops at the point and is refused.
std::optional<int> wholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

NamedOptions refused(std::string line) { return {std::nullopt, std::move(line)}; }

}  // namespace

NamedOptions optionsFromNames(const OptionNames& names) {
    GeneratorOptions options;
    const std::optional<int> n = wholeNumber(names.count);
    // A sign of '-' parses, so "-3" is refused here by the range check; anything that passes fits
    // int16, so the cast below is exact.
    if (!n || *n < 1 || *n > kMaxCount) {
        return refused("count " + inQuotes(names.count) + " is not a whole number from 1 to 32767");
    }
    options.count = static_cast<std::int16_t>(*n);

    const std::optional<int> experience = levelFromName(names.level);
    if (!experience) return refused("unknown level " + inQuotes(names.level) + "; accepted: " + acceptedLevels());
    options.experienceChoice = *experience;

    const auto speciesChoice = speciesFromName(names.species);
    if (!speciesChoice) {
        return refused("unknown species " + inQuotes(names.species) + "; accepted: " + acceptedSpecies());
    }
    options.speciesChoice = speciesChoice->fixed;

    const auto classChoice = classFromName(names.characterClass);
    if (!classChoice) return refused("unknown type " + inQuotes(names.characterClass) + "; accepted: " + acceptedClasses());
    options.classChoice = classChoice->fixed;

    options.mostlyHumans = names.mostlyHumans;
    options.noShamansOrSavages = names.noShamansOrSavages;
    return {options, {}};
}

std::optional<std::uint64_t> seedFromName(std::string_view text) {
    std::uint64_t value = 0;
    // No blanks or sign are taken, and a number past 2^64 - 1 is refused because from_chars
    // reports it out of range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string seedRefusal(std::string_view text) {
    return "seed " + inQuotes(text) + " is not a whole number from 0 to 18446744073709551615";
}

}  // namespace npcgen
