// The page's cast: characters made one at a time (a run in steps, so the
// page can show the first cards while the rest are made, and a single
// character for a card's re-roll), each as its own sheet; a text read back
// into sheets and notes; and a card's facts from the character value.
//
// A cast's text is its sheets joined by the core's sheet ends (see
// npcgen_sheet_ends), which gives a run's text byte for byte.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/npc_record.h"
#include "character/roster.h"
#include "frontend/count_text.h"
#include "frontend/option_captions.h"
#include "game/attribute.h"
#include "game/dice_code.h"
#include "random/pcg32_random_source.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "writing/sheet_text.h"
#include "writing/json_writer.h"
#include "writing/sheet_writer.h"
#include "web_buffers.h"
#include "web_sheet_pieces.h"

namespace npcgen::web {

void appendJson(std::string& out, std::string_view text) {
    JsonWriter json(out);
    json.value(text);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

namespace {

// What follows the last sheet of a text, and what stands between two.
const std::string& lastEnd() {
    static const std::string end = written([](SheetWriter& out) { writeSheetEnd(false, out); });
    return end;
}
const std::string& betweenEnd() {
    static const std::string end = written([](SheetWriter& out) { writeSheetEnd(true, out); });
    return end;
}

// One character's sheet without its end.
std::string sheetOf(const Character& character) {
    std::string text = written([&](SheetWriter& out) { writeSheet(character, false, out); });
    text.resize(text.size() - lastEnd().size());
    return text;
}

// A run made in steps: the same draws in the same order as a run made at once.
struct SteppedRun {
    GeneratorOptions options;
    std::optional<Pcg32RandomSource> random;
    NpcRecord record;
    Character character;
    int count = 0;
    int made = 0;
};
SteppedRun run;

void appendStrings(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ',';
        appendJson(out, texts[i]);
    }
    out += ']';
}

void appendSkill(std::string& out, const Skill& skill) {
    out += "{\"name\":";
    appendJson(out, skill.name.view());
    out += ",\"dice\":";
    appendJson(out, DiceCode(skill.pips));
    out += '}';
}

// The equipment as items: a modifier ("modified (+1D damage) ") joins the
// item it modifies. Weapons are the heavy and personal weapons' rules (H,
// P), armour the armour rules' (A); the rest, and text no rule writes, is gear.
struct EquipmentGroups {
    std::vector<std::string> weapons;
    std::vector<std::string> armour;
    std::vector<std::string> gear;
};

EquipmentGroups equipmentGroups(const Character& character) {
    EquipmentGroups groups;
    std::string pending;
    for (const EquipmentPiece& piece : character.equipment) {
        std::string text = pending + std::string(piece.text.view());
        const bool modifier = !text.empty() && text.back() == ' ' && !text.ends_with(", ");
        if (modifier) {
            pending = std::move(text);
            continue;
        }
        pending.clear();
        // The item without its separator and blanks.
        while (!text.empty() && (text.back() == ' ' || text.back() == ',')) text.pop_back();
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        text.erase(0, first);
        const char kind = piece.rule.empty() ? '\0' : piece.rule.front();
        (kind == 'H' || kind == 'P' ? groups.weapons : kind == 'A' ? groups.armour : groups.gear)
            .push_back(std::move(text));
    }
    if (!pending.empty()) groups.gear.push_back(pending);
    return groups;
}

// A card's facts: name, species, type and sex, each attribute with the
// skills rated on it, the skills rated on none, the equipment in groups, the
// money as the sheet writes it, and the sheet's closing lines (Force,
// points, special abilities, move), label and value apart.
void appendCard(std::string& out, const Character& character) {
    out += "{\"name\":";
    appendJson(out, character.name);
    out += ",\"species\":";
    appendJson(out, character.species.view());
    out += ",\"type\":";
    appendJson(out, character.className.view());
    out += ",\"sex\":";
    appendJson(out, character.sex.view());
    out += ",\"attributes\":[";
    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        if (i > 0) out += ',';
        out += "{\"name\":";
        appendJson(out, AttributeTable[i].name);
        out += ",\"dice\":";
        appendJson(out, DiceCode(character.attributes[i]));
        out += ",\"skills\":[";
        bool first = true;
        for (const Skill& skill : character.skills) {
            if (!skill.attribute || attributeIndex(*skill.attribute) != i) continue;
            if (!first) out += ',';
            first = false;
            appendSkill(out, skill);
        }
        out += "]}";
    }
    out += "],\"otherSkills\":[";
    bool first = true;
    for (const Skill& skill : character.skills) {
        if (skill.attribute) continue;
        if (!first) out += ',';
        first = false;
        appendSkill(out, skill);
    }
    const EquipmentGroups groups = equipmentGroups(character);
    out += "],\"weapons\":";
    appendStrings(out, groups.weapons);
    out += ",\"armour\":";
    appendStrings(out, groups.armour);
    out += ",\"gear\":";
    appendStrings(out, groups.gear);
    out += ",\"money\":";
    appendJson(out, written([&](SheetWriter& to) { writeMoney(character, to); }));
    out += ",\"lines\":[";
    std::vector<std::string> lines = linesOf(written([&](SheetWriter& to) { writeForceLines(character, to); }));
    for (std::string& line : linesOf(written([&](SheetWriter& to) { writeSpecialAbilitiesAndMoveLines(character, to); }))) {
        lines.push_back(std::move(line));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += ',';
        const std::size_t colon = lines[i].find(": ");
        out += "{\"label\":";
        appendJson(out, colon == std::string::npos ? std::string_view() : std::string_view(lines[i]).substr(0, colon + 1));
        out += ",\"value\":";
        appendJson(out, colon == std::string::npos ? std::string_view(lines[i]) : std::string_view(lines[i]).substr(colon + 2));
        out += '}';
    }
    out += "]}";
}

}  // namespace
}  // namespace npcgen::web

using namespace npcgen;
using namespace npcgen::web;

extern "C" {

// The core's sheet ends as JSON: {"between": ..., "last": ...}.
EMSCRIPTEN_KEEPALIVE void npcgen_sheet_ends() {
    std::string& out = result();
    out = "{\"between\":";
    appendJson(out, betweenEnd());
    out += ",\"last\":";
    appendJson(out, lastEnd());
    out += '}';
}

// Starts a run with the seed given last, the controls and the count text
// (input 1), to be made in steps by npcgen_run_step. Returns how many
// characters it makes, or 0 with the hint as the result.
EMSCRIPTEN_KEEPALIVE int npcgen_run_start(int level, int species, int type, int mostlyHumans,
                                          int noShamansOrSavages) {
    const std::optional<std::int16_t> count = countFromText(input(1));
    if (!count) {
        result() = kCountHint;
        return 0;
    }
    run = {};
    run.options = controlOptions(*count, level, species, type, mostlyHumans, noShamansOrSavages);
    run.random.emplace(Pcg32RandomSource::reproducible(seedInUse()));
    run.count = charactersInRun(run.options);
    return run.count;
}

// Makes up to `most` more characters of the run: their sheets as a JSON
// array is the result. Returns how many are still to be made.
EMSCRIPTEN_KEEPALIVE int npcgen_run_step(int most) {
    std::vector<std::string> sheets;
    while (run.made < run.count && static_cast<int>(sheets.size()) < most) {
        run.record.resetForNextCharacter();
        run.character.clear();
        makeCharacter(run.options, run.record, *run.random, run.character);
        sheets.push_back(sheetOf(run.character));
        ++run.made;
    }
    result().clear();
    appendStrings(result(), sheets);
    return run.count - run.made;
}

// Reads input 0 as a cast: {"items": [{"sheet": ...} or {"note": ...,
// "problem": ...}], "after": ...} in the order they stand; or {"failure":
// why} when the text cannot be read at all. Each item is its text exactly
// as it stands (its first line to its last that is not empty) with
// "before": what stands between it and the item before it (for the first,
// what opens the text); "after" is what follows the last. Joined in order,
// they are the text byte for byte, so a cast's cards and its text are one.
EMSCRIPTEN_KEEPALIVE void npcgen_read_cast() {
    const std::string_view text = input(0);
    SheetPlaces places;
    const Reading reading = readSheets(text, places);
    std::string& out = result();
    if (reading.failure) {
        out = "{\"failure\":";
        appendJson(out, *reading.failure);
        out += '}';
        return;
    }
    const std::vector<std::string_view> lines = textLines(text);
    const auto offset = [&](const char* at) { return static_cast<std::size_t>(at - text.data()); };
    struct Place {
        LineSpan span;
        std::size_t unread;  // its index in the roster's unread parts, or npos for a sheet
    };
    std::vector<Place> order;
    order.reserve(places.characters.size() + places.unread.size());
    for (const LineSpan& span : places.characters) order.push_back({span, std::string_view::npos});
    for (std::size_t i = 0; i < places.unread.size(); ++i) order.push_back({places.unread[i], i});
    std::stable_sort(order.begin(), order.end(),
                     [](const Place& a, const Place& b) { return a.span.first < b.span.first; });
    out = "{\"items\":[";
    std::size_t at = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Place& place = order[i];
        const std::size_t begin = offset(lines[place.span.first].data());
        const std::string_view last = lines[place.span.end - 1];
        const std::size_t end = offset(last.data()) + last.size();
        if (i > 0) out += ',';
        out += place.unread == std::string_view::npos ? "{\"sheet\":" : "{\"note\":";
        appendJson(out, text.substr(begin, end - begin));
        if (place.unread != std::string_view::npos) {
            out += ",\"problem\":";
            appendJson(out, describe(reading.roster.unread[place.unread]));
        }
        out += ",\"before\":";
        appendJson(out, text.substr(at, begin - at));
        out += '}';
        at = end;
    }
    out += "],\"after\":";
    appendJson(out, text.substr(at));
    out += '}';
}

// The cards of sheets: input 0 holds sheets, each ended by a NUL. The
// result is a JSON array with each one's facts (null for a text that does
// not read as one sheet).
EMSCRIPTEN_KEEPALIVE void npcgen_cards() {
    const std::string_view sheets = input(0);
    std::string out = "[";
    std::size_t start = 0;
    bool first = true;
    while (start < sheets.size()) {
        std::size_t end = sheets.find('\0', start);
        if (end == std::string_view::npos) end = sheets.size();
        const Reading reading = readSheets(sheets.substr(start, end - start));
        if (!first) out += ',';
        first = false;
        if (reading.failure || reading.roster.characters.size() != 1 || !reading.roster.unread.empty()) {
            out += "null";
        } else {
            appendCard(out, reading.roster.characters.front());
        }
        start = end + 1;
    }
    out += ']';
    result() = std::move(out);
}

}  // extern "C"
