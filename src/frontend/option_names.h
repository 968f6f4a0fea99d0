#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/generator_options.h"
#include "game/choice_names.h"
#include "game/species_and_class.h"

namespace npcgen {

// A value as a message quotes it: "Ewok", in double quotes.
std::string inQuotes(std::string_view text);

// The options of a run as a user names them in words: the text mode's
// arguments, a web page's address. Defaults are the window's first state.
struct OptionNames {
    std::string count = "1";
    std::string level = "1";
    std::string species = "Random";
    std::string characterClass = "Random";
    bool mostlyHumans = false;
    bool noShamansOrSavages = false;
};

// What named options come to: the options, or one line that names the first
// value refused and says what is accepted ("unknown species "Ewok"; accepted:
// Random, Aqualish, ...").
struct NamedOptions {
    std::optional<GeneratorOptions> options;
    std::string refusal;
};

// A count must be a whole number from 1 to 32767 here: a name is typed once,
// so there is no box to round a fraction in front of the user.
NamedOptions optionsFromNames(const OptionNames& names);

// A seed: a whole number from 0 to 2^64 - 1, digits only.
std::optional<std::uint64_t> seedFromName(std::string_view text);
// The line that refuses a seed.
std::string seedRefusal(std::string_view text);

}  // namespace npcgen
