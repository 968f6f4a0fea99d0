#include "export/export_service.h"

#include <array>
#include <cctype>

#include "writing/character_json.h"
#include "writing/foundry_actors.h"
#include "writing/markdown.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

// The formats, one row each, in the order users are offered them.
constexpr std::array<ExportFormatFacts, 4> kFormats{{
    // format                        name        extension  line ends       file per character  keeps unread parts
    {ExportFormat::SheetText,     "text",     ".txt",    LineEnds::CrLf, false,              true},
    {ExportFormat::Json,          "json",     ".json",   LineEnds::Lf,   false,              true},
    {ExportFormat::Markdown,      "markdown", ".md",     LineEnds::CrLf, false,              true},
    {ExportFormat::FoundryActors, "foundry",  ".json",   LineEnds::Lf,   true,               false},
}};

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != end[i]) return false;
    }
    return true;
}

}  // namespace

const ExportFormatFacts& exportFormatFacts(ExportFormat format) {
    for (const ExportFormatFacts& facts : kFormats) {
        if (facts.format == format) return facts;
    }
    return kFormats.front();
}

std::optional<ExportFormat> exportFormatFromName(std::string_view name) {
    for (const ExportFormatFacts& facts : kFormats) {
        if (facts.name == name) return facts.format;
    }
    return std::nullopt;
}

std::optional<ExportFormat> exportFormatFromFileName(std::string_view fileName) {
    // Single-file formats only: an actor is JSON of another kind.
    for (const ExportFormatFacts& facts : kFormats) {
        if (!facts.filePerCharacter && endsWithIgnoringCase(fileName, facts.extension)) return facts.format;
    }
    return std::nullopt;
}

std::string exportText(const Roster& roster, ExportFormat format, std::optional<LineEnds> lineEnds) {
    const LineEnds ends = lineEnds.value_or(exportFormatFacts(format).lineEnds);
    switch (format) {
        case ExportFormat::Json: return toJson(roster);
        case ExportFormat::Markdown: return withLineEnds(toMarkdown(roster), ends);
        case ExportFormat::FoundryActors: return foundryActors(roster.characters);
        case ExportFormat::SheetText: break;
    }
    std::string text = rosterSheetText(roster);
    return ends == LineEnds::Lf ? withLineEnds(std::move(text), LineEnds::Lf) : text;
}

std::vector<ExportedFile> exportRoster(const Roster& roster, ExportFormat format, std::optional<LineEnds> lineEnds,
                                       std::string_view baseName) {
    std::vector<ExportedFile> files;
    if (exportFormatFacts(format).filePerCharacter) {
        const std::vector<std::string> names = actorFileNames(roster.characters);
        files.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            files.push_back({names[i], foundryActor(roster.characters[i])});
        }
        return files;
    }
    files.push_back({std::string(baseName) + std::string(exportFormatFacts(format).extension),
                     exportText(roster, format, lineEnds)});
    return files;
}

}  // namespace npcgen
