// What leaves the page: the text area's text read by the core's sheet
// reader and written in each format, and the stat cards' facts for print.
// The page hands the text in input 0; each file comes back by number.

#include <emscripten/emscripten.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/dice_code.h"
#include "character/roster.h"
#include "export/export_service.h"
#include "reading/sheet_reader.h"
#include "game/attribute.h"
#include "writing/json_writer.h"
#include "writing/sheet_text.h"
#include "web_buffers.h"
#include "web_sheet_pieces.h"

namespace npcgen::web {
namespace {

std::vector<ExportedFile> files;
std::vector<std::string> unread;

// One card's facts as JSON: the character's name, species, type and sex,
// its attributes and skills with their dice codes, its equipment as the
// sheet writes it, and the sheet's own closing lines (Force, points,
// special abilities, move).
void writeCard(JsonWriter& json, const Character& character) {
    json.beginObject();
    json.member("name", character.name);
    json.member("species", character.species.view());
    json.member("type", character.className.view());
    json.member("sex", character.sex.view());
    json.key("attributes");
    json.beginArray();
    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        json.beginObject(JsonWriter::Layout::Inline);
        json.member("name", AttributeTable[i].name);
        json.member("dice", DiceCode(character.attributes[i]));
        json.endObject();
    }
    json.endArray();
    json.key("skills");
    json.beginArray();
    for (const Skill& skill : character.skills) {
        json.beginObject(JsonWriter::Layout::Inline);
        json.member("name", skill.name.view());
        json.member("dice", DiceCode(skill.pips));
        json.endObject();
    }
    json.endArray();
    json.member("equipment", written([&](SheetWriter& to) {
        writeEquipment(character.equipment, to);
        writeMoney(character, to);
    }));
    json.key("lines");
    json.beginArray();
    for (const std::string& line : linesOf(written([&](SheetWriter& to) { writeForceLines(character, to); }))) {
        json.value(line);
    }
    for (const std::string& line :
         linesOf(written([&](SheetWriter& to) { writeSpecialAbilitiesAndMoveLines(character, to); }))) {
        json.value(line);
    }
    json.endArray();
    json.endObject();
}

std::string cards(std::span<const Character> characters) {
    std::string out;
    JsonWriter json(out);
    // On one line: the page only parses it.
    json.beginObject(JsonWriter::Layout::Inline);
    json.key("characters");
    json.beginArray();
    for (const Character& character : characters) writeCard(json, character);
    json.endArray();
    json.endObject();
    return out;
}

}  // namespace
}  // namespace npcgen::web

using namespace npcgen;
using namespace npcgen::web;

extern "C" {

// Exports input 0 in the format named by input 1 (a name of the export
// service's formats, or "cards" for the stat cards' facts). Returns 1 with
// the files and the unread parts ready, or 0 with why the text cannot be
// read at all (or the name is no format's) as the result.
EMSCRIPTEN_KEEPALIVE int npcgen_export() {
    files.clear();
    unread.clear();
    const std::string_view text = input(0);
    const std::string_view name = input(1);
    if (name == "cards") {
        Reading reading = readSheets(text);
        if (reading.failure) {
            result() = *reading.failure;
            return 0;
        }
        for (const UnreadPart& part : reading.roster.unread) unread.push_back(describe(part));
        files.push_back({"cards.json", cards(reading.roster.characters)});
        return 1;
    }
    const std::optional<ExportFormat> format = exportFormatFromName(name);
    if (!format) {
        result() = "no format is called " + std::string(name);
        return 0;
    }
    TextExport exported = exportFromText(text, *format);
    if (exported.failure) {
        result() = *exported.failure;
        return 0;
    }
    for (const UnreadPart& part : exported.unread) unread.push_back(describe(part));
    files = std::move(exported.files);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int npcgen_unread_count() { return static_cast<int>(unread.size()); }
EMSCRIPTEN_KEEPALIVE void npcgen_unread(int index) { result() = unread.at(static_cast<std::size_t>(index)); }
EMSCRIPTEN_KEEPALIVE int npcgen_file_count() { return static_cast<int>(files.size()); }
EMSCRIPTEN_KEEPALIVE void npcgen_file_name(int index) { result() = files.at(static_cast<std::size_t>(index)).name; }
EMSCRIPTEN_KEEPALIVE void npcgen_file(int index) { result() = files.at(static_cast<std::size_t>(index)).bytes; }

// Frees the files once the page has them.
EMSCRIPTEN_KEEPALIVE void npcgen_export_done() {
    std::vector<ExportedFile>().swap(files);
    std::vector<std::string>().swap(unread);
}

}  // extern "C"
