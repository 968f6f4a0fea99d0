#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace npcgen {

// A Foundry VTT module that holds a cast in one Actor compendium pack: the
// facts of its manifest, module.json.

// The pack's name and its folder inside the module.
inline constexpr std::string_view kFoundryPackName = "characters";
inline constexpr std::string_view kFoundryPackPath = "packs/characters";
// The game master's journal (foundry_journal.h): a JournalEntry pack of its own.
inline constexpr std::string_view kFoundryJournalPackName = "journal";
inline constexpr std::string_view kFoundryJournalPackPath = "packs/journal";
// The actors' tokens, inside the module's folder.
inline constexpr std::string_view kFoundryModuleTokenFolder = "tokens";

// Where a module's actors find their tokens, as Foundry's paths give it:
// "modules/<id>/tokens".
std::string foundryModuleTokenPath(std::string_view id);

// Why `folderName` cannot name a module, or nothing: Foundry loads a module
// only from a folder named as its id, and an id is lower-case letters,
// digits, "-" and "_".
std::optional<std::string> foundryModuleIdProblem(std::string_view folderName);
// A valid id close to `folderName`: "Tonight Cast" gives "tonight-cast".
std::string foundryModuleIdSuggestion(std::string_view folderName);

// module.json for a module of id `id` holding the cast named `castName`.
std::string foundryModuleManifest(std::string_view id, std::string_view castName);

}  // namespace npcgen
