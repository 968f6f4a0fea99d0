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
#include <iterator>
#include <tuple>
#include <vector>

#include "character/npc_record.h"
#include "character/roster.h"
#include "frontend/count_text.h"
#include "game/option_captions.h"
#include "game/attribute.h"
#include "random/pcg32_random_source.h"
#include "reading/json_reader.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "writing/card_facts.h"
#include "writing/sheet_text.h"
#include "writing/json_writer.h"
#include "writing/sheet_writer.h"
#include "writing/token_art.h"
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

void writeSkill(JsonWriter& json, const CardSkill& skill) {
    json.beginObject(Layout::Inline);
    json.member("name", skill.name);
    json.member("dice", skill.dice);
    json.endObject();
}

void writeSkills(JsonWriter& json, const std::vector<CardSkill>& skills) {
    json.beginArray();
    for (const CardSkill& skill : skills) writeSkill(json, skill);
    json.endArray();
}

void writeLine(JsonWriter& json, const CardLine& line) {
    json.beginObject();
    json.member("label", line.label);
    json.member("value", line.value);
    if (!line.parts.empty()) {
        json.key("parts");
        json.beginArray();
        for (const CardPart& part : line.parts) {
            json.beginObject(Layout::Inline);
            json.member("name", part.name);
            json.member("text", part.text);
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
}

// The keys of the card's groups of equipment, in the card's order.
constexpr std::string_view kEquipmentKeys[] = {"weapons", "armour", "gear"};

// A card's facts as the core builds them (writing/card_facts.h): the head
// (the character's token as SVG, name, species, type and sex), the
// story, each attribute with the skills rated on it, the skills rated on
// none, the equipment in groups, the money as the sheet writes it or that
// there is no equipment, and the sheet's closing lines (Force, points,
// special abilities with the abilities they name, move) in the sheet's
// words, label and value apart; then the notes.
void writeCard(JsonWriter& json, const Character& character, ItemStatsMemo& memo) {
    const CardFacts card = cardFacts(character, memo);
    json.beginObject(Layout::Inline);
    json.member("token", tokenSvg(card.token));
    json.member("name", card.name);
    json.member("species", card.species);
    json.member("type", card.type);
    json.member("sex", card.sex);
    if (!card.story.empty()) {
        json.key("story");
        json.beginArray();
        for (const CardStoryLine& field : card.story) {
            json.beginObject();
            json.member("key", field.key);
            json.member("label", field.caption);
            json.member("value", field.text);
            if (field.gameMasterOnly) json.member("gameMasterOnly", true);
            json.endObject();
        }
        json.endArray();
    }
    // The ties after the story: each one's words, the character it names
    // (counted from 1, as the cast's JSON counts them; null when it names
    // nobody of the cast, which the card says), its kind, and whether it is
    // a secret for the game master's eyes.
    if (!card.ties.empty()) {
        json.key("ties");
        json.beginArray();
        for (const CardTie& tie : card.ties) {
            json.beginObject();
            json.member("text", tie.text);
            json.member("character", tie.other ? std::optional<std::size_t>(*tie.other + 1) : std::nullopt);
            if (!tie.kind.empty()) json.member("kind", tie.kind);
            if (tie.gameMasterOnly) json.member("gameMasterOnly", true);
            json.endObject();
        }
        json.endArray();
    }
    json.key("attributes");
    json.beginArray();
    for (const CardAttribute& attribute : card.attributes) {
        json.beginObject();
        json.member("name", attribute.name);
        json.member("dice", attribute.dice);
        json.key("skills");
        writeSkills(json, attribute.skills);
        json.endObject();
    }
    json.endArray();
    json.key("otherSkills");
    writeSkills(json, card.otherSkills);
    static_assert(std::size(kEquipmentKeys) == std::tuple_size_v<decltype(card.equipment)>);
    for (std::size_t i = 0; i < card.equipment.size(); ++i) {
        json.key(kEquipmentKeys[i]);
        json.beginArray();
        for (const std::string_view item : card.equipment[i].items) json.value(item);
        json.endArray();
    }
    if (card.money) json.member("money", *card.money);
    json.member("noEquipment", card.noEquipment);
    json.key("lines");
    json.beginArray();
    for (const CardLine& line : card.forceLines) writeLine(json, line);
    if (card.specialAbilities) writeLine(json, *card.specialAbilities);
    writeLine(json, card.move);
    json.endArray();
    if (card.notes) json.member("notes", *card.notes);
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

namespace {

// The members of a cast's reading (see npcgen_read_cast) of `text`.
void writeCastReading(std::string_view text, JsonWriter& json) {
    SheetPlaces places;
    const Reading reading = readSheets(text, places);
    if (reading.failure) {
        json.member("failure", *reading.failure);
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
}

// The places, among the characters read, of those npcgen's JSON marks
// "kept": true. A scan of text the JSON reader has read (so valid JSON):
// the members of each entry of the characters' list, which is the list at
// the root or the root's "characters"; entries that were not read as
// characters (the roster's unread parts, by their place in the list) are
// not counted.
std::vector<int> keptPlaces(std::string_view text, const Roster& roster) {
    std::vector<int> kept;
    if (text.find("\"kept\"") == std::string_view::npos) return kept;
    const auto blank = [&](std::size_t at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
        return at;
    };
    int depth = 0;
    int listDepth = -1;  // the depth of the characters' list once in it
    int entry = -1;
    std::string_view rootKey;
    std::vector<int> entries;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            const std::string_view string = text.substr(i + 1, end - i - 1);
            i = end;
            const std::size_t colon = blank(end + 1);
            if (colon >= text.size() || text[colon] != ':') continue;
            if (depth == 1) rootKey = string;
            if (listDepth > 0 && depth == listDepth + 1 && string == "kept" &&
                text.substr(blank(colon + 1), 4) == "true") {
                entries.push_back(entry);
            }
        } else if (c == '{' || c == '[') {
            ++depth;
            if (listDepth < 0 && c == '[' && (depth == 1 || (depth == 2 && rootKey == "characters"))) listDepth = depth;
            if (depth == listDepth + 1) ++entry;
        } else if (c == '}' || c == ']') {
            if (depth == listDepth) listDepth = -2;  // the list is over
            --depth;
        }
    }
    for (const int at : entries) {
        int before = 0;
        bool read = true;
        for (const UnreadPart& part : roster.unread) {
            if (part.line != 0) continue;
            if (part.sheet - 1 < at) ++before;
            if (part.sheet - 1 == at) read = false;
        }
        if (read) kept.push_back(at - before);
    }
    return kept;
}

}  // namespace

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
    result().clear();
    JsonWriter json(result());
    json.beginObject(Layout::Inline);
    writeCastReading(input(0), json);
    json.endObject();
}

// Reads input 0 as a file opened: npcgen's JSON, or sheet text. Either
// gives a cast's reading as npcgen_read_cast gives it ("json": which it
// was) and "unread": the parts not read, as the window reports them. JSON
// is read by the core's JSON reader and its characters (and parts not
// read) stand as sheet text, with "madeWith": each character's options by
// the page's control indices (null where unknown), and "kept": the places
// of the characters it marks kept.
EMSCRIPTEN_KEEPALIVE void npcgen_open_cast() {
    const std::string_view text = input(0);
    const bool isJson = isJsonText(text);
    const Reading reading = isJson ? readJson(text) : readSheets(text);
    std::string out;
    JsonWriter json(out);
    json.beginObject(Layout::Inline);
    if (reading.failure) {
        json.member("failure", *reading.failure);
        json.endObject();
        result() = std::move(out);
        return;
    }
    json.member("json", isJson);
    json.key("unread");
    json.beginArray();
    for (const UnreadPart& part : reading.roster.unread) json.value(describe(part));
    json.endArray();
    if (!isJson) {
        writeCastReading(text, json);
        json.endObject();
        result() = std::move(out);
        return;
    }
    writeCastReading(rosterSheetText(reading.roster), json);
    const auto indexOf = [](const auto& options, const auto& choice) {
        for (std::size_t i = 0; i < options.size(); ++i) {
            if constexpr (requires { options[i].species; }) {
                if (options[i].species == choice) return static_cast<int>(i);
            } else {
                if (options[i].characterClass == choice) return static_cast<int>(i);
            }
        }
        return 0;
    };
    json.key("madeWith");
    json.beginArray();
    for (const Character& character : reading.roster.characters) {
        if (!character.madeWith) {
            json.null();
            continue;
        }
        const GeneratorOptions& made = *character.madeWith;
        json.beginObject(Layout::Inline);
        json.member("level", made.experienceChoice - 1);
        json.member("species", indexOf(SpeciesOptions, made.speciesChoice));
        json.member("type", indexOf(ClassOptions, made.classChoice));
        json.member("mostlyHumans", made.mostlyHumans);
        json.member("noShamansOrSavages", made.noShamansOrSavages);
        json.member("story", made.story);
        json.endObject();
    }
    json.endArray();
    json.key("kept");
    json.beginArray();
    for (const int place : keptPlaces(text, reading.roster)) json.value(place);
    json.endArray();
    json.endObject();
    result() = std::move(out);
}

// The cards of sheets: input 0 holds sheets, each ended by a NUL. The
// result is a JSON array with each one's facts (null for a text that does
// not read as one sheet).
EMSCRIPTEN_KEEPALIVE void npcgen_cards() {
    const std::string_view sheets = input(0);
    std::string out;
    JsonWriter json(out);
    json.beginArray(Layout::Inline);
    ItemStatsMemo memo;
    for (std::size_t start = 0; start < sheets.size();) {
        std::size_t end = sheets.find('\0', start);
        if (end == std::string_view::npos) end = sheets.size();
        const Reading reading = readSheets(sheets.substr(start, end - start));
        if (reading.failure || reading.roster.characters.size() != 1 || !reading.roster.unread.empty()) {
            json.null();
        } else {
            writeCard(json, reading.roster.characters.front(), memo);
        }
        start = end + 1;
    }
    json.endArray();
    result() = std::move(out);
}

}  // extern "C"
