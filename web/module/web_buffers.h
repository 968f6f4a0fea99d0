#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/generator_options.h"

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

}  // namespace npcgen::web
