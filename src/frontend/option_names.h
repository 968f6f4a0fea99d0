#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/generator_options.h"
#include "game/species_and_class.h"

namespace npcgen {

// A choice as a user names it: a fixed value, or "Random" (no value).
template <class T>
struct NamedChoice {
    std::optional<T> fixed;
};

// Names are matched ignoring case, blanks and punctuation, so "Twi'lek",
// "twilek" and "Twi´lek" are one species and "Force user" and "forceuser"
// one type. Each returns nothing for a name it does not know.

// A name as it is matched: lower-case ASCII letters and digits only, what
// is left once case, blanks, slashes and apostrophes (any of ' ´ ’ `) are
// ignored ("Twi´lek" gives "twilek").
std::string foldedName(std::string_view name);

// The shortest name that reads back as an option, for addresses: its
// caption folded, and only the first half of a two-part type caption
// ("Smuggler/pirate" gives "smuggler").
std::string shortName(std::string_view caption);

// A value as a message quotes it: "Ewok", in double quotes.
std::string inQuotes(std::string_view text);

// "Random", a species caption.
std::optional<NamedChoice<Species>> speciesFromName(std::string_view name);
// "Random", a class caption ("Bountyhunter/ Outlaw"), either half of it
// ("bountyhunter", "outlaw") or a class text ("bountyhunter/outlaw").
std::optional<NamedChoice<CharacterClass>> classFromName(std::string_view name);
// "1" to "6" or an experience caption ("Trained", "Experinced", ...).
std::optional<int> levelFromName(std::string_view name);

// The captions a user picks from, in the window's order, "Random" first
// for species and classes.
std::vector<std::string_view> speciesNames();
std::vector<std::string_view> classNames();
std::vector<std::string_view> levelNames();

// The accepted values as one line each, in the window's order, for messages
// and --list.
std::string acceptedSpecies();
std::string acceptedClasses();
std::string acceptedLevels();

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
