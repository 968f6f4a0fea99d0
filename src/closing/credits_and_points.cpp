#include "closing/credits_and_points.h"

namespace npcgen {

void writeCreditsAndPoints(NpcRecord& /*record*/, RandomSource& /*random*/, SheetWriter& /*out*/) {}

}  // namespace npcgen
