#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/roster.h"
#include "writing/line_ends.h"

namespace npcgen {

// What a roster can be saved or exported as. Every front end (the window,
// the text mode, the web page) saves and exports through exportRoster, so
// the same roster gives the same bytes everywhere.
enum class ExportFormat {
    SheetText,      // the sheets, as a run writes them
    Json,           // npcgen's JSON
    Markdown,       // a section per character
    FoundryActors,  // one Foundry VTT actor file per character
    FoundryModule,  // a Foundry VTT module folder: the cast in one compendium pack (writeFoundryModule)
};

// One file an export makes: its name (a bare file name, no folder) and its
// bytes.
struct ExportedFile {
    std::string name;
    std::string bytes;
};

// How each format is written: its name as users type it, the extension of
// its file, the line ends it is written with unless asked otherwise, whether
// it makes one file per character, and whether it keeps the parts of the
// text that are not sheets (notes, broken sheets) where they stood.
struct ExportFormatFacts {
    ExportFormat format;
    std::string_view name;
    std::string_view extension;
    LineEnds lineEnds;
    bool filePerCharacter;
    bool keepsUnreadParts;
};

const ExportFormatFacts& exportFormatFacts(ExportFormat format);

// The format a user names ("text", "json", "markdown", "foundry"), if any.
std::optional<ExportFormat> exportFormatFromName(std::string_view name);

// The format an extension (".txt", ".md", ".json", any case) stands for.
std::optional<ExportFormat> exportFormatFromFileName(std::string_view fileName);

// The roster in `format`. `lineEnds` overrides the format's own line ends
// where the format has lines to end (sheet text, Markdown). `baseName`
// names a single file ("npcgen-characters" gives "npcgen-characters.json");
// per-character files are named after their characters.
// A module is a folder holding a database, written by writeFoundryModule;
// for FoundryModule, exportRoster gives its actors as FoundryActors does.
std::vector<ExportedFile> exportRoster(const Roster& roster, ExportFormat format,
                                       std::optional<LineEnds> lineEnds = std::nullopt,
                                       std::string_view baseName = "npcgen-characters");

// The bytes of a single-file format (everything but FoundryActors and
// FoundryModule, whose files are all its actors as one JSON array here).
std::string exportText(const Roster& roster, ExportFormat format, std::optional<LineEnds> lineEnds = std::nullopt);

// Writes the roster's characters as a Foundry VTT module at `folder`: its
// module.json and one Actor compendium pack (a LevelDB database) holding
// every character inside a pack folder named `castName`. The module is made
// in a new folder beside `folder` and renamed into place, so nothing half
// written is ever left there. `folder` may be missing or empty; a folder
// with anything in it is replaced only when `overwrite`, a file never. The
// folder's name is the module's id (see foundryModuleIdProblem). Returns a
// message for the user when it fails. Native builds only.
std::optional<std::string> writeFoundryModule(const Roster& roster, const std::filesystem::path& folder,
                                              std::string_view castName, bool overwrite);

}  // namespace npcgen
