#pragma once

#include "character/character.h"
#include "character/npc_record.h"

namespace npcgen {

// Adds the heavy weapons, personal weapons and the gear chosen by package
// rolls and the general roll to the character's equipment. Draws nothing;
// the items, the armour and the money follow.
void addEquipment(const NpcRecord& record, Character& character);

}  // namespace npcgen
