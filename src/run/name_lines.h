#pragma once

#include <array>
#include <string_view>

#include "run/npc_record.h"
#include "run/random_source.h"
#include "run/sheet_writer.h"

namespace npcgen {

// First syllables of a name word, by roll; index = roll - 1.
inline constexpr std::array<std::string_view, 30> FirstSyllables{
    "Drom", "Red", "Lo",  "Gen", "Don", "To",  "Ga",  "D",   "Arn", "Io",   //  1-10
    "Lon",  "Ser", "Ty",  "Ji",  "Mox", "Ti",  "An",  "Sy",  "Ya",  "Gat",  // 11-20
    "Tan",  "Kin", "Mor", "Qa",  "Gin", "Tor", "Gam", "Bom", "Vim", "Al",   // 21-30
};

// Second syllables of a name word, by roll; index = roll - 1. Entry 24 is
// empty: that word is its first syllable alone.
inline constexpr std::array<std::string_view, 30> SecondSyllables{
    "rall", "horn", "rask", "teos", "fonne", "pine", "bon", "la",    "dor", "din",  //  1-10
    "mel",  "er",   "te",   "darr", "ell",   "unt",  "en",  "or",    "dall", "lan", // 11-20
    "dif",  "ren",  "ton",  "",     "in",    "ark",  "dov", "tonne", "tor", "n",    // 21-30
};

// Writes the name line (two words, each after a re-seed), the type line and
// the sex line. A "Devaronian" is always male; its sex draw is still made.
void writeNameTypeSex(const NpcRecord& record, RandomSource& random, SheetWriter& out);

}  // namespace npcgen
