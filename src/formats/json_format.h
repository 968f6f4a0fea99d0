#pragma once

#include <string>
#include <string_view>

#include "formats/roster.h"
#include "formats/sheet_reader.h"

namespace npcgen {

// npcgen's JSON of a roster: {"format": "npcgen-characters", "version": 1,
// "characters": [...], "unread": [...]}, described by
// data/npcgen-characters.schema.json. Field names are plain English in
// camelCase; ratings carry both their dice code ("3D+1") and their pips (10).
// Written with LF line ends and a final line break.
std::string toJson(const Roster& roster);

// Reads that JSON back. Writing its characters as sheet text gives the bytes
// of the sheets it was written from.
Reading readJson(std::string_view text);

}  // namespace npcgen
