#include "character/roster.h"

namespace npcgen {

std::string describe(const UnreadPart& part) {
    // Parts read from JSON have no line to point at.
    const std::string where = part.line > 0 ? ", line " + std::to_string(part.line) : std::string();
    return "sheet " + std::to_string(part.sheet) + where + ": " + part.problem;
}

}  // namespace npcgen
