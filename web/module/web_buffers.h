#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "character/character.h"
#include "character/generator_options.h"
#include "story/story_deck.h"

// The buffers the page's texts cross by (see web_api.cpp).
namespace npcgen::web {

// Input 0 takes texts of any size (the text area's), input 1 small ones
// (the count box's, an address value).
std::string_view input(int which);

// The text of the last call, for the page to read.
std::string& result();

// The options a page's controls stand for; indices into the option tables.
GeneratorOptions controlOptions(std::int16_t count, int level, int species, int type, int mostlyHumans,
                                int noShamansOrSavages);

// The seed npcgen_use_seed took last.
std::uint64_t seedInUse();

// The stories of a run of `runSeed`, when the page asked for stories
// (npcgen_story_set); none otherwise.
std::unique_ptr<StoryDeck> storyDeckFor(std::uint64_t runSeed);

// The story tables the page's stories and ties draw from.
const std::shared_ptr<const StoryTables>& storyTablesInUse();

// Sheets joined as a cast's text, by the core's sheet ends.
std::string castText(const std::vector<std::string_view>& sheets);

// One character's sheet as the page keeps it, without its end.
std::string sheetOf(const Character& character);

}  // namespace npcgen::web
