#include "character/roster.h"

namespace npcgen {

std::string describe(const UnreadPart& part) {
    if (part.line > 0) {
        return "sheet " + std::to_string(part.sheet) + ", line " + std::to_string(part.line) + ": " + part.problem;
    }
    // A character of JSON input has no line to point at: its index does.
    if (part.sheet > 0) return "character " + std::to_string(part.sheet) + ": " + part.problem;
    return part.problem;
}

}  // namespace npcgen
