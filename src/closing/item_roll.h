#pragma once

#include "run/npc_record.h"
#include "run/random_source.h"
#include "run/sheet_writer.h"

namespace npcgen {

// Continues the equipment line with the items of the item roll and the
// armour; does nothing (and draws nothing) for "savage" and "shaman".
void writeItemsAndArmour(const NpcRecord& record, RandomSource& random, SheetWriter& out);

}  // namespace npcgen
