/*
 * Writes a roster as one JSON document through a single JsonWriter appending to one string. toJson
 * opens the top object with the format name and version, then hands each character to
 * characterJson and each unread part to unreadJson, in roster order. characterJson writes its
 * members in a fixed order, giving every rating both its dice code and its pips. Story, notes,
 * madeWith and kept are written only when present or true, so a character without them gets no
 * such key. Ties and named special abilities are nested arrays, each written by a loop of its own.
 */
#include "writing/character_json.h"

#include <algorithm>
#include <array>

#include "game/dice_code.h"
#include "reading/equipment_items.h"
#include "reading/json_reader.h"
#include "writing/json_writer.h"
#include "writing/large_output.h"
#include "game/sheet_layout.h"
#include "reading/special_abilities_names.h"

namespace npcgen {
namespace {

// A story's ties: each one's words, and the character it names by its
// number in the list of characters (counting from 1; null for nobody).
void tiesJson(const std::vector<Tie>& ties, JsonWriter& json) {
    // Writes the "ties" key itself, so it must be called inside an open object; the caller skips
    // it when there are no ties.
    json.key("ties");
    json.beginArray();
    for (const Tie& tie : ties) {
        json.beginObject(JsonWriter::Layout::Inline);
        json.member("text", tie.text.view());
        json.key("character");
        if (tie.other) {
            // Positions are held from 0 and written from 1: a tie naming the third character holds
            // other = 2 and writes 3.
            json.value(*tie.other + 1);
        } else {
            json.null();
        }
        // "secret" appears only when true; a tie without the key is an open one.
        if (tie.secret) json.member("secret", true);
        json.endObject();
    }
    json.endArray();
}

using Layout = JsonWriter::Layout;

// writeDiceCode fills the stack buffer and returns its end, so end minus start is the code's
// length and no terminator is needed; 10 pips writes "3D+1" with pips 10.
void rating(JsonWriter& json, int pips) {
    char code[kLongestDiceCode];
    json.beginObject(Layout::Inline);
    json.member("dice", std::string_view(code, static_cast<std::size_t>(writeDiceCode(code, pips) - code)));
    json.member("pips", pips);
    json.endObject();
}

void characterJson(JsonWriter& json, const Character& character) {
    json.beginObject();
    json.member("name", character.name);
    json.member("species", character.species.view());
    json.member("type", character.className.view());
    json.member("sex", character.sex.view());

    json.key("attributes");
    json.beginObject();
    // Attributes are keyed by kAttributeKeys in index order, so the object's members follow
    // attribute order.
    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        json.key(kAttributeKeys[i]);
        rating(json, character.attributes[i]);
    }
    json.endObject();

    json.key("skills");
    json.beginArray();
    for (const Skill& skill : character.skills) {
        char code[kLongestDiceCode];
        json.beginObject(Layout::Inline);
        json.member("name", skill.name.view());
        json.member("dice", std::string_view(code, static_cast<std::size_t>(writeDiceCode(code, skill.pips) - code)));
        json.member("pips", skill.pips);
        json.key("attribute");
        // A skill rated on no attribute writes null rather than dropping the key, so every skill
        // object carries "attribute".
        if (skill.attribute) {
            json.value(kAttributeKeys[attributeIndex(*skill.attribute)]);
        } else {
            json.null();
        }
        json.endObject();
    }
    json.endArray();

    json.key("equipment");
    json.beginArray();
    for (const EquipmentItem& item : equipmentItems(character)) {
        json.beginObject(Layout::Inline);
        json.member("text", item.text);
        // "sheetText" is written only when the item is not spelled plainly; otherwise "text" alone
        // stands for it.
        if (!item.spelledPlainly()) json.member("sheetText", item.sheetText);
        json.endObject();
    }
    json.endArray();

    json.member("credits", character.credits);
    json.member("forceSensitive", character.forceSensitive);
    json.member("forcePoints", character.forcePoints);
    json.member("characterPoints", character.characterPoints);

    json.key("specialAbilities");
    // No special abilities writes null; otherwise the whole text goes out together with each name
    // and text that namedAbilities finds in it.
    if (character.specialAbilities) {
        const std::string_view text = character.specialAbilities->view();
        json.beginObject();
        json.member("text", text);
        json.key("abilities");
        json.beginArray();
        for (const NamedAbility& ability : namedAbilities(text)) {
            json.beginObject(Layout::Inline);
            json.member("name", ability.name);
            json.member("text", ability.text);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    } else {
        json.null();
    }
    json.member("move", character.move);
    json.member("swimmingMove", character.swimmingMove);
    // Only where there are any, so a sheet without them writes what it did.
    if (character.story) {
        json.key("story");
        json.beginObject();
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            // Fields this character lacks are skipped, so the story object holds only the fields
            // it has, in kStoryFieldKeys order.
            if (character.story->fields[i]) json.member(kStoryFieldKeys[i], character.story->fields[i]->view());
        }
        if (!character.story->ties.empty()) tiesJson(character.story->ties, json);
        json.endObject();
    }
    if (character.notes) {
        json.key("notes");
        json.beginObject();
        json.member("text", character.notes->text);
        // Each gap is written only when set, so notes without gaps hold just their text.
        if (character.notes->gapBefore) json.member("gapBefore", *character.notes->gapBefore);
        if (character.notes->gapAfter) json.member("gapAfter", *character.notes->gapAfter);
        json.endObject();
    }
    if (character.madeWith) {
        const GeneratorOptions& made = *character.madeWith;
        json.key("madeWith");
        json.beginObject(Layout::Inline);
        json.member("level", made.experienceChoice);
        json.key("species");
        if (made.speciesChoice) {
            // A chosen species or class writes its text; no choice writes null, keeping the key
            // present.
            json.value(speciesText(*made.speciesChoice));
        } else {
            json.null();
        }
        json.key("type");
        if (made.classChoice) {
            json.value(classText(*made.classChoice));
        } else {
            json.null();
        }
        json.member("mostlyHumans", made.mostlyHumans);
        json.member("noShamansOrSavages", made.noShamansOrSavages);
        // Only when true: what a cast without stories saves stays as it was.
        if (made.story) json.member("story", true);
        json.endObject();
    }
    // Only on the kept ones, so a cast nobody curated writes what it did.
    if (character.kept) json.member("kept", true);
    json.endObject();
}

void unreadJson(JsonWriter& json, const UnreadPart& part) {
    json.beginObject();
    json.member("sheet", part.sheet);
    json.member("line", part.line);
    json.member("column", part.column);
    json.member("problem", part.problem);
    json.member("text", part.text);
    json.member("charactersBefore", part.charactersBefore);
    if (part.gapBefore) json.member("gapBefore", *part.gapBefore);
    if (part.gapAfter) json.member("gapAfter", *part.gapAfter);
    json.endObject();
}

}  // namespace

std::string toJson(const Roster& roster) {
    std::string out;
    // Reserves three times kRoomPerSheet per character plus 256 bytes for the wrapper, so the
    // string seldom has to grow while a large roster is written.
    reserveLargeOutput(out, roster.characters.size() * 3 * kRoomPerSheet + 256);
    JsonWriter json(out);
    json.beginObject();
    json.member("format", kJsonFormatName);
    json.member("version", kJsonFormatVersion);
    json.key("characters");
    json.beginArray();
    for (const Character& character : roster.characters) characterJson(json, character);
    json.endArray();
    json.key("unread");
    json.beginArray();
    // Unread parts follow the characters, each carrying its sheet, place, problem and text, with
    // its gaps only when set.
    for (const UnreadPart& part : roster.unread) unreadJson(json, part);
    json.endArray();
    json.endObject();
    return out;
}

}  // namespace npcgen
