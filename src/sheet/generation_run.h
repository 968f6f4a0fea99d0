#pragma once

#include <string>
#include <vector>

#include "run/character.h"
#include "run/generator_options.h"
#include "run/npc_record.h"
#include "run/random_source.h"
#include "run/sheet_writer.h"

namespace npcgen {

// One run: clears the output, then writes options.count sheets (at least
// one), each closed by its line breaks, with the separator between sheets.
void runGeneration(const GeneratorOptions& options, RandomSource& random, SheetWriter& out);

// The text of one run, for callers that want it as a string.
std::string generateSheets(const GeneratorOptions& options, RandomSource& random);

// The characters of one run, drawn exactly as runGeneration draws them.
std::vector<Character> generateCharacters(const GeneratorOptions& options, RandomSource& random);

// Makes one character: every rule in turn, into a record already reset for
// it and a character value emptied for it.
void makeCharacter(const GeneratorOptions& options, NpcRecord& record, RandomSource& random,
                   Character& character);

// How many characters a run of options.count makes: every count below 1
// makes one.
int charactersInRun(const GeneratorOptions& options);

}  // namespace npcgen
