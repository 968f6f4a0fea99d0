#pragma once

#include "run/npc_record.h"
#include "run/random_source.h"
#include "run/sheet_writer.h"

namespace npcgen {

// Closes the equipment line with the credits (not for "savage" and "shaman")
// and writes the Force sensitivity, Force points and character points lines.
void writeCreditsAndPoints(NpcRecord& record, RandomSource& random, SheetWriter& out);

}  // namespace npcgen
