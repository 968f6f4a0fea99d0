#pragma once

#include <vector>

#include "character/character.h"
#include "character/generator_options.h"
#include "character/npc_record.h"
#include "random/random_source.h"
#include "story/story_deck.h"

namespace npcgen {

// The characters of one run, drawn in the order a run draws them; with
// `stories`, each with its story, which draws nothing from `random`.
std::vector<Character> generateCharacters(const GeneratorOptions& options, RandomSource& random,
                                          StoryDeck* stories = nullptr);

// Makes one character: every rule in turn, into a record already reset for
// it and a character value emptied for it.
void makeCharacter(const GeneratorOptions& options, NpcRecord& record, RandomSource& random,
                   Character& character);

// Gives a character just made at `place` in its run (counting from 0) its
// story, for the species, type and level the record holds.
void addStory(StoryDeck& stories, std::size_t place, const NpcRecord& record, Character& character);

// How many characters a run of options.count makes: every count below 1
// makes one.
int charactersInRun(const GeneratorOptions& options);

}  // namespace npcgen
