#pragma once

#include <string>

#include "run/generator_options.h"
#include "run/npc_record.h"
#include "run/random_source.h"
#include "run/sheet_writer.h"

namespace npcgen {

// The line between two sheets: 77 hyphen-minus characters.
inline constexpr std::string_view kSheetSeparator =
    "-----------------------------------------------------------------------------";

// One run: clears the output, then writes options.count sheets (at least
// one), each closed by its line breaks, with the separator between sheets.
void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out);

// The text of one run, for callers that want it as a string.
std::string generateSheets(const GeneratorOptions& options, RandomSource& random);

// Writes one character's sheet, from the name line to the move line, into a
// record already reset for it.
void writeCharacter(const GeneratorOptions& options, NpcRecord& record, RandomSource& random,
                    SheetWriter& out);

}  // namespace npcgen
