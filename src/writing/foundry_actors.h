#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "character/character.h"

namespace npcgen {

// The game system the actors are made for (OpenD6 Space), and the Foundry
// cores it runs on, 12 and 13: the oldest a module of them declares and the
// one it is verified with.
inline constexpr std::string_view kFoundrySystemId = "od6s";
inline constexpr std::string_view kFoundryMinimumCore = "12";
inline constexpr std::string_view kFoundryVerifiedCore = "13";
// The core every document names as its writer (`_stats.coreVersion`): a
// stable build of Foundry 13, so that Foundry 13 migrates nothing.
inline constexpr std::string_view kFoundryCoreVersion = "13.345";

// Where the actors' tokens stand, as Foundry finds them: a folder of
// Foundry's user data ("Data/npcgen-tokens"), beside which the actor files
// are exported (foundryTokens() gives the pictures). A module's actors name
// its own folder instead (kFoundryModuleTokenFolder).
inline constexpr std::string_view kFoundryTokenFolder = "npcgen-tokens";

// A character as an NPC actor of the OpenD6 Space system for Foundry Virtual
// Tabletop: one JSON document, as the actor's "Import Data" takes it. Alone,
// it is a cast of one. Every actor's `img` and its prototype token's picture
// name its token (token_art.h) in `tokenFolder`, a path as Foundry's data
// paths are written. With no folder (an empty one) the actor names no
// picture and Foundry shows its own: for actors whose tokens are written
// nowhere, as on standard output.
std::string foundryActor(const Character& character, std::string_view tokenFolder = kFoundryTokenFolder);

// The actors of a cast, one JSON document each, in order. Their ids (and
// their items' and folder's) come from the cast's names in order and each
// character's place, so the same cast gives the same ids from any front end
// and a re-import updates rather than duplicates.
std::vector<std::string> foundryActorDocuments(std::span<const Character> characters,
                                               std::string_view tokenFolder = kFoundryTokenFolder);

// The actors of several characters as one JSON array.
std::string foundryActors(std::span<const Character> characters, std::string_view tokenFolder = kFoundryTokenFolder);

// One entry of a compendium pack: its key ("!actors!<id>",
// "!actors.items!<actor id>.<item id>", "!folders!<id>") and its JSON.
struct FoundryPackEntry {
    std::string key;
    std::string value;
};

// The entries of an Actor compendium pack holding the cast inside one folder
// named `folderName`, in the order of their keys: the actors, their items,
// the folder.
// Each document is what foundryActorDocuments() writes for it, an actor's
// items given by their ids.
// With the id of the module the pack is in, each tie's name in an actor's
// description links to the actor it names in the same pack.
std::vector<FoundryPackEntry> foundryPackEntries(std::span<const Character> characters, std::string_view folderName,
                                                std::string_view tokenFolder = kFoundryTokenFolder,
                                                std::string_view moduleId = {});
// The same entries, in the same order, handed to `put` one by one, so a
// large cast never stands in memory whole.
void forEachFoundryPackEntry(std::span<const Character> characters, std::string_view folderName,
                             std::string_view tokenFolder, const std::function<void(FoundryPackEntry&&)>& put,
                             std::string_view moduleId = {});

// The 16-letter-and-digit ids of a cast's folder and of each of its actors,
// as foundryActorDocuments() and foundryPackEntries() give them.
std::string foundryFolderId(std::span<const Character> characters);
std::string foundryActorId(std::span<const Character> characters, std::size_t position);
// Every actor's id, in cast order.
std::vector<std::string> foundryActorIds(std::span<const Character> characters);
// The id of the cast's journal entry (slot 0) and of its pages (1, 2, ...).
std::string foundryJournalId(std::span<const Character> characters, std::size_t slot);

// A token picture the actors name: its file name in the token folder, and
// its SVG.
struct FoundryToken {
    std::string fileName;
    std::string svg;
};
// The tokens a cast's actors name, each once, in the order of the first
// actor naming it.
std::vector<FoundryToken> foundryTokens(std::span<const Character> characters);

// A character's name as the stem of a file name for any file system: no
// path separators or control characters, no leading dot, no name that
// Windows reserves, not too long. Every file named after a character
// (actors, a saved cast) is named by it.
std::string safeFileStem(std::string_view name);

// A file name for each character's actor, in order: its name made safe for
// any file system (no path separators or control characters, no leading dot,
// no name that Windows reserves, not too long) with ".json", unique within
// the list (case ignored) by a " (2)", " (3)" ... before the extension.
std::vector<std::string> actorFileNames(std::span<const Character> characters);

}  // namespace npcgen
