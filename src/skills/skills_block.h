#pragma once

#include "run/npc_record.h"
#include "run/random_source.h"
#include "run/sheet_writer.h"

namespace npcgen {

// Writes the empty line and the skills line: sets the group weights from the
// class, writes a package (or the Force and Medicine sets) for every group
// with a weight, then the general skill. Keeps the package rolls and the
// general roll in the record for the equipment.
void writeSkillsBlock(NpcRecord& record, RandomSource& random, SheetWriter& out);

}  // namespace npcgen
