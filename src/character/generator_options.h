#pragma once

#include <cstdint>
#include <optional>

#include "game/species_and_class.h"

namespace npcgen {

// The window's (or the command line's) choices at the moment a run starts.
struct GeneratorOptions {
    // Characters requested; any value below 1 still makes one.
    std::int16_t count = 1;
    // Experience level 1 ("Trained") to 6 ("Major hero/villan").
    int experienceChoice = 1;
    // A fixed species, or nothing for "Random".
    std::optional<Species> speciesChoice;
    // A fixed class, or nothing for "Random".
    std::optional<CharacterClass> classChoice;
    // "Mostly humans": a random species is Human 53 times in 70.
    bool mostlyHumans = false;
    // "No shamans or savages": a random class is never one of the two.
    bool noShamansOrSavages = false;
    // The characters were made with a story: a re-roll of one draws a story
    // again. The run itself never looks at it (a story is drawn by a deck the
    // front end gives the run).
    bool story = false;

    friend bool operator==(const GeneratorOptions&, const GeneratorOptions&) = default;
};

}  // namespace npcgen
