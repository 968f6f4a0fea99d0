#pragma once

#include "run/npc_record.h"
#include "run/sheet_writer.h"

namespace npcgen {

// Writes the species' special-abilities line, if it has one, then the move
// line (with the swimming move of the two water species).
void writeSpecialAbilitiesAndMove(const NpcRecord& record, SheetWriter& out);

}  // namespace npcgen
