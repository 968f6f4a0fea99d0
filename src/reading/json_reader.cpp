/*
 * Reads npcgen's JSON into a Roster of characters, trying a fast hand-written scan first and
 * falling back to the nlohmann parser. readJson calls readJsonQuickly, whose QuickReader throws
 * GiveUp at anything outside the plain shape npcgen writes. readJsonFully then parses with a
 * callback that reads each element of the character list as soon as it closes and drops it from
 * the tree. The field helpers throw BadField with a message, and the full reader turns such a
 * character into an unread part placed among the characters. Both paths rebuild equipment as one
 * joined line for equipmentPieces and finish with describeTies.
 */
#include "reading/json_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <limits>
#include <span>

#include "bytes/byte_scan.h"
#include "game/dice_code.h"
#include "bytes/huge_pages.h"
#include "game/sheet_number.h"
#include "bytes/utf8_text.h"
#include "reading/equipment_items.h"
#include "reading/game_vocabulary.h"
#include "reading/special_abilities_names.h"
#include "story/cast_ties.h"

namespace npcgen {
namespace {

using Json = nlohmann::ordered_json;

std::string str(std::string_view text) { return std::string(text); }

// What is wrong with one character of a JSON document.
struct BadField {
    // The message only, with no position; readJsonFully stores it as the problem of the unread
    // part it makes from the failed character.
    std::string what;
};

// Any one missing required key ends the whole character, because the throw leaves readCharacter.
// The reference points into `object` and lives only as long as it does.
const Json& field(const Json& object, const char* key) {
    const auto at = object.find(key);
    if (at == object.end()) throw BadField{"'" + std::string(key) + "' is missing"};
    return *at;
}

// Unlike textField, line breaks are allowed here, so notes, their gaps and the text of an unread
// part can span several lines.
std::string anyTextField(const Json& object, const char* key) {
    const Json& value = field(object, key);
    if (!value.is_string()) throw BadField{"'" + std::string(key) + "' must be a text"};
    return value.get<std::string>();
}

// A text that stands on one line of a sheet.
std::string textField(const Json& object, const char* key) {
    // Example: "Han\nSolo" as a name throws, because a sheet writes the name on one line and a
    // break would split it.
    std::string text = anyTextField(object, key);
    if (text.find_first_of("\r\n") != std::string::npos) {
        throw BadField{"'" + std::string(key) + "' must be one line"};
    }
    return text;
}

// A whole number from `lowest` to `highest`, or nothing. JSON numbers come
// signed, unsigned (above 2^63 - 1) or as fractions; each is checked as
// what it is, so none wraps round.
std::optional<int> wholeNumberIn(const Json& value, long long lowest, long long highest) {
    // nlohmann keeps numbers above the signed 64-bit range as unsigned, so the upper bound is
    // checked on the unsigned value. Reading it as int64 first would wrap 2^64 - 1 round to -1 and
    // let it through.
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(highest)) return std::nullopt;
        return static_cast<int>(number);
    }
    // Fractions such as 2.0, strings, booleans and null all end here as nothing, because none of
    // them is an integer in the JSON model.
    if (!value.is_number_integer()) return std::nullopt;
    const std::int64_t number = value.get<std::int64_t>();
    if (number < lowest || number > highest) return std::nullopt;
    return static_cast<int>(number);
}

// Only for messages: range(0, INT_MAX) reads "from 0 to 2147483647".
std::string range(long long lowest, long long highest) {
    return "from " + std::to_string(lowest) + " to " + std::to_string(highest);
}

// A number of a sheet: within the limit every sheet number keeps.
int numberField(const Json& object, const char* key) {
    const Json& value = field(object, key);
    // The bound is symmetric, so a negative value as large as the limit is accepted. The message
    // quotes the offending JSON through dump().
    const std::optional<int> number = wholeNumberIn(value, -kLargestSheetNumber, kLargestSheetNumber);
    if (!number) {
        throw BadField{"'" + std::string(key) + "' must be a whole number " +
                       range(-kLargestSheetNumber, kLargestSheetNumber) + ", not " + value.dump()};
    }
    return *number;
}

// A place in a text (a sheet, line or column number, a count), which a
// large text takes past the limit of a sheet's numbers.
int placeField(const Json& object, const char* key) {
    const Json& value = field(object, key);
    // Places are never negative but may exceed kLargestSheetNumber, so any int from 0 up is
    // allowed.
    const std::optional<int> number = wholeNumberIn(value, 0, INT_MAX);
    if (!number) throw BadField{"'" + std::string(key) + "' must be a whole number " + range(0, INT_MAX)};
    return *number;
}

std::optional<int> optionalPlaceField(const Json& object, const char* key) {
    const auto at = object.find(key);
    // A missing key or null gives nothing, but a present value of the wrong kind still throws
    // through placeField, which looks the key up again.
    if (at == object.end() || at->is_null()) return std::nullopt;
    return placeField(object, key);
}

std::optional<int> optionalNumberField(const Json& object, const char* key) {
    const auto at = object.find(key);
    // Same rule as optionalPlaceField, with a sheet number's signed bounds.
    if (at == object.end() || at->is_null()) return std::nullopt;
    return numberField(object, key);
}

// A rating from its dice code, its pips, or both when they agree.
int ratingField(const Json& object, const std::string& what) {
    // With only "dice", the code's pips are used; with only "pips", the number is used; with both,
    // they must agree. Example: {"dice": "4D", "pips": 12} passes, and {"dice": "4D", "pips": 11}
    // throws.
    const auto dice = object.find("dice");
    const auto pips = object.find("pips");
    std::optional<int> fromDice;
    if (dice != object.end()) {
        // A non-string "dice" leaves fromDice empty and so throws on the next line with the same
        // message as an unreadable code.
        if (dice->is_string()) fromDice = pipsOfDiceCode(dice->get<std::string>());
        if (!fromDice) throw BadField{what + ": 'dice' must be a dice code such as 2D+1"};
    }
    if (pips == object.end()) {
        if (!fromDice) throw BadField{what + ": needs 'dice' or 'pips'"};
        return *fromDice;
    }
    // Pips are never negative here, unlike plain sheet numbers.
    const std::optional<int> checked = wholeNumberIn(*pips, 0, kLargestSheetNumber);
    if (!checked) throw BadField{what + ": 'pips' must be a whole number " + range(0, kLargestSheetNumber)};
    const int value = *checked;
    if (fromDice && *fromDice != value) {
        // get<std::string>() cannot fail here, because fromDice is set only when "dice" was a
        // string.
        throw BadField{what + ": 'dice' " + dice->get<std::string>() + " and 'pips' " + std::to_string(value) +
                       " disagree"};
    }
    return value;
}

// A text the game's tables know is kept as the game's own view (SheetText::game); anything else is
// stored as its own copy.
SheetText gameOrOwn(std::optional<std::string_view> known, const std::string& text) {
    return known ? SheetText::game(*known) : SheetText(text);
}

// The options a character was made with: a level, a species and a type of
// the game's (null for "Random"), and the two random-choice switches.
GeneratorOptions madeWithField(const Json& json) {
    // Only "level" is required, from 1 to 6. "species" and "type" may be missing or null for a
    // random choice, and the three switches keep their defaults when missing or null.
    if (!json.is_object()) throw BadField{"'madeWith' must be an object"};
    GeneratorOptions made;
    const std::optional<int> level = wholeNumberIn(field(json, "level"), 1, 6);
    if (!level) throw BadField{"'madeWith' 'level' must be a whole number from 1 to 6"};
    made.experienceChoice = *level;
    // Found is whatever `find` returns, so one lambda serves both findSpecies and findClass. A
    // missing or null key gives an empty Found, while a non-string or an unknown name throws.
    const auto choice = [&](const char* key, auto find) {
        const auto at = json.find(key);
        using Found = decltype(find(std::string_view{}));
        if (at == json.end() || at->is_null()) return Found{};
        const Found found = at->is_string() ? find(at->get<std::string>()) : Found{};
        if (!found) {
            throw BadField{"'madeWith' '" + std::string(key) + "' must be one of the game's " +
                           (std::string_view(key) == "species" ? "species" : "types") + ", or null for any"};
        }
        return found;
    };
    made.speciesChoice = choice("species", [](std::string_view text) { return findSpecies(text); });
    made.classChoice = choice("type", [](std::string_view text) { return findClass(text); });
    // Each key is paired with a pointer to its flag so the three switches are read by one loop. A
    // non-boolean value throws; a missing or null one keeps the default.
    for (const auto& [key, flag] :
         {std::pair{"mostlyHumans", &made.mostlyHumans}, std::pair{"noShamansOrSavages", &made.noShamansOrSavages},
          std::pair{"story", &made.story}}) {
        const auto at = json.find(key);
        if (at == json.end() || at->is_null()) continue;
        if (!at->is_boolean()) throw BadField{"'madeWith' '" + std::string(key) + "' must be true or false"};
        *flag = at->get<bool>();
    }
    return made;
}

// A story's ties: their words, and whom they name (found again once the
// cast is read).
std::vector<Tie> tiesField(const Json& json) {
    // Each tie needs an object with a one-line "text". "character" and "secret" are optional.
    if (!json.is_array()) throw BadField{"'story.ties' must be a list"};
    std::vector<Tie> ties;
    for (const Json& item : json) {
        if (!item.is_object()) throw BadField{"a tie must be an object with its 'text'"};
        Tie& tie = ties.emplace_back();
        tie.text = SheetText(textField(item, "text"));
        if (const auto other = item.find("character"); other != item.end() && !other->is_null()) {
            // The JSON counts characters from 1 and the tie stores an index from 0, so
            // "character": 3 becomes index 2. Zero or a negative number throws.
            const std::optional<int> number = wholeNumberIn(*other, 1, std::numeric_limits<int>::max());
            if (!number) throw BadField{"a tie's 'character' must be a character's number, from 1"};
            tie.other = static_cast<std::size_t>(*number - 1);
        }
        // A missing "secret" keeps the tie's default, but null is not accepted here: it is not a
        // boolean, so it throws.
        if (const auto secret = item.find("secret"); secret != item.end()) {
            if (!secret->is_boolean()) throw BadField{"a tie's 'secret' must be true or false"};
            tie.secret = secret->get<bool>();
        }
    }
    return ties;
}

// Fields are read in a fixed order, and the first BadField abandons the whole character.
// readJsonFully then keeps that character as an unread part.
Character readCharacter(const Json& json) {
    if (!json.is_object()) throw BadField{"a character must be an object"};
    Character character;
    character.name = textField(json, "name");
    const std::string species = textField(json, "species");
    character.species = gameOrOwn(knownSpecies(species), species);
    const std::string type = textField(json, "type");
    character.className = gameOrOwn(knownClass(type), type);
    const std::string sex = textField(json, "sex");
    character.sex = gameOrOwn(knownSex(sex), sex);

    const Json& attributes = field(json, "attributes");
    if (!attributes.is_object()) throw BadField{"'attributes' must be an object"};
    // Every attribute named in kAttributeKeys must be present as an object. Other keys under
    // "attributes" are ignored.
    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        const std::string key = str(kAttributeKeys[i]);
        const Json& attribute = field(attributes, key.c_str());
        if (!attribute.is_object()) throw BadField{"attribute '" + key + "' must be an object"};
        character.attributes[i] = ratingField(attribute, "attribute '" + key + "'");
    }

    const Json& skills = field(json, "skills");
    if (!skills.is_array()) throw BadField{"'skills' must be a list"};
    for (const Json& skill : skills) {
        if (!skill.is_object()) throw BadField{"a skill must be an object"};
        const std::string name = textField(skill, "name");
        const int pips = ratingField(skill, "skill '" + name + "'");
        std::optional<Attribute> attribute;
        const auto key = skill.find("attribute");
        if (key != skill.end() && !key->is_null()) {
            // A skill's attribute is found by its key's position in kAttributeKeys and taken from
            // AttributeTable at the same index, so the two tables must list attributes in the same
            // order.
            const auto known = key->is_string() ? std::find(kAttributeKeys.begin(), kAttributeKeys.end(),
                                                            key->get<std::string>())
                                                : kAttributeKeys.end();
            if (known == kAttributeKeys.end()) throw BadField{"skill '" + name + "': unknown attribute"};
            attribute = AttributeTable[static_cast<std::size_t>(known - kAttributeKeys.begin())].attribute;
        }
        // A name the game knows is stored as the game's own name; any other is kept as written.
        const auto knownName = knownSkill(name);
        character.skills.push_back({gameOrOwn(knownName ? std::optional(knownName->name) : std::nullopt, name), pips,
                                    attribute});
    }

    // The items as the sheet writes them, read as the sheet reader reads
    // the line, so a character comes back the same from JSON as from text.
    const Json& equipment = field(json, "equipment");
    if (!equipment.is_array()) throw BadField{"'equipment' must be a list"};
    std::string line;
    // A "sheetText" is appended exactly as it stands, and otherwise "text" is appended followed by
    // ", ". equipmentPieces then splits the joined line as the sheet reader would; with an empty
    // list it gets an empty line.
    for (const Json& item : equipment) {
        if (!item.is_object()) throw BadField{"an equipment item must be an object"};
        const auto sheetText = item.find("sheetText");
        if (sheetText != item.end() && !sheetText->is_null()) {
            line += textField(item, "sheetText");
        } else {
            line += textField(item, "text") + ", ";
        }
    }
    character.equipment = equipmentPieces(line);

    // Credits may be missing or null; when present they follow the signed sheet-number bounds.
    character.credits = optionalNumberField(json, "credits");
    const Json& sensitive = field(json, "forceSensitive");
    if (!sensitive.is_boolean()) throw BadField{"'forceSensitive' must be true or false"};
    character.forceSensitive = sensitive.get<bool>();
    character.forcePoints = numberField(json, "forcePoints");
    character.characterPoints = numberField(json, "characterPoints");

    // Special abilities are optional, but when given they must be an object with a one-line
    // "text".
    const auto abilities = json.find("specialAbilities");
    if (abilities != json.end() && !abilities->is_null()) {
        if (!abilities->is_object()) throw BadField{"'specialAbilities' must be an object"};
        const std::string text = textField(*abilities, "text");
        character.specialAbilities = gameOrOwn(knownSpecialAbilities(text), text);
    }
    character.move = numberField(json, "move");
    character.swimmingMove = optionalNumberField(json, "swimmingMove");

    const auto story = json.find("story");
    if (story != json.end() && !story->is_null()) {
        if (!story->is_object()) throw BadField{"'story' must be an object"};
        Story read;
        // Each story field is optional by its key in kStoryFieldKeys, and a field that is not read
        // keeps its default. The story itself is replaced only when the "story" object is present.
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            const std::string key(kStoryFieldKeys[i]);
            const auto at = story->find(key);
            if (at != story->end() && !at->is_null()) read.fields[i] = SheetText(textField(*story, key.c_str()));
        }
        if (const auto ties = story->find("ties"); ties != story->end() && !ties->is_null()) read.ties = tiesField(*ties);
        character.story = std::move(read);
    }
    const auto notes = json.find("notes");
    if (notes != json.end() && !notes->is_null()) {
        if (!notes->is_object()) throw BadField{"'notes' must be an object"};
        // The notes' text and both gaps may span lines, since they are read with anyTextField.
        Notes read{anyTextField(*notes, "text")};
        for (const auto& [key, gap] : {std::pair{"gapBefore", &read.gapBefore}, std::pair{"gapAfter", &read.gapAfter}}) {
            const auto at = notes->find(key);
            if (at != notes->end() && !at->is_null()) *gap = anyTextField(*notes, key);
        }
        character.notes = std::move(read);
    }
    const auto made = json.find("madeWith");
    // "madeWith" and "kept" are optional. A null value leaves the character's defaults untouched.
    if (made != json.end() && !made->is_null()) character.madeWith = madeWithField(*made);
    const auto kept = json.find("kept");
    if (kept != json.end() && !kept->is_null()) {
        if (!kept->is_boolean()) throw BadField{"'kept' must be true or false"};
        character.kept = kept->get<bool>();
    }
    return character;
}

// Only an object from the document's "unread" list comes here. "sheet", "line", "problem" and
// "text" are required, while "column" and "charactersBefore" default to 0.
UnreadPart readUnread(const Json& json) {
    if (!json.is_object()) throw BadField{"an unread part must be an object"};
    UnreadPart part;
    part.sheet = placeField(json, "sheet");
    part.line = placeField(json, "line");
    part.column = optionalPlaceField(json, "column").value_or(0);
    part.problem = textField(json, "problem");
    part.text = anyTextField(json, "text");
    // charactersBefore says how many characters come before this part. readJsonFully sorts on it
    // to put the part back among the characters.
    part.charactersBefore = static_cast<std::size_t>(optionalPlaceField(json, "charactersBefore").value_or(0));
    for (const auto& [key, gap] : {std::pair{"gapBefore", &part.gapBefore}, std::pair{"gapAfter", &part.gapAfter}}) {
        const auto at = json.find(key);
        if (at != json.end() && !at->is_null()) *gap = anyTextField(json, key);
    }
    return part;
}

// Where a parse error stands, as a line and column.
std::string place(std::string_view text, std::size_t byte) {
    byte = std::min(byte, text.size());
    const std::string_view before = text.substr(0, byte);
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const std::size_t lineStart = before.find_last_of('\n') + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart + 1);
}

// The quick way through a document as npcgen writes it: its characters
// read straight from the text, with no tree of it in between. It gives up at
// anything else (an unread part, a \u escape, a key twice or one it does not
// know in a character, a value of another kind, anything the full reader
// would report), and the full reader then reads the document: what is read
// never depends on the way.
class QuickReader {
public:
    // The reader keeps only a view, so the text must outlive it.
    explicit QuickReader(std::string_view text) : text_(text) {}

    // Any GiveUp anywhere in the document throws away the half-built roster, so the caller gets
    // either a whole reading or nothing.
    std::optional<Roster> read() {
        try {
            Roster roster;
            whole(roster);
            return roster;
        } catch (const GiveUp&) {
            return std::nullopt;
        }
    }

private:
    struct GiveUp {};

    // Every check in the scanner ends in this throw, which unwinds straight back to read().
    [[noreturn]] static void giveUp() { throw GiveUp{}; }

    // At the end of the text this returns '\0', which matches no expected character, so the checks
    // after it give up without reading out of bounds.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    void blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }

    // Blanks are skipped before the check, so callers need not skip them first.
    void expect(char c) {
        blanks();
        if (peek() != c) giveUp();
        ++at_;
    }

    // This matches exactly at at_ and skips no blanks, so callers call blanks() first where
    // spacing may appear.
    bool take(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool null() {
        blanks();
        return take("null");
    }

    // A string with no escapes but the short ones.
    std::string string() {
        // `run` marks the start of the current plain stretch, which is copied in one append
        // instead of character by character.
        expect('"');
        std::string out;
        std::size_t run = at_;
        while (true) {
            // Past the plain run, to the quote, a backslash or a control
            // character (which JSON forbids in a string).
            at_ = nextControlOr<'"', '\\'>(text_, at_);
            if (at_ >= text_.size()) giveUp();
            const char c = text_[at_];
            if (c == '"') break;
            // A raw control character inside a string is invalid JSON, so the full reader is left
            // to report it.
            if (static_cast<unsigned char>(c) < 0x20) giveUp();
            out.append(text_, run, at_ - run);
            // A backslash as the last character of the text cannot start an escape.
            if (at_ + 1 >= text_.size()) giveUp();
            switch (text_[at_ + 1]) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                default: giveUp();
            }
            at_ += 2;
            run = at_;
        }
        // The last plain stretch is appended, and at_ moves past the closing quote.
        out.append(text_, run, at_ - run);
        ++at_;
        return out;
    }

    // A text that stands on one line of a sheet.
    std::string line() {
        std::string text = string();
        if (text.find_first_of("\r\n") != std::string::npos) giveUp();
        return text;
    }

    // A key comes back as a view into the text with no copy. Because any escape gives up, every
    // key is compared exactly as it is written.
    std::string_view key() {
        expect('"');
        const std::size_t start = at_;
        at_ = nextControlOr<'"', '\\'>(text_, at_);
        if (at_ >= text_.size() || text_[at_] != '"') giveUp();
        return text_.substr(start, at_++ - start);
    }

    // A whole number from `lowest` to `highest`, written as JSON writes it.
    int number(long long lowest, long long highest) {
        blanks();
        const bool negative = take("-");
        const std::size_t start = at_;
        long long value = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            if (at_ - start >= 12) giveUp();
            value = value * 10 + (text_[at_++] - '0');
        }
        const std::size_t digits = at_ - start;
        if (digits == 0 || (digits > 1 && text_[start] == '0')) giveUp();
        const char next = peek();
        if (next == '.' || next == 'e' || next == 'E') giveUp();
        if (negative) value = -value;
        // Example: "level": 7 against number(1, 6) gives up here, and the full reader then reports
        // the value.
        if (value < lowest || value > highest) giveUp();
        return static_cast<int>(value);
    }

    std::optional<int> optionalNumber(long long lowest, long long highest) {
        if (null()) return std::nullopt;
        return number(lowest, highest);
    }

    // No return follows giveUp(), because giveUp is [[noreturn]].
    bool truth() {
        blanks();
        if (take("true")) return true;
        if (take("false")) return false;
        giveUp();
    }

    // The members of an object, each handed to `member` with its key.
    template <class Member>
    void object(Member member) {
        // Each call of `member` must consume exactly the value after the colon. A comma followed
        // by '}' gives up, because key() then finds no opening quote.
        expect('{');
        blanks();
        if (peek() == '}') {
            ++at_;
            return;
        }
        while (true) {
            blanks();
            const std::string_view name = key();
            expect(':');
            member(name);
            blanks();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect('}');
            return;
        }
    }

    template <class Element>
    void array(Element element) {
        // Each call of `element` must consume one value. An empty list is accepted, and a trailing
        // comma gives up at the next element.
        expect('[');
        blanks();
        if (peek() == ']') {
            ++at_;
            return;
        }
        while (true) {
            element();
            blanks();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect(']');
            return;
        }
    }

    // A value nobody reads: passed over, but it must be JSON.
    void skip() {
        // Unread values are still checked: a string must be one the scanner can read, and a number
        // must be a whole number, so a fraction in an unknown field sends the document to the full
        // reader.
        blanks();
        const char c = peek();
        if (c == '{') {
            object([this](std::string_view) { skip(); });
        } else if (c == '[') {
            array([this] { skip(); });
        } else if (c == '"') {
            string();
        } else if (!take("null") && !take("true") && !take("false")) {
            number(LLONG_MIN / 10, LLONG_MAX / 10);
        }
    }

    // Each key once: `seen` holds a bit for each of `keys`.
    static std::size_t once(std::string_view name, std::span<const std::string_view> keys, unsigned& seen) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != name) continue;
            if (seen & (1U << i)) giveUp();
            seen |= 1U << i;
            return i;
        }
        return keys.size();
    }

    // {"dice": "3D+1", "pips": 10}, or either alone, as ratingField takes it.
    int rating() {
        std::optional<int> fromDice;
        std::optional<int> pips;
        static constexpr std::array<std::string_view, 2> kKeys{"dice", "pips"};
        unsigned seen = 0;
        // Keys other than "dice" and "pips" are skipped, and the same agreement rule as
        // ratingField is applied after the object is read.
        object([&](std::string_view name) {
            switch (once(name, kKeys, seen)) {
                case 0:
                    fromDice = pipsOfDiceCode(string());
                    if (!fromDice) giveUp();
                    break;
                case 1: pips = number(0, kLargestSheetNumber); break;
                default: skip();
            }
        });
        if (!pips) {
            if (!fromDice) giveUp();
            return *fromDice;
        }
        if (fromDice && *fromDice != *pips) giveUp();
        return *pips;
    }

    Skill skill() {
        static constexpr std::array<std::string_view, 4> kKeys{"name", "dice", "pips", "attribute"};
        std::optional<std::string> name;
        std::optional<int> fromDice;
        std::optional<int> pips;
        std::optional<Attribute> attribute;
        unsigned seen = 0;
        object([&](std::string_view key) {
            switch (once(key, kKeys, seen)) {
                case 0: name = line(); break;
                case 1:
                    fromDice = pipsOfDiceCode(string());
                    if (!fromDice) giveUp();
                    break;
                case 2: pips = number(0, kLargestSheetNumber); break;
                case 3:
                    if (!null()) {
                        const std::string value = string();
                        const auto known = std::find(kAttributeKeys.begin(), kAttributeKeys.end(), value);
                        if (known == kAttributeKeys.end()) giveUp();
                        attribute = AttributeTable[static_cast<std::size_t>(known - kAttributeKeys.begin())].attribute;
                    }
                    break;
                default: skip();
            }
        });
        // A skill needs its name and at least one of dice or pips, and when both are given they
        // must agree.
        if (!name || (!pips && !fromDice) || (pips && fromDice && *pips != *fromDice)) giveUp();
        const auto known = knownSkill(*name);
        return {gameOrOwn(known ? std::optional(known->name) : std::nullopt, *name), pips ? *pips : *fromDice,
                attribute};
    }

    // A one-line text, the game's own where the game writes it.
    template <class Known>
    SheetText gameText(Known known) {
        const std::string text = line();
        return gameOrOwn(known(text), text);
    }

    GeneratorOptions madeWith() {
        // Unlike the other objects, an unknown key here gives up rather than being skipped, so the
        // full reader's checks decide it.
        static constexpr std::array<std::string_view, 6> kKeys{"level", "species", "type", "mostlyHumans",
                                                               "noShamansOrSavages", "story"};
        GeneratorOptions made;
        unsigned seen = 0;
        object([&](std::string_view key) {
            switch (once(key, kKeys, seen)) {
                case 0: made.experienceChoice = number(1, 6); break;
                case 1:
                    // The assignment inside the condition both stores the found species and tests
                    // it. An unknown name gives up, and null leaves the choice random.
                    if (!null() && !(made.speciesChoice = findSpecies(string()))) giveUp();
                    break;
                case 2:
                    if (!null() && !(made.classChoice = findClass(string()))) giveUp();
                    break;
                case 3: made.mostlyHumans = truth(); break;
                case 4: made.noShamansOrSavages = truth(); break;
                case 5: made.story = truth(); break;
                default: giveUp();
            }
        });
        // Bit 0 is "level", the one required key.
        if ((seen & 1U) == 0) giveUp();
        return made;
    }

    Character character() {
        // "story" and "notes" are not in this list, so a character that has either gives up at the
        // default case and is read by the full reader.
        static constexpr std::array<std::string_view, 16> kKeys{
            "name",          "species",     "type",           "sex",         "attributes",
            "skills",        "equipment",   "credits",        "forceSensitive", "forcePoints",
            "characterPoints", "specialAbilities", "move",    "swimmingMove", "madeWith", "kept"};
        // Bits 0 to 13 are set, minus credits (7), specialAbilities (11) and swimmingMove (13).
        // That leaves eleven required keys, with madeWith (14) and kept (15) also optional, just
        // as in the full reader.
        constexpr unsigned kRequired = (1U << 14) - 1 - (1U << 7) - (1U << 11) - (1U << 13);
        Character c;
        unsigned seen = 0;
        object([&](std::string_view key) {
            switch (once(key, kKeys, seen)) {
                case 0: c.name = line(); break;
                case 1: c.species = gameText(knownSpecies); break;
                case 2: c.className = gameText(knownClass); break;
                case 3: c.sex = gameText(knownSex); break;
                case 4: {
                    unsigned attributes = 0;
                    object([&](std::string_view name) {
                        // The attribute keys share the same bit mask scheme, so an attribute given
                        // twice gives up and an unknown one is skipped.
                        const std::size_t index = once(name, kAttributeKeys, attributes);
                        if (index == kAttributeKeys.size()) {
                            skip();
                        } else {
                            c.attributes[index] = rating();
                        }
                    });
                    // Every attribute must have been given: a mask of kAttributeCount low bits.
                    if (attributes != (1U << kAttributeCount) - 1) giveUp();
                    break;
                }
                case 5: array([&] { c.skills.push_back(skill()); }); break;
                case 6: {
                    // The equipment line is joined exactly as readCharacter joins it, so both
                    // readers give the same pieces.
                    std::string items;
                    array([&] {
                        static constexpr std::array<std::string_view, 2> kItemKeys{"text", "sheetText"};
                        std::optional<std::string> text;
                        std::optional<std::string> sheetText;
                        unsigned itemSeen = 0;
                        object([&](std::string_view name) {
                            switch (once(name, kItemKeys, itemSeen)) {
                                case 0: text = line(); break;
                                case 1:
                                    if (!null()) sheetText = line();
                                    break;
                                default: skip();
                            }
                        });
                        if (sheetText) {
                            items += *sheetText;
                        } else if (text) {
                            items += *text + ", ";
                        } else {
                            // An item with neither a text nor a sheet text gives up.
                            giveUp();
                        }
                    });
                    c.equipment = equipmentPieces(items);
                    break;
                }
                case 7: c.credits = optionalNumber(-kLargestSheetNumber, kLargestSheetNumber); break;
                case 8: c.forceSensitive = truth(); break;
                case 9: c.forcePoints = number(-kLargestSheetNumber, kLargestSheetNumber); break;
                case 10: c.characterPoints = number(-kLargestSheetNumber, kLargestSheetNumber); break;
                case 11:
                    if (!null()) {
                        std::optional<std::string> text;
                        unsigned abilitySeen = 0;
                        static constexpr std::array<std::string_view, 1> kAbilityKeys{"text"};
                        object([&](std::string_view name) {
                            if (once(name, kAbilityKeys, abilitySeen) == 0) {
                                text = line();
                            } else {
                                skip();
                            }
                        });
                        if (!text) giveUp();
                        c.specialAbilities = gameOrOwn(knownSpecialAbilities(*text), *text);
                    }
                    break;
                case 12: c.move = number(-kLargestSheetNumber, kLargestSheetNumber); break;
                case 13: c.swimmingMove = optionalNumber(-kLargestSheetNumber, kLargestSheetNumber); break;
                case 14:
                    if (!null()) c.madeWith = madeWith();
                    break;
                case 15:
                    if (!null()) c.kept = truth();
                    break;
                default: giveUp();  // the full reader says what it is ("system": an actor)
            }
        });
        if ((seen & kRequired) != kRequired) giveUp();
        return c;
    }

    void whole(Roster& roster) {
        blanks();
        if (peek() != '{') giveUp();
        // A bare top-level list gives up, and so does any element in "unread" (an empty list
        // passes). "format" must match, "version" may not exceed kJsonFormatVersion, and
        // "characters" is required.
        static constexpr std::array<std::string_view, 4> kKeys{"format", "version", "characters", "unread"};
        unsigned seen = 0;
        object([&](std::string_view key) {
            switch (once(key, kKeys, seen)) {
                case 0:
                    if (string() != kJsonFormatName) giveUp();
                    break;
                case 1:
                    if (number(-kLargestSheetNumber, kJsonFormatVersion) > kJsonFormatVersion) giveUp();
                    break;
                case 2:
                    // Capacity is guessed at one character per 2048 bytes of text, plus one.
                    // Example: 1,048,576 bytes reserves 513.
                    roster.characters.reserve(text_.size() / 2048 + 1);
                    adviseHugePages(roster.characters.data(), roster.characters.capacity() * sizeof(Character));
                    array([&] { roster.characters.push_back(character()); });
                    break;
                case 3: array([] { giveUp(); }); break;
                default: skip();
            }
        });
        if (!(seen & (1U << 2))) giveUp();
        blanks();
        if (at_ != text_.size()) giveUp();
        // The UTF-8 check runs last, over the whole text, only after everything else has been
        // read.
        if (firstNonUtf8(text_) != std::string_view::npos) giveUp();
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// Ties are described only for a reading that succeeded.
std::optional<Roster> readJsonQuickly(std::string_view text) {
    std::optional<Roster> quick = QuickReader(text).read();
    if (quick) describeTies(quick->characters, programsTieTables());
    return quick;
}

Reading readJson(std::string_view text) {
    // A quick reading never carries a refusal, so its second member is empty.
    if (std::optional<Roster> quick = readJsonQuickly(text)) return {std::move(*quick), std::nullopt};
    return readJsonFully(text);
}

Reading readJsonFully(std::string_view text) {
    Reading reading;
    Roster& roster = reading.roster;
    std::optional<std::string> refusal;
    // `number` counts the elements of the character list from 1, bad ones included, and becomes
    // the sheet number of an unread part.
    int number = 0;

    // Each character is read as soon as its object is complete and then
    // dropped from the document, so a large file never stands in memory as
    // a whole tree.
    bool inList = false;           // inside the list of characters
    bool documentForm = false;     // {"characters": [...]} rather than [...]
    std::string key;
    // A first element with a "system" key marks the input as another program's actors. The refusal
    // is only recorded here and is returned once parsing ends.
    const auto takeCharacter = [&](const Json& json) {
        ++number;
        if (number == 1 && json.is_object() && json.contains("system")) {
            refusal = "the input holds Foundry VTT actors; npcgen reads its own JSON (--format json) and sheet text";
        }
        try {
            roster.characters.push_back(readCharacter(json));
        } catch (const BadField& bad) {
            // A character that fails becomes an unread part holding its message, its JSON indented
            // by 2, and the count of characters already read, which places it among them.
            roster.unread.push_back({number, 0, 0, bad.what, json.dump(2), roster.characters.size()});
        }
    };
    // A top-level '{' means the document form and a top-level '[' means a bare list. In the
    // document form, each top-level key sets inList, which stays true only under "characters", so
    // "unread" elements stay in the tree.
    const auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth == 0 && event == Json::parse_event_t::object_start) documentForm = true;
        if (depth == 0 && event == Json::parse_event_t::array_start) inList = true;
        if (documentForm && depth == 1 && event == Json::parse_event_t::key) {
            key = parsed.get<std::string>();
            inList = key == "characters";
        }
        // Character elements sit at depth 2 inside {"characters": [...]} and at depth 1 in a bare
        // list.
        const int elementDepth = documentForm ? 2 : 1;
        // An element ends at its object_end or array_end, or at a value event when it is a scalar.
        // Deeper values inside a character do not match the depth.
        const bool elementEnds = event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end ||
                                 event == Json::parse_event_t::value;
        if (inList && depth == elementDepth && elementEnds) {
            takeCharacter(parsed);
            // Returning false drops the finished element from the tree, so the parsed document
            // keeps an empty character list.
            return false;
        }
        return true;
    };

    Json document;
    try {
        document = Json::parse(text.begin(), text.end(), callback);
    } catch (const Json::parse_error& error) {
        // The error's byte is taken back by one, never below 0, before it is turned into a line
        // and column.
        return {{}, "the input is not valid JSON (" + place(text, error.byte == 0 ? 0 : error.byte - 1) + ")"};
    } catch (const Json::out_of_range&) {
        return {{}, "the input is not JSON that npcgen can read: it holds a number too large for any sheet"};
    }
    // A refusal outweighs any characters already read.
    if (refusal) return {{}, refusal};

    if (document.is_object()) {
        const auto format = document.find("format");
        // "format" and "version" are checked only when present. A version must be an integer no
        // newer than kJsonFormatVersion.
        if (format != document.end() && *format != str(kJsonFormatName)) {
            return {{}, "the input is JSON of another kind than npcgen's characters"};
        }
        const auto version = document.find("version");
        if (version != document.end() && (!version->is_number_integer() || *version > kJsonFormatVersion)) {
            return {{}, "the input was written by a newer npcgen (format version " + version->dump() + ")"};
        }
        const auto list = document.find("characters");
        if (list == document.end()) return {{}, "the input is JSON without a list of 'characters'"};
        if (!list->is_array()) return {{}, "the input's 'characters' must be a list"};
        const auto unread = document.find("unread");
        // A malformed unread entry is kept too, with sheet 0, its message and its JSON.
        if (unread != document.end() && unread->is_array()) {
            for (const Json& json : *unread) {
                try {
                    roster.unread.push_back(readUnread(json));
                } catch (const BadField& bad) {
                    roster.unread.push_back({0, 0, 0, bad.what, json.dump(2), roster.characters.size()});
                }
            }
        }
    } else if (!document.is_array()) {
        return {{}, "the input is JSON, but neither npcgen's characters nor a list of them"};
    }
    // Parts kept in the document stand among the characters where they stood.
    std::stable_sort(roster.unread.begin(), roster.unread.end(),
                     [](const UnreadPart& a, const UnreadPart& b) { return a.charactersBefore < b.charactersBefore; });
    // After the stable sort, failed characters pushed during parsing keep their place ahead of
    // listed parts with the same charactersBefore. Ties are then described over the full cast.
    describeTies(roster.characters, programsTieTables());
    return reading;
}

}  // namespace npcgen
