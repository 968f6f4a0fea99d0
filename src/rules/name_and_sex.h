#pragma once

#include <array>
#include <string_view>

#include "character/character.h"
#include "character/npc_record.h"
#include "random/random_source.h"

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

// The sexes a sex roll gives: 1 to 3 the first, 4 the second.
inline constexpr std::array<std::string_view, 2> SexTexts{"Male", "Female"};

// Draws the name (two words, each after a re-seed) and the sex, and gives the
// character its name, species and class texts and sex. A "Devaronian" is
// always male; its sex draw is still made.
void addNameClassAndSex(const NpcRecord& record, RandomSource& random, Character& character);

}  // namespace npcgen
