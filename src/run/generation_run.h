#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "character/character.h"
#include "character/generator_options.h"
#include "character/npc_record.h"
#include "random/random_source.h"
#include "story/cast_ties.h"
#include "story/story_deck.h"

namespace npcgen {

// The characters of one run, drawn in the order a run draws them; with
// `stories`, each with its story, which draws nothing from `random`; with
// `ties` as well, the ties among them, drawn within the circles of
// TieDraw::circleOf.
std::vector<Character> generateCharacters(const GeneratorOptions& options, RandomSource& random,
                                          StoryDeck* stories = nullptr, TieDraw* ties = nullptr);

// Makes one character: every rule in turn, into a record already reset for
// it and a character value emptied for it.
void makeCharacter(const GeneratorOptions& options, NpcRecord& record, RandomSource& random,
                   Character& character);

// Gives a character just made at `place` in its run (counting from 0) its
// story, for the species, type and level the record holds and what its
// sheet holds (the story is drawn after the sheet is made).
void addStory(StoryDeck& stories, std::size_t place, const NpcRecord& record, Character& character);

// Draws the stories of a run's characters a batch at a time, in the run's
// order. A story drawn between two characters finds the deck pushed out of
// the caches by the character's rules and text; a batch keeps it warm. The
// stories draw nothing of the run's random source, so the run is the same.
class StoryBatch {
public:
    static constexpr std::size_t kSize = 32;

    explicit StoryBatch(StoryDeck& stories) : stories_(stories) {}

    // Keeps a character just made at `place`, for the species, type and
    // level the record holds; the character must stay where it is until
    // draw().
    void add(std::size_t place, const NpcRecord& record, Character& character) {
        waiting_[size_++] = {&character, place, record.species, record.characterClass, record.experienceLevel};
    }
    bool full() const { return size_ == kSize; }
    // Gives the characters kept their stories, and forgets them.
    void draw();

private:
    struct Waiting {
        Character* character;
        std::size_t place;
        Species species;
        CharacterClass type;
        int level;
    };
    StoryDeck& stories_;
    std::array<Waiting, kSize> waiting_{};
    std::size_t size_ = 0;
};

// How many characters a run of options.count makes: every count below 1
// makes one.
int charactersInRun(const GeneratorOptions& options);

}  // namespace npcgen
