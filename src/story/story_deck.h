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

// The stories of one run, drawn apart from the run's own random source: the
// same tables, story seed and place in the run give the same story, and
// nothing the run draws changes. Each field's entries are dealt in an order
// of the seed's own, and the characters of a run start at places spread
// evenly through it, so a cast rarely meets one entry twice.
class StoryDeck {
public:
    StoryDeck(std::shared_ptr<const StoryTables> tables, std::uint64_t seed);

    // The story of the character at `place` (counting from 0) in the run.
    Story storyFor(std::size_t place, Species species, CharacterClass type, int level) const;

private:
    std::shared_ptr<const StoryTables> tables_;
    // For each field and species, the entries that fit the species, in the
    // seed's order; and where in it the run's first character starts (0 to 1).
    std::array<std::array<std::vector<const StoryEntry*>, kSpeciesCount>, kStoryFieldCount> dealt_;
    std::array<double, kStoryFieldCount> start_{};
};

// A story seed from a run's seed, apart from the run's own stream.
std::uint64_t storySeedFromRunSeed(std::uint64_t runSeed);

}  // namespace npcgen
