#include "frontend/option_names.h"

#include <charconv>
#include <utility>

#include "frontend/option_captions.h"
#include "game/ascii_case.h"

namespace npcgen {
namespace {

// A type's caption names it whole ("Smuggler/pirate") or by either half
// ("smuggler", "pirate").
bool namesType(const std::string& key, const ClassOption& option) {
    if (key == foldedName(option.caption) || key == foldedName(classText(*option.characterClass))) return true;
    const std::size_t slash = option.caption.find('/');
    return slash != std::string_view::npos &&
           (key == foldedName(option.caption.substr(0, slash)) || key == foldedName(option.caption.substr(slash + 1)));
}

bool isRandom(const std::string& key) { return key == foldedName(kRandomCaption); }

}  // namespace

std::string foldedName(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (const char c : name) {
        const char lower = asciiLower(c);
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) key += lower;
    }
    return key;
}

std::string shortName(std::string_view caption) {
    return foldedName(caption.substr(0, caption.find('/')));
}

std::string inQuotes(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

std::optional<NamedChoice<Species>> speciesFromName(std::string_view name) {
    const std::string key = foldedName(name);
    if (isRandom(key)) return NamedChoice<Species>{};
    for (const SpeciesOption& option : SpeciesOptions) {
        if (option.species && foldedName(option.caption()) == key) return NamedChoice<Species>{option.species};
    }
    return std::nullopt;
}

std::optional<NamedChoice<CharacterClass>> classFromName(std::string_view name) {
    const std::string key = foldedName(name);
    if (isRandom(key)) return NamedChoice<CharacterClass>{};
    for (const ClassOption& option : ClassOptions) {
        if (option.characterClass && namesType(key, option)) return NamedChoice<CharacterClass>{option.characterClass};
    }
    return std::nullopt;
}

std::optional<int> levelFromName(std::string_view name) {
    const std::string key = foldedName(name);
    for (const LevelOption& option : LevelOptions) {
        if (key == std::to_string(option.level) || key == foldedName(option.caption)) return option.level;
    }
    // The correct spellings are accepted too; a user should not have to guess.
    if (key == "experienced") return 2;
    if (key == "minorherovillain") return 5;
    if (key == "majorherovillain") return 6;
    return std::nullopt;
}

std::vector<std::string_view> speciesNames() {
    std::vector<std::string_view> names;
    for (const SpeciesOption& option : SpeciesOptions) names.push_back(option.caption());
    return names;
}

std::vector<std::string_view> classNames() {
    std::vector<std::string_view> names;
    for (const ClassOption& option : ClassOptions) names.push_back(option.caption);
    return names;
}

std::vector<std::string_view> levelNames() {
    std::vector<std::string_view> names;
    for (const LevelOption& option : LevelOptions) names.push_back(option.caption);
    return names;
}

std::string acceptedSpecies() {
    std::string list;
    for (const std::string_view name : speciesNames()) list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

std::string acceptedClasses() {
    std::string list;
    for (const std::string_view name : classNames()) list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

std::string acceptedLevels() {
    std::string list;
    for (const LevelOption& option : LevelOptions) {
        if (!list.empty()) list.append(", ");
        list.append(std::to_string(option.level)).append(" (").append(option.caption).append(")");
    }
    return list;
}

namespace {

constexpr int kMaxCount = 32767;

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
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string seedRefusal(std::string_view text) {
    return "seed " + inQuotes(text) + " is not a whole number from 0 to 18446744073709551615";
}

}  // namespace npcgen
