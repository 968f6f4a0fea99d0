#include "skills/skills_block.h"

namespace npcgen {

void writeSkillsBlock(NpcRecord& /*record*/, RandomSource& /*random*/, SheetWriter& /*out*/) {}

}  // namespace npcgen
