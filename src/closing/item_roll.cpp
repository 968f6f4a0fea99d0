#include "closing/item_roll.h"

namespace npcgen {

void writeItemsAndArmour(const NpcRecord& /*record*/, RandomSource& /*random*/, SheetWriter& /*out*/) {}

}  // namespace npcgen
