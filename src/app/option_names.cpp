/*
 * Turns names typed by a user into species, character types and levels, and lists the accepted
 * names. Every match compares folded keys, so case, spacing and punctuation never matter. A name
 * that folds to the random caption gives a default-built NamedChoice before any option is
 * compared. The name lists follow the option tables in order, and the accepted* functions join
 * them into one comma-separated line.
 */
#include "app/option_names.h"

#include "run/option_captions.h"

namespace npcgen {
namespace {

// Lower-case ASCII letters and digits only: what is left of a name once case,
// blanks, slashes and apostrophes (any of ' ´ ’ `) are ignored.
std::string folded(std::string_view name) {
    // Every byte that is not an ASCII letter or digit is dropped, hyphens and non-ASCII bytes
    // included, so "Half-Elf" folds to "halfelf".
    std::string key;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') key += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key += c;
    }
    return key;
}

// A type's caption names it whole ("Smuggler/pirate") or by either half
// ("smuggler", "pirate").
bool namesType(const std::string& key, const TypeOption& option) {
    // The class's own text is accepted as well as the caption.
    if (key == folded(option.caption) || key == folded(classText(*option.characterClass))) return true;
    // With "Smuggler/pirate" each half folds on its own; a caption with no slash matches only as a
    // whole.
    const std::size_t slash = option.caption.find('/');
    return slash != std::string_view::npos &&
           (key == folded(option.caption.substr(0, slash)) || key == folded(option.caption.substr(slash + 1)));
}

bool isRandom(const std::string& key) { return key == folded(kRandomCaption); }

}  // namespace

std::optional<NamedChoice<Species>> speciesFromName(std::string_view name) {
    const std::string key = folded(name);
    if (isRandom(key)) return NamedChoice<Species>{};
    for (const SpeciesOption& option : SpeciesOptions) {
        // Options without a species are skipped, and the first caption that matches wins.
        if (option.species && folded(option.caption()) == key) return NamedChoice<Species>{option.species};
    }
    return std::nullopt;
}

std::optional<NamedChoice<CharacterClass>> classFromName(std::string_view name) {
    const std::string key = folded(name);
    if (isRandom(key)) return NamedChoice<CharacterClass>{};
    for (const TypeOption& option : TypeOptions) {
        // Options without a class are skipped, and the first type that matches wins.
        if (option.characterClass && namesType(key, option)) return NamedChoice<CharacterClass>{option.characterClass};
    }
    return std::nullopt;
}

std::optional<int> levelFromName(std::string_view name) {
    const std::string key = folded(name);
    for (const LevelOption& option : LevelOptions) {
        // A level matches by its number ("3") or by its folded caption.
        if (key == std::to_string(option.level) || key == folded(option.caption)) return option.level;
    }
    // The correct spellings are accepted too; a user should not have to guess.
    if (key == "experienced") return 2;
    if (key == "minorherovillain") return 5;
    if (key == "majorherovillain") return 6;
    return std::nullopt;
}

std::vector<std::string_view> speciesNames() {
    std::vector<std::string_view> names;
    // Every option is listed, including one without a species, in table order.
    for (const SpeciesOption& option : SpeciesOptions) names.push_back(option.caption());
    return names;
}

std::vector<std::string_view> typeNames() {
    std::vector<std::string_view> names;
    for (const TypeOption& option : TypeOptions) names.push_back(option.caption);
    return names;
}

std::vector<std::string_view> levelNames() {
    std::vector<std::string_view> names;
    for (const LevelOption& option : LevelOptions) names.push_back(option.caption);
    return names;
}

std::string acceptedSpecies() {
    std::string list;
    // The first name gets no separator, which gives "a, b, c".
    for (const std::string_view name : speciesNames()) list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

std::string acceptedClasses() {
    std::string list;
    for (const std::string_view name : typeNames()) list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

std::string acceptedLevels() {
    std::string list;
    for (const LevelOption& option : LevelOptions) {
        if (!list.empty()) list.append(", ");
        // Each level reads as its number with its caption in brackets.
        list.append(std::to_string(option.level)).append(" (").append(option.caption).append(")");
    }
    return list;
}

}  // namespace npcgen
