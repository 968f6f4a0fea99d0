#pragma once

#include <string_view>
#include <vector>

namespace npcgen {

// One ability that a special-abilities text names: "Vision: +1D to ...".
struct NamedAbility {
    std::string_view name;
    std::string_view text;

    friend bool operator==(const NamedAbility&, const NamedAbility&) = default;
};

// The abilities a special-abilities text names, in order; empty when it
// names none. Text before the first name comes first, with an empty name.
// Views into `text`.
std::vector<NamedAbility> namedAbilities(std::string_view text);

}  // namespace npcgen
