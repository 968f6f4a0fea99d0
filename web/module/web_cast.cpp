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
#include <memory>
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
#include "reading/item_stats.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "writing/sheet_text.h"
#include "writing/json_writer.h"
#include "writing/sheet_writer.h"
#include "web_buffers.h"

namespace npcgen::web {
namespace {

using Layout = JsonWriter::Layout;

// What `write` writes to a sheet writer of its own: a piece of a sheet as
// the core's sheet writer writes it.
template <class Write>
std::string written(Write write) {
    std::string text;
    SheetWriter out(text);
    write(out);
    return text;
}

// The lines a sheet writer wrote, without the line breaks it began them with.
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

// What follows the last sheet of a text, and what stands between two.
const std::string& lastEnd() {
    static const std::string end = written([](SheetWriter& out) { writeSheetEnd(false, out); });
    return end;
}
const std::string& betweenEnd() {
    static const std::string end = written([](SheetWriter& out) { writeSheetEnd(true, out); });
    return end;
}

// A run made in steps: the same draws in the same order as a run made at once.
struct SteppedRun {
    GeneratorOptions options;
    std::optional<Pcg32RandomSource> random;
    NpcRecord record;
    Character character;
    std::unique_ptr<StoryDeck> stories;
    // With stories, the ties: a circle of characters is made and tied at
    // once (as a run made at once does), then handed out.
    std::unique_ptr<TieDraw> ties;
    std::vector<Character> circle;
    std::size_t nextInCircle = 0;
    int count = 0;
    int made = 0;
};
SteppedRun run;

void writeStrings(JsonWriter& json, const std::vector<std::string>& texts) {
    json.beginArray(Layout::Inline);
    for (const std::string& text : texts) json.value(text);
    json.endArray();
}

void writeSkill(JsonWriter& json, const Skill& skill) {
    json.beginObject(Layout::Inline);
    json.member("name", skill.name.view());
    json.member("dice", DiceCode(skill.pips));
    json.endObject();
}

// The card's groups of equipment, each with the kind of item the core's
// item reader says it holds.
struct EquipmentGroup {
    std::string_view key;
    ItemKind kind;
};
constexpr EquipmentGroup kEquipmentGroups[] = {
    {"weapons", ItemKind::Weapon},
    {"armour", ItemKind::Armour},
    {"gear", ItemKind::Gear},
};

// A card's facts: name, species, type and sex, each attribute with the
// skills rated on it, the skills rated on none, the equipment in groups, the
// money as the sheet writes it, and the sheet's closing lines (Force,
// points, special abilities, move), label and value apart.
void writeCard(JsonWriter& json, const Character& character) {
    json.beginObject(Layout::Inline);
    json.member("name", character.name);
    json.member("species", character.species.view());
    json.member("type", character.className.view());
    json.member("sex", character.sex.view());
    json.key("attributes");
    json.beginArray();
    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        json.beginObject();
        json.member("name", AttributeTable[i].name);
        json.member("dice", DiceCode(character.attributes[i]));
        json.key("skills");
        json.beginArray();
        for (const Skill& skill : character.skills) {
            if (skill.attribute && attributeIndex(*skill.attribute) == i) writeSkill(json, skill);
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.key("otherSkills");
    json.beginArray();
    for (const Skill& skill : character.skills) {
        if (!skill.attribute) writeSkill(json, skill);
    }
    json.endArray();
    const std::vector<StatedItem> equipment = statedEquipment(character);
    for (const EquipmentGroup& group : kEquipmentGroups) {
        json.key(group.key);
        json.beginArray();
        for (const StatedItem& item : equipment) {
            if (item.kind() == group.kind) json.value(item.item.text);
        }
        json.endArray();
    }
    json.member("money", written([&](SheetWriter& to) { writeMoney(character, to); }));
    json.key("lines");
    json.beginArray();
    std::vector<std::string> lines = linesOf(written([&](SheetWriter& to) { writeForceLines(character, to); }));
    for (std::string& line : linesOf(written([&](SheetWriter& to) { writeSpecialAbilitiesAndMoveLines(character, to); }))) {
        lines.push_back(std::move(line));
    }
    for (const std::string& line : lines) {
        const std::string_view text = line;
        const std::size_t colon = text.find(": ");
        json.beginObject();
        json.member("label", colon == std::string_view::npos ? std::string_view() : text.substr(0, colon + 1));
        json.member("value", colon == std::string_view::npos ? text : text.substr(colon + 2));
        json.endObject();
    }
    json.endArray();
    // Who the character is, label and value, and the game master's notes.
    if (character.story) {
        json.key("story");
        json.beginArray();
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            if (!character.story->fields[i]) continue;
            json.beginObject();
            json.member("label", kStoryFieldCaptions[i]);
            json.member("value", character.story->fields[i]->view());
            json.endObject();
        }
        json.endArray();
    }
    // The ties the sheet shows, as words (whom they name is the cast's to
    // say: see npcgen_cast_ties).
    if (character.story && !character.story->ties.empty()) {
        json.key("ties");
        json.beginArray();
        for (const Tie& tie : character.story->ties) {
            if (!tie.secret) json.value(tie.text.view());
        }
        json.endArray();
    }
    if (character.notes) json.member("notes", character.notes->text);
    json.endObject();
}

}  // namespace

std::string castText(const std::vector<std::string_view>& sheets) {
    std::size_t size = lastEnd().size();
    for (const std::string_view sheet : sheets) size += sheet.size() + betweenEnd().size();
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0) text += betweenEnd();
        text += sheets[i];
    }
    if (!sheets.empty()) text += lastEnd();
    return text;
}

// One character's sheet without its end (its story and notes included; what
// stood after the notes is the cast's to put back).
std::string sheetOf(const Character& character) {
    if (character.notes && character.notes->gapAfter) {
        Character alone = character;
        alone.notes->gapAfter.reset();
        return sheetOf(alone);
    }
    std::string text = written([&](SheetWriter& out) { writeSheet(character, false, out); });
    text.resize(text.size() - lastEnd().size());
    return text;
}

}  // namespace npcgen::web

using namespace npcgen;
using namespace npcgen::web;

extern "C" {

// The core's sheet ends as JSON: {"between": ..., "last": ...}.
EMSCRIPTEN_KEEPALIVE void npcgen_sheet_ends() {
    result().clear();
    JsonWriter json(result());
    json.beginObject(Layout::Inline);
    json.member("between", betweenEnd());
    json.member("last", lastEnd());
    json.endObject();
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
    run.stories = storyDeckFor(seedInUse());
    if (run.stories) run.ties = std::make_unique<TieDraw>(run.stories->tablesShared(), run.stories->seed());
    run.count = charactersInRun(run.options);
    return run.count;
}

// Makes up to `most` more characters of the run: their sheets as a JSON
// array is the result. Returns how many are still to be made.
EMSCRIPTEN_KEEPALIVE int npcgen_run_step(int most) {
    std::vector<std::string> sheets;
    while (run.made < run.count && static_cast<int>(sheets.size()) < most) {
        if (run.ties) {
            if (run.nextInCircle == run.circle.size()) {
                const auto total = static_cast<std::size_t>(run.count);
                const TieDraw::Circle at = TieDraw::circleOf(total, static_cast<std::size_t>(run.made));
                run.circle.assign(at.size, Character{});
                for (std::size_t i = 0; i < at.size; ++i) {
                    run.record.resetForNextCharacter();
                    makeCharacter(run.options, run.record, *run.random, run.circle[i]);
                    addStory(*run.stories, at.first + i, run.record, run.circle[i]);
                }
                run.ties->draw(run.circle, at.first);
                run.nextInCircle = 0;
            }
            sheets.push_back(sheetOf(run.circle[run.nextInCircle++]));
            ++run.made;
            continue;
        }
        run.record.resetForNextCharacter();
        run.character.clear();
        makeCharacter(run.options, run.record, *run.random, run.character);
        if (run.stories) addStory(*run.stories, static_cast<std::size_t>(run.made), run.record, run.character);
        sheets.push_back(sheetOf(run.character));
        ++run.made;
    }
    result().clear();
    JsonWriter json(result());
    writeStrings(json, sheets);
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
    result().clear();
    JsonWriter json(result());
    json.beginObject(Layout::Inline);
    if (reading.failure) {
        json.member("failure", *reading.failure);
        json.endObject();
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
    json.key("items");
    json.beginArray();
    std::size_t at = 0;
    for (const Place& place : order) {
        const std::size_t begin = offset(lines[place.span.first].data());
        const std::string_view last = lines[place.span.end - 1];
        const std::size_t end = offset(last.data()) + last.size();
        json.beginObject();
        json.member(place.unread == std::string_view::npos ? "sheet" : "note", text.substr(begin, end - begin));
        if (place.unread != std::string_view::npos) {
            json.member("problem", describe(reading.roster.unread[place.unread]));
        }
        json.member("before", text.substr(at, begin - at));
        json.endObject();
        at = end;
    }
    json.endArray();
    json.member("after", text.substr(at));
    json.endObject();
}

// The cards of sheets: input 0 holds sheets, each ended by a NUL. The
// result is a JSON array with each one's facts (null for a text that does
// not read as one sheet).
EMSCRIPTEN_KEEPALIVE void npcgen_cards() {
    const std::string_view sheets = input(0);
    std::string out;
    JsonWriter json(out);
    json.beginArray(Layout::Inline);
    for (std::size_t start = 0; start < sheets.size();) {
        std::size_t end = sheets.find('\0', start);
        if (end == std::string_view::npos) end = sheets.size();
        const Reading reading = readSheets(sheets.substr(start, end - start));
        if (reading.failure || reading.roster.characters.size() != 1 || !reading.roster.unread.empty()) {
            json.null();
        } else {
            writeCard(json, reading.roster.characters.front());
        }
        start = end + 1;
    }
    json.endArray();
    result() = std::move(out);
}

}  // extern "C"
