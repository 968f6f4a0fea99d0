#pragma once

#include "run/npc_record.h"
#include "run/sheet_writer.h"

namespace npcgen {

// Opens the equipment line and writes heavy weapons, personal weapons and the
// gear chosen by package rolls and the general roll. Draws nothing; leaves
// the line open for the items, the armour and the money.
void writeEquipment(const NpcRecord& record, SheetWriter& out);

}  // namespace npcgen
