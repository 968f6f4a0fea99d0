#pragma once

#include <string>

#include "character/generator_options.h"
#include "random/random_source.h"
#include "story/cast_ties.h"
#include "story/story_deck.h"
#include "writing/sheet_writer.h"

namespace npcgen {

// One run: clears the output, then writes options.count sheets (at least
// one), each closed by its line breaks, with the separator between sheets.
// Each character is written as soon as it is made, so a run holds one
// character value at a time.
// With `stories`, each sheet also shows its character's story; with `ties`
// as well, its ties to the others (the run is made a circle of characters
// at a time, see TieDraw::circleOf).
void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out,
                   StoryDeck* stories = nullptr, TieDraw* ties = nullptr);

// The text of one run, for callers that want it as a string.
std::string generateSheets(const GeneratorOptions& options, RandomSource& random,
                           StoryDeck* stories = nullptr, TieDraw* ties = nullptr);

}  // namespace npcgen
