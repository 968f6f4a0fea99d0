#include "closing/special_abilities.h"

namespace npcgen {

void writeSpecialAbilitiesAndMove(const NpcRecord& /*record*/, SheetWriter& /*out*/) {}

}  // namespace npcgen
