// The cast's ties for the page: whom each tie on a card names, the cast's
// relationship map as the core's Graphviz graph (the page lays it out with
// Graphviz too, so it is the window's picture), and the ties of characters
// re-rolled moved through the cast.
//
// Each call reads the cast from input 0: its characters' sheets in order,
// each ended by a NUL, without what stands between them (the page keeps
// notes apart). A sheet that does not read as one character keeps its
// place, with no name and no ties.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/sheet_reader.h"
#include "story/cast_ties.h"
#include "story/story_deck.h"
#include "writing/json_writer.h"
#include "writing/tie_map.h"
#include "web_buffers.h"

namespace npcgen::web {
namespace {

using Layout = JsonWriter::Layout;

// The NUL-ended texts of `texts`, in order.
std::vector<std::string_view> parts(std::string_view texts) {
    std::vector<std::string_view> found;
    for (std::size_t start = 0; start < texts.size();) {
        std::size_t end = texts.find('\0', start);
        if (end == std::string_view::npos) end = texts.size();
        found.push_back(texts.substr(start, end - start));
        start = end + 1;
    }
    return found;
}

// One sheet read as one character (an empty one when it is not one sheet).
Character characterOf(std::string_view sheet) {
    Reading reading = readSheets(sheet);
    if (reading.failure || reading.roster.characters.size() != 1) return {};
    return std::move(reading.roster.characters.front());
}

// Sheets read as one cast, whom each tie names found in it: read as the
// cast's text at once, or (when that text does not read as those sheets,
// one for one) one by one.
std::vector<Character> castOf(const std::vector<std::string_view>& sheets) {
    Reading reading = readSheets(castText(sheets));
    std::vector<Character> cast;
    if (!reading.failure && reading.roster.unread.empty() && reading.roster.characters.size() == sheets.size()) {
        cast = std::move(reading.roster.characters);
    } else {
        cast.reserve(sheets.size());
        for (const std::string_view sheet : sheets) cast.push_back(characterOf(sheet));
    }
    linkTies(cast, storyTablesInUse()->ties());
    return cast;
}

std::vector<Character> castOfInput() { return castOf(parts(input(0))); }

}  // namespace
}  // namespace npcgen::web

using namespace npcgen;
using namespace npcgen::web;

extern "C" {

// Each character's ties as its card shows them (the secret ones stand in
// its story): a JSON array, a list a character, each tie {"before", "name",
// "after", "other", "kind"}: its words cut around the name of the one it
// names, and that one's place in the cast (null, and the whole words in
// "before", when it names nobody of the cast).
EMSCRIPTEN_KEEPALIVE void npcgen_cast_ties() {
    const std::vector<Character> cast = castOfInput();
    result().clear();
    JsonWriter json(result());
    json.beginArray(Layout::Inline);
    for (const Character& character : cast) {
        json.beginArray(Layout::Inline);
        if (character.story) {
            for (const Tie& tie : character.story->ties) {
                if (tie.secret) continue;
                const std::string_view text = tie.text.view();
                const bool named = tie.other && *tie.other < cast.size() && tie.nameSize > 0 &&
                                   tie.nameAt + tie.nameSize <= text.size();
                json.beginObject(Layout::Inline);
                json.member("before", named ? text.substr(0, tie.nameAt) : text);
                json.member("name", named ? text.substr(tie.nameAt, tie.nameSize) : std::string_view());
                json.member("after", named ? text.substr(tie.nameAt + tie.nameSize) : std::string_view());
                json.key("other");
                if (named) {
                    json.value(*tie.other);
                } else {
                    json.null();
                }
                json.member("kind", tie.kind);
                json.endObject();
            }
        }
        json.endArray();
    }
    json.endArray();
}

// The cast's relationship map: {"dot": the core's graph, "whole": whether
// it shows the whole cast, "focus": the place of the character a larger
// cast's map is drawn around, "names": the names to choose that one from
// (none for a whole map)}. `focus` is that one's place;
// below 0, the first character with a tie.
EMSCRIPTEN_KEEPALIVE void npcgen_tie_map(int focus) {
    const std::vector<Character> cast = castOfInput();
    std::optional<std::size_t> around;
    const bool whole = cast.size() <= kLargestWholeMap;
    if (!whole) {
        if (focus >= 0 && static_cast<std::size_t>(focus) < cast.size()) {
            around = static_cast<std::size_t>(focus);
        } else {
            around = 0;
            for (std::size_t i = 0; i < cast.size(); ++i) {
                if (cast[i].story && !cast[i].story->ties.empty()) {
                    around = i;
                    break;
                }
            }
        }
    }
    result().clear();
    JsonWriter json(result());
    json.beginObject(Layout::Inline);
    json.member("dot", tieMapDot(cast, around));
    json.member("whole", whole);
    json.member("focus", around);
    json.key("names");
    json.beginArray(Layout::Inline);
    if (!whole) {
        for (const Character& character : cast) json.value(character.name);
    }
    json.endArray();
    json.endObject();
}

// Characters re-rolled in a cast, their ties with them: input 0 holds, for
// each character in order, its sheet and the sheet it is re-rolled to
// (empty when it stays), each ended by a NUL. Each new character draws its
// own ties again among the cast, and the ties others hold to the one it
// replaces follow it where they fit (see TieDraw::reroll); the ties of the
// characters that stay among themselves are left as they are. A character
// made again without a story draws and moves no tie. The ties are
// drawn from the story seed of the seed given last (npcgen_use_seed). The
// result is a JSON array, a text a character: its sheet where its ties
// changed, else null (its sheet, or the new one, stands as given).
EMSCRIPTEN_KEEPALIVE void npcgen_reroll_ties() {
    const std::vector<std::string_view> pairs = parts(input(0));
    std::vector<std::string_view> sheets;
    std::vector<std::size_t> renewed;
    std::vector<Character> fresh;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        sheets.push_back(pairs[i]);
        const std::string_view next = i + 1 < pairs.size() ? pairs[i + 1] : std::string_view();
        if (next.empty()) continue;
        renewed.push_back(sheets.size() - 1);
        fresh.push_back(characterOf(next));
    }
    std::vector<Character> cast = castOf(sheets);
    std::vector<std::vector<Tie>> before(cast.size());
    for (std::size_t i = 0; i < cast.size(); ++i) {
        if (cast[i].story) before[i] = cast[i].story->ties;
    }
    // Every new character in its place first, so that none draws a tie to
    // one about to go; then each one's ties, in the cast's order.
    for (std::size_t k = 0; k < renewed.size(); ++k) {
        Character& character = cast[renewed[k]];
        character = std::move(fresh[k]);
        if (character.story) {
            before[renewed[k]] = character.story->ties;
            character.story->ties.clear();
        } else {
            before[renewed[k]].clear();
        }
    }
    // Ties come with stories: a character made again without one draws
    // none, and moves none (a cast without stories stays byte for byte
    // what it was, but for the card re-rolled).
    TieDraw draw(storyTablesInUse(), storySeedFromRunSeed(seedInUse()));
    draw.rerollEach(cast, renewed, 1);
    result().clear();
    JsonWriter json(result());
    json.beginArray(Layout::Inline);
    for (std::size_t i = 0; i < cast.size(); ++i) {
        const std::vector<Tie> none;
        const std::vector<Tie>& now = cast[i].story ? cast[i].story->ties : none;
        if (now == before[i]) {
            json.null();
        } else {
            json.value(sheetOf(cast[i]));
        }
    }
    json.endArray();
}

}  // extern "C"
