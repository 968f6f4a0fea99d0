#pragma once

#include "character/character.h"
#include "character/npc_record.h"
#include "random/random_source.h"

namespace npcgen {

// Draws the money (not for "savage" and "shaman"), Force sensitivity, Force
// points and character points, keeping the money in the record too.
void addCreditsAndPoints(NpcRecord& record, RandomSource& random, Character& character);

}  // namespace npcgen
