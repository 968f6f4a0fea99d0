/*
 * Maps a roster, or a front end's text, to the bytes of each export format. Every format's fixed
 * facts sit in one table that the lookups scan in order. exportFromText reads the text into a
 * roster when the format needs one, then exportRoster and exportPictures build the files.
 * exportText gives the bytes of the single-file formats. Sheet text from a front end is never
 * parsed, only given its line ends.
 */
#include "export/export_service.h"

#include <array>
#include <utility>

#include "game/ascii_case.h"
#include "reading/sheet_reader.h"
#include "writing/character_json.h"
#include "writing/foundry_actors.h"
#include "writing/markdown.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

// The formats, one row each, in the order users are offered them. Sheet
// text and Markdown are documents for people and keep the sheet's CR LF;
// JSON and the actors are data for programs and end lines with LF.
constexpr std::array<ExportFormatFacts, 5> kFormats{{
    // format                     name        caption           extension  media type                     line ends       file per character  keeps unread parts
    {ExportFormat::SheetText,     "text",     "Sheet text",     ".txt",    "text/plain;charset=utf-8",    LineEnds::CrLf, false,              true},
    {ExportFormat::Markdown,      "markdown", "Markdown",       ".md",     "text/markdown;charset=utf-8", LineEnds::CrLf, false,              true},
    {ExportFormat::Json,          "json",     "JSON",           ".json",   "application/json",            LineEnds::Lf,   false,              true},
    {ExportFormat::FoundryActors, "foundry",  "Foundry actors", ".json",   "application/json",            LineEnds::Lf,   true,               false},
    // A folder the user names, holding a database: writeFoundryModule.
    {ExportFormat::FoundryModule, "foundry-module", "Foundry module", "", "",                          LineEnds::Lf,   false,              false},
}};

}  // namespace

std::span<const ExportFormatFacts> exportFormats() { return kFormats; }

// Linear scan that falls back to the first row, the sheet text facts, if no row matches.
const ExportFormatFacts& exportFormatFacts(ExportFormat format) {
    for (const ExportFormatFacts& facts : kFormats) {
        if (facts.format == format) return facts;
    }
    return kFormats.front();
}

// Exact, case-sensitive match against the name column, so "JSON" finds nothing.
std::optional<ExportFormat> exportFormatFromName(std::string_view name) {
    for (const ExportFormatFacts& facts : kFormats) {
        if (facts.name == name) return facts.format;
    }
    return std::nullopt;
}

std::optional<ExportFormat> exportFormatFromFileName(std::string_view fileName) {
    // Single-file formats only: an actor is JSON of another kind.
    for (const ExportFormatFacts& facts : kFormats) {
        // The first matching row wins, so ".json" in any case gives Json rather than the actors.
        // The module row's empty extension is skipped, so it can never match.
        if (!facts.filePerCharacter && !facts.extension.empty() && endsWithIgnoringCase(fileName, facts.extension)) {
            return facts.format;
        }
    }
    return std::nullopt;
}

std::string exportText(const Roster& roster, ExportFormat format, std::optional<LineEnds> lineEnds) {
    // The caller's line ends win; otherwise the format's own come from the table. JSON and the
    // Foundry formats return their text without applying them.
    const LineEnds ends = lineEnds.value_or(exportFormatFacts(format).lineEnds);
    switch (format) {
        case ExportFormat::Json: return toJson(roster);
        case ExportFormat::Markdown: return withLineEnds(toMarkdown(roster), ends);
        case ExportFormat::FoundryActors:
        case ExportFormat::FoundryModule: return foundryActors(roster.characters);
        case ExportFormat::SheetText: break;
    }
    std::string text = rosterSheetText(roster);
    // The sheet text is passed through for CR LF and converted only when LF is asked.
    return ends == LineEnds::Lf ? withLineEnds(std::move(text), LineEnds::Lf) : text;
}

std::vector<ExportedFile> exportRoster(const Roster& roster, ExportFormat format, std::optional<LineEnds> lineEnds,
                                       std::string_view baseName) {
    std::vector<ExportedFile> files;
    // Both Foundry formats give one file per actor, with names and documents paired by index;
    // baseName and lineEnds play no part for them.
    if (format == ExportFormat::FoundryActors || format == ExportFormat::FoundryModule) {
        const std::vector<std::string> names = actorFileNames(roster.characters);
        std::vector<std::string> actors = foundryActorDocuments(roster.characters);
        files.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) files.push_back({names[i], std::move(actors[i])});
        return files;
    }
    files.push_back({std::string(baseName) + std::string(exportFormatFacts(format).extension),
                     exportText(roster, format, lineEnds)});
    return files;
}

std::vector<ExportedFile> exportPictures(const Roster& roster, ExportFormat format) {
    std::vector<ExportedFile> pictures;
    // Only the actor export gets token pictures here; the module writes its own tokens.
    if (format != ExportFormat::FoundryActors) return pictures;
    for (FoundryToken& token : foundryTokens(roster.characters)) {
        pictures.push_back({std::string(kFoundryTokenFolder) + "/" + token.fileName, std::move(token.svg)});
    }
    return pictures;
}

TextExport exportFromText(std::string_view text, ExportFormat format, std::optional<LineEnds> lineEnds,
                          std::string_view baseName, const AddMadeWith& addMadeWith) {
    TextExport exported;
    const ExportFormatFacts& facts = exportFormatFacts(format);
    // Sheet text is written from the text itself, so hand edits and notes survive; unread and
    // characters stay empty.
    if (format == ExportFormat::SheetText) {
        exported.files.push_back({std::string(baseName) + std::string(facts.extension),
                                  withLineEnds(std::string(text), lineEnds.value_or(facts.lineEnds))});
        return exported;
    }
    Reading reading = readSheets(text);
    if (reading.failure) {
        exported.failure = std::move(reading.failure);
        return exported;
    }
    // Called before writing, so the options it adds reach the JSON.
    if (addMadeWith) addMadeWith(reading.roster.characters);
    exported.files = exportRoster(reading.roster, format, lineEnds, baseName);
    exported.pictures = exportPictures(reading.roster, format);
    // Moved out only after the files and pictures have been built from the roster.
    exported.unread = std::move(reading.roster.unread);
    exported.characters = reading.roster.characters.size();
    return exported;
}

}  // namespace npcgen
