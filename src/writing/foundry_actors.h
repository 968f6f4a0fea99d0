#pragma once

#include <span>
#include <string>
#include <vector>

#include "character/character.h"

namespace npcgen {

// A character as an NPC actor of the OpenD6 Space system for Foundry Virtual
// Tabletop: one JSON document, as the actor's "Import Data" takes it.
std::string foundryActor(const Character& character);

// The actors of several characters as one JSON array.
std::string foundryActors(std::span<const Character> characters);

// A file name for each character's actor, in order: its name made safe for
// any file system (no path separators or control characters, no leading dot,
// no name that Windows reserves, not too long) with ".json", unique within
// the list (case ignored) by a " (2)", " (3)" ... before the extension.
std::vector<std::string> actorFileNames(std::span<const Character> characters);

}  // namespace npcgen
