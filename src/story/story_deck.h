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
// fits them and that the last few dozen characters have not drawn, so a
// cast rarely meets one entry twice. Half the time an entry marked for the
// character's species or type goes first: a Wookiee's looks speak of fur.
// With a game master's tables, the fields they left alone are drawn from
// the program's own tables exactly as without them, and only the fields
// they changed are drawn around those: a file that changes one field
// changes that field only.
class StoryDeck {
public:
    StoryDeck(std::shared_ptr<const StoryTables> tables, std::uint64_t seed);
    ~StoryDeck();

    // The story of the character at `place` (counting from 0) in the run,
    // after those before it.
    Story draw(std::size_t place, Species species, CharacterClass type, int level);
    // The same, into `story` (which it makes anew): a run's characters are
    // drawn in place.
    void draw(std::size_t place, Species species, CharacterClass type, int level, Story& story);

    // The tables and the story seed it draws from (the ties draw with them).
    const std::shared_ptr<const StoryTables>& tablesShared() const { return tables_; }
    std::uint64_t seed() const { return seed_; }

private:
    using Chosen = std::array<const StoryEntry*, kStoryFieldCount>;
    // Draws the fields `chosen` leaves empty (all of them, or those a game
    // master changed), each clear of the entries it holds for the others.
    void choose(std::size_t place, Species species, CharacterClass type, int level, Chosen& chosen);

    std::shared_ptr<const StoryTables> tables_;
    std::uint64_t seed_;
    // The same seed's deck of the program's own tables, when a game master
    // changed some field: it draws the fields they left alone.
    std::unique_ptr<StoryDeck> programs_;
    // For each field, its entries (by index) in the seed's order, and where
    // in it the run's first character starts (0 to 1).
    std::array<std::vector<std::uint32_t>, kStoryFieldCount> order_;
    std::array<double, kStoryFieldCount> start_{};
    // Each entry's levels and tags, by field and index, apart from its text,
    // and when the run last drew it (its count of draws of the field then;
    // 0 for never): what a draw looks at for every entry it passes, in one
    // place.
    struct Marks {
        std::uint64_t tags;
        std::uint64_t shuns;
        std::uint32_t levels;
        std::uint32_t lastDrawn = 0;
    };
    std::array<std::vector<Marks>, kStoryFieldCount> marks_;
    // For each field, species and type, the entries of the order that fit
    // them, made when a character of them first draws.
    // Those of them marked for some species or type are also apart.
    struct Dealt {
        std::vector<std::uint32_t> all;
        std::vector<std::uint32_t> marked;
        bool made = false;
    };
    static constexpr std::size_t kKinds = kSpeciesCount * kClassCount;
    std::array<std::array<Dealt, kKinds>, kStoryFieldCount> dealt_;

    const Dealt& dealt(std::size_t field, Species species, CharacterClass type) {
        Dealt& dealt = dealt_[field][static_cast<std::size_t>(species) * kClassCount + static_cast<std::size_t>(type)];
        if (!dealt.made) deal(field, species, type, dealt);
        return dealt;
    }
    void deal(std::size_t field, Species species, CharacterClass type, Dealt& dealt);
    // How many draws the run has made of each field.
    std::array<std::uint32_t, kStoryFieldCount> draws_{};
};

// A story seed from a run's seed, apart from the run's own stream.
std::uint64_t storySeedFromRunSeed(std::uint64_t runSeed);

}  // namespace npcgen
