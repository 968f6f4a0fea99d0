#pragma once

#include <string>

#include "character/roster.h"

namespace npcgen {

// The roster as Markdown for campaign notes: a section per character with
// its name as the heading, the type line, the attributes as a small table,
// then skills, equipment, Force and points, special abilities and move. An
// unread part stands where it stood, verbatim, with what was wrong with it.
// LF line ends.
std::string toMarkdown(const Roster& roster);

}  // namespace npcgen
