// What leaves the page: the text area's text read by the core's sheet
// reader and written in each format. The page hands the text in input 0;
// each file comes back by number.

#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_service.h"
#include "game/option_captions.h"
#include "reading/sheet_reader.h"
#include "web_buffers.h"

namespace npcgen::web {
namespace {

std::vector<ExportedFile> files;
// The pictures the files name (the actors' tokens), to go beside them.
std::vector<ExportedFile> pictures;
std::vector<std::string> unread;
// The options of the text's characters in order, as the page's cast knows
// them (none for one it does not), for the next export.
std::vector<std::optional<GeneratorOptions>> madeWith;
// The places of the characters the page marks kept, for the next export.
std::vector<int> keptPlaces;

// npcgen's JSON with "kept": true on the characters at `kept` (places in
// its characters' list, in order): the last member of each one's object,
// as the writer lays the list out (an object a line of its own, four
// blanks in; a string holds no raw line break).
std::string withKept(std::string json, const std::vector<int>& kept) {
    constexpr std::string_view kOpen = "\n    {\n";
    constexpr std::string_view kClose = "\n    }";
    constexpr std::string_view kMember = ",\n      \"kept\": true";
    std::size_t at = json.find("\"characters\": [");
    int place = -1;
    for (const int wanted : kept) {
        while (at != std::string::npos && place < wanted) {
            at = json.find(kOpen, at + 1);
            ++place;
        }
        if (at == std::string::npos) break;
        const std::size_t end = json.find(kClose, at + kOpen.size() - 1);
        if (end == std::string::npos) break;
        json.insert(end, kMember);
        at = end + kMember.size();
    }
    return json;
}

}  // namespace
}  // namespace npcgen::web

using namespace npcgen;
using namespace npcgen::web;

extern "C" {

// The options the next export's next character was made with, by the
// page's control indices, and whether it was made with a story; a level
// below 0 for one whose options are unknown. They are used only when the
// text reads as that many characters.
EMSCRIPTEN_KEEPALIVE void npcgen_export_made_with(int level, int species, int type, int mostlyHumans,
                                                  int noShamansOrSavages, int story) {
    const auto within = [](int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; };
    if (!within(level, LevelOptions.size()) || !within(species, SpeciesOptions.size()) ||
        !within(type, ClassOptions.size())) {
        madeWith.emplace_back();
        return;
    }
    madeWith.push_back(controlOptions(1, level, species, type, mostlyHumans, noShamansOrSavages));
    madeWith.back()->story = story != 0;
}

// The character at `place` among the next export's characters is kept:
// npcgen's JSON says so of it.
EMSCRIPTEN_KEEPALIVE void npcgen_export_kept(int place) { keptPlaces.push_back(place); }

// Exports input 0 in the format named by input 1 (a name of the export
// service's formats). Returns 1 with the files and the unread parts ready,
// or 0 with why the text cannot be read at all (or the name is no format's)
// as the result.
EMSCRIPTEN_KEEPALIVE int npcgen_export() {
    files.clear();
    pictures.clear();
    unread.clear();
    const std::string_view text = input(0);
    const std::string_view name = input(1);
    const std::optional<ExportFormat> format = exportFormatFromName(name);
    const std::vector<std::optional<GeneratorOptions>> made = std::move(madeWith);
    madeWith.clear();
    const std::vector<int> kept = std::move(keptPlaces);
    keptPlaces.clear();
    if (!format) {
        result() = "no format is called " + std::string(name);
        return 0;
    }
    TextExport exported = exportFromText(text, *format, std::nullopt, kExportBaseName,
                                         [&made](std::vector<Character>& characters) {
                                             if (characters.size() != made.size()) return;
                                             for (std::size_t i = 0; i < made.size(); ++i) characters[i].madeWith = made[i];
                                         });
    if (exported.failure) {
        result() = *exported.failure;
        return 0;
    }
    for (const UnreadPart& part : exported.unread) unread.push_back(describe(part));
    files = std::move(exported.files);
    pictures = std::move(exported.pictures);
    if (*format == ExportFormat::Json && !kept.empty()) {
        for (ExportedFile& file : files) file.bytes = withKept(std::move(file.bytes), kept);
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE int npcgen_unread_count() { return static_cast<int>(unread.size()); }
EMSCRIPTEN_KEEPALIVE void npcgen_unread(int index) { result() = unread.at(static_cast<std::size_t>(index)); }
EMSCRIPTEN_KEEPALIVE int npcgen_file_count() { return static_cast<int>(files.size()); }
EMSCRIPTEN_KEEPALIVE void npcgen_file_name(int index) { result() = files.at(static_cast<std::size_t>(index)).name; }
EMSCRIPTEN_KEEPALIVE void npcgen_file(int index) { result() = files.at(static_cast<std::size_t>(index)).bytes; }
EMSCRIPTEN_KEEPALIVE int npcgen_picture_count() { return static_cast<int>(pictures.size()); }
EMSCRIPTEN_KEEPALIVE void npcgen_picture_name(int index) { result() = pictures.at(static_cast<std::size_t>(index)).name; }
EMSCRIPTEN_KEEPALIVE void npcgen_picture(int index) { result() = pictures.at(static_cast<std::size_t>(index)).bytes; }

// Frees the files once the page has them.
EMSCRIPTEN_KEEPALIVE void npcgen_export_done() {
    std::vector<ExportedFile>().swap(files);
    std::vector<ExportedFile>().swap(pictures);
    std::vector<std::string>().swap(unread);
}

}  // extern "C"
