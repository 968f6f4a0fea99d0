#include "closing/equipment.h"

namespace npcgen {

void writeEquipment(const NpcRecord& /*record*/, SheetWriter& /*out*/) {}

}  // namespace npcgen
