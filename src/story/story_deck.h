#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "character/story.h"
#include "game/species_and_class.h"
#include "story/story_tables.h"

namespace npcgen {

// The stories of one run, drawn apart from the run's own random source:
// the same tables and story seed give the same stories to the characters
// of a run drawn in its order, and nothing the run draws changes. Each
// field's entries are dealt in an order of the seed's own; the characters
// start at places spread evenly through it and take the first entry that
// fits them, one the run has not used yet where there is one near, so a
// cast rarely meets one entry twice. Half the time an entry marked for the
// character's species or type goes first: a Wookiee's looks speak of fur.
class StoryDeck {
public:
    StoryDeck(std::shared_ptr<const StoryTables> tables, std::uint64_t seed);

    // The story of the character at `place` (counting from 0) in the run,
    // after those before it.
    Story draw(std::size_t place, Species species, CharacterClass type, int level);

private:
    std::shared_ptr<const StoryTables> tables_;
    std::uint64_t seed_;
    // For each field and species, the entries (by index) that fit the
    // species, in the seed's order; where in it the run's first character
    // starts (0 to 1); and how often the run has drawn each entry.
    std::array<std::array<std::vector<std::uint32_t>, kSpeciesCount>, kStoryFieldCount> dealt_;
    std::array<double, kStoryFieldCount> start_{};
    std::array<std::vector<std::uint32_t>, kStoryFieldCount> uses_;
};

// A story seed from a run's seed, apart from the run's own stream.
std::uint64_t storySeedFromRunSeed(std::uint64_t runSeed);

}  // namespace npcgen
