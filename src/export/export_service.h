#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "character/roster.h"
#include "writing/line_ends.h"

namespace npcgen {

// What a roster can be saved or exported as. Every front end (the window,
// the text mode, the web page) saves and exports through this service, so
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

// How each format is written: its name as users type it, its caption in a
// menu, the extension and media type of its files, the line ends it is
// written with unless asked otherwise, whether it makes one file per
// character, and whether it keeps the parts of the text that are not
// sheets (notes, broken sheets) where they stood.
struct ExportFormatFacts {
    ExportFormat format;
    std::string_view name;
    std::string_view caption;
    std::string_view extension;
    std::string_view mediaType;
    LineEnds lineEnds;
    bool filePerCharacter;
    bool keepsUnreadParts;
};

// The formats, in the order users are offered them.
std::span<const ExportFormatFacts> exportFormats();

const ExportFormatFacts& exportFormatFacts(ExportFormat format);

// The format a user names ("text", "json", "markdown", "foundry"), if any.
std::optional<ExportFormat> exportFormatFromName(std::string_view name);

// The format an extension (".txt", ".md", ".json", any case) stands for.
std::optional<ExportFormat> exportFormatFromFileName(std::string_view fileName);

// The name of a single file when the caller names none.
inline constexpr std::string_view kExportBaseName = "npcgen-characters";

// The roster in `format`. `lineEnds` overrides the format's own line ends
// where the format has lines to end (sheet text, Markdown). `baseName`
// names a single file ("npcgen-characters" gives "npcgen-characters.json");
// per-character files are named after their characters.
// A module is a folder holding a database, written by writeFoundryModule;
// for FoundryModule, exportRoster gives its actors as FoundryActors does.
std::vector<ExportedFile> exportRoster(const Roster& roster, ExportFormat format,
                                       std::optional<LineEnds> lineEnds = std::nullopt,
                                       std::string_view baseName = kExportBaseName);

// The pictures a format's files name, to be written beside them: for the
// Foundry actors, their tokens, each once, as "npcgen-tokens/<file>.svg"
// (the actors name them so, relative to Foundry's user data folder, where
// the folder is to be copied). None for the other formats; a module holds
// its own (writeFoundryModule).
std::vector<ExportedFile> exportPictures(const Roster& roster, ExportFormat format);

// The bytes of a single-file format (everything but FoundryActors and
// FoundryModule, whose files are all its actors as one JSON array here).
std::string exportText(const Roster& roster, ExportFormat format, std::optional<LineEnds> lineEnds = std::nullopt);

// What a text that a front end holds (a run, edited by hand or not) comes
// to in a format.
struct TextExport {
    // Why the text cannot be read at all (no file is made then).
    std::optional<std::string> failure;
    // The parts that could not be read as sheets, in order, and how many
    // characters could (none of either for sheet text, which is not read).
    std::vector<UnreadPart> unread;
    std::size_t characters = 0;
    std::vector<ExportedFile> files;
    // The pictures the files name (exportPictures), their names holding the
    // folder they go into beside the files.
    std::vector<ExportedFile> pictures;
};

// Gives the characters read from a front end's text what the front end
// knows of each beyond its sheet: the options it was made with
// (Character::madeWith) and its keep mark (Character::kept).
using AddMadeWith = std::function<void(std::vector<Character>&)>;

// Exports a front end's text: sheet text is the text as it stands, edits,
// notes and all, with the format's line ends; every other format is written
// from the sheets read from the text, with the options `addMadeWith` gives
// them (which JSON carries).
TextExport exportFromText(std::string_view text, ExportFormat format, std::optional<LineEnds> lineEnds = std::nullopt,
                          std::string_view baseName = kExportBaseName, const AddMadeWith& addMadeWith = {});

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
