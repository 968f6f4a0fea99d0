#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "character/character.h"
#include "writing/foundry_actors.h"

namespace npcgen {

// The game master's journal of a module: one JournalEntry, "Before play",
// with two text pages: the system settings the actors assume (where to set
// them, what differs if left as they are), and the cast, a line a character,
// each a link to its actor in the module's Actor pack.

// The journal's pages' HTML, as its pages hold it.
std::string foundryJournalSettingsPage();
// `moduleId` and `packName` name the Actor pack the links lead into.
std::string foundryJournalCastPage(std::span<const Character> characters, std::string_view moduleId,
                                   std::string_view packName);

// The entries of the module's JournalEntry pack, in the order of their
// keys ("!journal!<id>", then "!journal.pages!<id>.<page id>"), handed to
// `put` one by one. `castName` names the entry.
void forEachFoundryJournalEntry(std::span<const Character> characters, std::string_view castName,
                                std::string_view moduleId, std::string_view packName,
                                const std::function<void(FoundryPackEntry&&)>& put);

}  // namespace npcgen
