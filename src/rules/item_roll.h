#pragma once

#include "character/character.h"
#include "character/npc_record.h"
#include "random/random_source.h"

namespace npcgen {

// Continues the equipment with the items of the item roll and the armour;
// does nothing (and draws nothing) for "savage" and "shaman".
void addItemsAndArmour(const NpcRecord& record, RandomSource& random, Character& character);

}  // namespace npcgen
