#include "reading/special_abilities_names.h"

namespace npcgen {
namespace {

// The longest name an ability is given ("Short-Range Communication").
constexpr std::size_t kLongestName = 40;

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '-' || c == '\'';
}

// The length of the name that starts at `at`, if one does: a short run of
// words, the first capitalised, directly followed by a colon.
std::size_t nameAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] < 'A' || text[at] > 'Z') return 0;
    for (std::size_t i = at; i < text.size() && i - at <= kLongestName; ++i) {
        if (text[i] == ':') return i - at;
        if (!isNameCharacter(text[i])) return 0;
    }
    return 0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<NamedAbility> namedAbilities(std::string_view text) {
    // A name opens the text or a sentence: it stands at the start or after
    // ". ", and runs to a colon.
    std::vector<NamedAbility> abilities;
    std::size_t textStart = 0;
    std::string_view name;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = (at == 0 || (text[at - 1] == ' ' && at >= 2 && text[at - 2] == '.'))
                                       ? nameAt(text, at)
                                       : 0;
        if (length == 0) {
            ++at;
            continue;
        }
        // Text before the first name is kept too, as an ability without one.
        const std::string_view before = trimmed(text.substr(textStart, at - textStart));
        if (!name.empty() || !before.empty()) abilities.push_back({name, before});
        name = text.substr(at, length);
        at += length + 1;
        textStart = at;
    }
    if (!abilities.empty() || !name.empty()) abilities.push_back({name, trimmed(text.substr(textStart))});
    return abilities;
}

}  // namespace npcgen
