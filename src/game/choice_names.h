#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/species_and_class.h"

namespace npcgen {

// The names of the choices a user makes (species, types, levels), matched the
// same way wherever a name is typed: the command line, a web page's address,
// a game master's story tables.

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

}  // namespace npcgen
