#pragma once

#include <string>
#include <string_view>

#include "character/roster.h"

namespace npcgen {

// npcgen's JSON of a roster: {"format": "npcgen-characters", "version": 1,
// "characters": [...], "unread": [...]}, described by
// data/npcgen-characters.schema.json. Field names are plain English in
// camelCase; ratings carry both their dice code ("3D+1") and their pips (10).
// Written with LF line ends and a final line break.
std::string toJson(const Roster& roster);

}  // namespace npcgen
