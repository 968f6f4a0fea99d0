#pragma once

#include "character/character.h"
#include "character/npc_record.h"
#include "random/random_source.h"

namespace npcgen {

// A run gives a character 3 character points a level and up to 2 more.
inline constexpr int kCharacterPointsPerLevel = 3;
// The level (1 to 6) whose characters a run gives `points` character points,
// for a sheet that does not say its level: the nearest for edited numbers.
constexpr int levelOfCharacterPoints(int points) {
    const int level = points / kCharacterPointsPerLevel;
    return level < 1 ? 1 : level > 6 ? 6 : level;
}

// Draws the money (not for "savage" and "shaman"), Force sensitivity, Force
// points and character points, keeping the money in the record too.
void addCreditsAndPoints(NpcRecord& record, RandomSource& random, Character& character);

}  // namespace npcgen
