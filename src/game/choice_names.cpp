/*
 * Turns names a user types into species, class and level choices, and lists the captions and
 * accepted values for messages. Each lookup folds its input with foldedName and compares it with
 * folded captions from the option tables. Species and class lookups test for the Random caption
 * first and give an empty NamedChoice for it; a name that matches no option gives nullopt. The
 * list functions walk the same tables, so their order is the tables' order.
 */
#include "game/choice_names.h"

#include "game/ascii_case.h"
#include "game/option_captions.h"

namespace npcgen {
namespace {

// A type's caption names it whole ("Smuggler/pirate") or by either half
// ("smuggler", "pirate").
bool namesType(const std::string& key, const ClassOption& option) {
    // The whole caption or the class text may match: "Bountyhunter/ Outlaw" and
    // "bountyhunter/outlaw" both fold to "bountyhunteroutlaw".
    if (key == foldedName(option.caption) || key == foldedName(classText(*option.characterClass))) return true;
    // With a slash, each half is folded on its own, so " Outlaw" still gives "outlaw"; a caption
    // without one, such as "Force user", matches only whole.
    const std::size_t slash = option.caption.find('/');
    return slash != std::string_view::npos &&
           (key == foldedName(option.caption.substr(0, slash)) || key == foldedName(option.caption.substr(slash + 1)));
}

// Because the key is folded, "RANDOM" and "ran-dom" count as Random too.
bool isRandom(const std::string& key) { return key == foldedName(kRandomCaption); }

}  // namespace

std::string foldedName(std::string_view name) {
    std::string key;
    // Folding only drops characters, so the key never outgrows the input.
    key.reserve(name.size());
    for (const char c : name) {
        const char lower = asciiLower(c);
        // Any character that is neither an ASCII letter nor a digit after lowering is dropped.
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) key += lower;
    }
    return key;
}

std::string shortName(std::string_view caption) {
    // With no slash, find gives npos and substr takes the whole caption: "Force user" gives
    // "forceuser".
    return foldedName(caption.substr(0, caption.find('/')));
}

std::optional<NamedChoice<Species>> speciesFromName(std::string_view name) {
    const std::string key = foldedName(name);
    if (isRandom(key)) return NamedChoice<Species>{};
    for (const SpeciesOption& option : SpeciesOptions) {
        // The species check skips the Random row, which isRandom has already handled; the first
        // matching option in table order wins.
        if (option.species && foldedName(option.caption()) == key) return NamedChoice<Species>{option.species};
    }
    return std::nullopt;
}

std::optional<NamedChoice<CharacterClass>> classFromName(std::string_view name) {
    const std::string key = foldedName(name);
    if (isRandom(key)) return NamedChoice<CharacterClass>{};
    for (const ClassOption& option : ClassOptions) {
        // Options are tried in table order and the first that namesType accepts wins.
        if (option.characterClass && namesType(key, option)) return NamedChoice<CharacterClass>{option.characterClass};
    }
    return std::nullopt;
}

std::optional<int> levelFromName(std::string_view name) {
    const std::string key = foldedName(name);
    for (const LevelOption& option : LevelOptions) {
        // A level matches by its number or its folded caption ("Veteran" gives "veteran"). "03"
        // folds to "03", not "3", so leading zeros are not read.
        if (key == std::to_string(option.level) || key == foldedName(option.caption)) return option.level;
    }
    // The correct spellings are accepted too; a user should not have to guess.
    if (key == "experienced") return 2;
    // These keys are already in folded form, as the compared key is.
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
    // The first name gets no separator, each later one ", ": "Random, Aqualish, Barabel, ...".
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
        // Each entry reads "1 (Trained)", joined by ", ".
        list.append(std::to_string(option.level)).append(" (").append(option.caption).append(")");
    }
    return list;
}

}  // namespace npcgen
