#pragma once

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
std::vector<ExportedFile> exportRoster(const Roster& roster, ExportFormat format,
                                       std::optional<LineEnds> lineEnds = std::nullopt,
                                       std::string_view baseName = "npcgen-characters");

// The bytes of a single-file format (everything but FoundryActors, whose
// files are all its actors as one JSON array here).
std::string exportText(const Roster& roster, ExportFormat format, std::optional<LineEnds> lineEnds = std::nullopt);

}  // namespace npcgen
