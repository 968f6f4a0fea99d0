/*
 * Reads story and tie tables from JSON text into StoryTables, one file at a time. DocumentParser
 * builds the document and stops at a key given twice in one object; TablesFile then checks each
 * value and stages the file's fields, ties, tag names and theme names into copies. addFile also
 * checks that every field the file touched still fits every species, type and level. Only then
 * does it commit the copies, mark those fields changed and rebuild the StoryKindIndex. A refusal
 * leaves the tables as they were and comes back as a "file:line: reason" message. builtIn loads
 * the program's own two files once and hands out copies marked unchanged.
 */
#include "story/story_tables.h"

#include <algorithm>
#include <bit>
#include <variant>

#include <nlohmann/json.hpp>

#include "game/choice_names.h"
#include "story/json_lines.h"

namespace npcgen {
namespace {

using Json = nlohmann::json;

// The longest line an entry may hold: a story line is read aloud at a glance.
constexpr std::size_t kLongestEntry = 200;
// Tag bits live in a std::uint64_t, one bit per distinct tag name, so tags() refuses a 65th name.
constexpr std::size_t kMostTags = 64;

// A problem with a file, and where in it.
struct Refusal {
    // The way from the document's root to the value at fault; addFile turns it into a line number
    // with jsonValueLine.
    JsonPath path;
    std::string what;
};

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

template <std::size_t N>
std::string listed(const std::array<std::string_view, N>& names) {
    std::string list;
    // Joins the names with ", ", with nothing before the first name.
    for (const std::string_view name : names) list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

// The index of a key in kStoryFieldKeys is the StoryField value returned, so both lists must stay
// in the same order.
std::optional<StoryField> fieldNamed(std::string_view key) {
    for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
        if (kStoryFieldKeys[i] == key) return static_cast<StoryField>(i);
    }
    return std::nullopt;
}

std::string describeCharacter(std::size_t species, std::size_t type, std::size_t level) {
    // `level` counts from 0 and is shown counting from 1: level 0 reads as "of level 1".
    return "a " + std::string(SpeciesTexts[species]) + " " + std::string(ClassTexts[type]) + " of level " +
           std::to_string(level + 1);
}

// The names a refusal lists, as `npcgen --list` shows them ("Random" is a
// choice of the command line, not a species of a table).
std::string listedNames(const std::vector<std::string_view>& names) {
    std::string list;
    for (const std::string_view name : names) {
        if (name == "Random") continue;
        list.append(list.empty() ? "" : ", ").append(name);
    }
    return list;
}

const std::string& speciesExpected() {
    // Built once, on first use. marks() quotes only the part before the first ';' ("a species")
    // when a list is missing or empty, and the whole text when a name is not known.
    static const std::string expected = "a species; the species are " + listedNames(speciesNames()) +
                                        " (as npcgen --list species shows them; case, blanks and punctuation do not "
                                        "matter, and any apostrophe will do)";
    return expected;
}

const std::string& typesExpected() {
    static const std::string expected = "a type; the types are " + listedNames(classNames()) +
                                        " (as npcgen --list types shows them, or either half of a two-part name; "
                                        "case, blanks and punctuation do not matter)";
    return expected;
}

// Gives the species' bit index only when the name resolves to one fixed species. A name that
// parses but has no fixed species, such as a random choice, is refused like a non-string.
std::optional<unsigned> speciesBit(const Json& item) {
    if (!item.is_string()) return std::nullopt;
    const auto named = speciesFromName(item.get_ref<const std::string&>());
    if (!named || !named->fixed) return std::nullopt;
    return static_cast<unsigned>(*named->fixed);
}

std::optional<unsigned> typeBit(const Json& item) {
    if (!item.is_string()) return std::nullopt;
    const auto named = classFromName(item.get_ref<const std::string&>());
    if (!named || !named->fixed) return std::nullopt;
    return static_cast<unsigned>(*named->fixed);
}

// An exact, case-sensitive match against kSheetMarkNames; the bit is the name's position in that
// list.
std::optional<unsigned> sheetMarkBit(const Json& item) {
    if (!item.is_string()) return std::nullopt;
    const auto named = std::find(kSheetMarkNames.begin(), kSheetMarkNames.end(), item.get_ref<const std::string&>());
    if (named == kSheetMarkNames.end()) return std::nullopt;
    return static_cast<unsigned>(named - kSheetMarkNames.begin());
}

// The key of the ties between characters, beside the fields.
constexpr std::string_view kTiesKey = "ties";

// A tag or a theme: a lower-case word, hyphens allowed ("hot-headed").
bool isWord(const std::string& word) {
    // The first character must be a lower-case letter, and digits may follow it: "hot-headed" and
    // "tier2" pass, "2nd" and "Quiet" do not.
    if (word.empty() || word[0] < 'a' || word[0] > 'z') return false;
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// Characters, not bytes: a line's length as a reader sees it.
std::size_t characterCount(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each code point
    // counts once: "é" takes two bytes but counts as one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// One bit per species and one per type: a mask equal to these means "every character".
constexpr std::uint32_t kAllSpecies = (1u << kSpeciesCount) - 1;
constexpr std::uint32_t kAllTypes = (1u << kClassCount) - 1;

// One field a file replaces, for the characters of some species or types
// only (all of them: every character).
struct Replaced {
    // An index into the fields; replacedField starts it at kStoryFieldCount to tell that no
    // 'field' key has been seen yet.
    std::size_t field;
    std::uint32_t species = kAllSpecies;
    std::uint32_t types = kAllTypes;
};

// Reads one file into staged fields and tags. Without exceptions (the web
// page's module has none): the first refusal is kept, and reading stops.
class TablesFile {
public:
    // Holds references to addFile's working copies. Every change goes there, and addFile commits
    // them only if the whole file is accepted, so a refusal halfway through leaves no trace.
    TablesFile(std::array<std::vector<StoryEntry>, kStoryFieldCount>& fields, std::vector<TieEntry>& ties,
               std::vector<std::string>& tagNames, std::vector<std::string>& themeNames)
        : fields_(fields), ties_(ties), tagNames_(tagNames), themeNames_(themeNames) {}

    // Whether the file gave ties or replaced them.
    bool tiesTouched() const { return tiesTouched_; }

    // Which fields the file gave or replaced, for the check that each still
    // fits every character; nothing when it is refused (see refusal()).
    std::optional<std::array<bool, kStoryFieldCount>> read(const Json& document) {
        if (!document.is_object()) {
            return refuse({}, "expected an object whose members are the fields " + listed(kStoryFieldKeys));
        }
        std::array<bool, kStoryFieldCount> touched{};
        // Every top-level key is checked before anything else is read. 'replace' and 'ties' pass
        // here as well as the field keys.
        for (const auto& [key, value] : document.items()) {
            if (key == "$schema" || key == "replace" || key == kTiesKey || fieldNamed(key)) continue;
            return refuse({key}, inQuotes(key) + " is not a field; the fields are " + listed(kStoryFieldKeys) +
                                     " (and 'replace' names those a file replaces)");
        }
        // 'replace' is applied before the file's own lists are read. A file can therefore replace
        // a field and give its new entries in one go: the removed entries stay out and the new
        // ones are appended after whatever is kept.
        if (const auto replace = document.find("replace"); replace != document.end()) {
            if (!replace->is_array()) return refuse({"replace"}, "'replace' must be a list of fields");
            std::vector<Replaced> replaced;
            for (std::size_t i = 0; i < replace->size(); ++i) {
                // The ties between characters, replaced for every character.
                if ((*replace)[i].is_string() && (*replace)[i].get_ref<const std::string&>() == kTiesKey) {
                    if (tiesTouched_) return refuse({"replace", i}, "'ties' is replaced twice");
                    ties_.clear();
                    tiesTouched_ = true;
                    continue;
                }
                // On failure replacedField has already set the refusal, so this just passes the
                // failure on.
                std::optional<Replaced> one = replacedField((*replace)[i], {"replace", i});
                if (!one) return std::nullopt;
                // A field may appear in 'replace' only once, even for different species, because
                // its species or types must be given together in one item.
                for (const Replaced& earlier : replaced) {
                    if (earlier.field == one->field) {
                        return refuse({"replace", i}, inQuotes(kStoryFieldKeys[one->field]) +
                                                          " is replaced twice; give its species or types in one place");
                    }
                }
                replaced.push_back(*one);
            }
            // Applied only once every item has been checked, so a bad item never leaves a field
            // half replaced.
            for (const Replaced& one : replaced) {
                std::vector<StoryEntry>& entries = fields_[one.field];
                touched[one.field] = true;
                if (one.species == kAllSpecies && one.types == kAllTypes) {
                    entries.clear();
                    continue;
                }
                // The program's entries stay for every other character.
                for (StoryEntry& entry : entries) {
                    if (one.types == kAllTypes) entry.species &= ~one.species;
                    if (one.species == kAllSpecies) entry.types &= ~one.types;
                }
                std::erase_if(entries, [](const StoryEntry& entry) { return entry.species == 0 || entry.types == 0; });
            }
        }
        // A field's list adds to the entries kept from earlier files and from 'replace', in the
        // file's order.
        for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
            const std::string key(kStoryFieldKeys[f]);
            const auto list = document.find(key);
            if (list == document.end()) continue;
            if (!list->is_array()) return refuse({key}, inQuotes(key) + " must be a list of entries");
            touched[f] = true;
            fields_[f].reserve(fields_[f].size() + list->size());
            for (std::size_t i = 0; i < list->size(); ++i) {
                std::optional<StoryEntry> read = entry((*list)[i], {key, i});
                if (!read) return std::nullopt;
                fields_[f].push_back(std::move(*read));
            }
        }
        // Like the fields, the ties add to the staged list. Giving ties also counts as touching
        // them, so addFile then assigns the staged list.
        if (const auto list = document.find(std::string(kTiesKey)); list != document.end()) {
            if (!list->is_array()) return refuse({std::string(kTiesKey)}, "'ties' must be a list of ties");
            tiesTouched_ = true;
            ties_.reserve(ties_.size() + list->size());
            for (std::size_t i = 0; i < list->size(); ++i) {
                std::optional<TieEntry> read = tie((*list)[i], {std::string(kTiesKey), i});
                if (!read) return std::nullopt;
                ties_.push_back(std::move(*read));
            }
        }
        // Runs after everything is staged, so a shun may name a tag that an entry later in this
        // file, or in an earlier file, carries.
        if (!shunnedTagsAreCarried(document)) return std::nullopt;
        return touched;
    }

    const Refusal& refusal() const { return refusal_; }

private:
    // Returns nullopt so that optional-returning readers can write `return refuse(...)`. The bool
    // readers use `refuse(...), false` instead. Reading stops at the first refusal, so the one
    // kept is the first met.
    std::nullopt_t refuse(JsonPath path, std::string what) {
        refusal_ = {std::move(path), std::move(what)};
        return std::nullopt;
    }

    std::optional<Replaced> replacedField(const Json& item, const JsonPath& at) {
        const std::string kinds = "a field, or an object with a 'field' and its 'species' or its 'types'";
        // A bare field name replaces the field for every species and every type, because Replaced
        // defaults to the full masks.
        if (item.is_string()) {
            const std::optional<StoryField> field = fieldNamed(item.get_ref<const std::string&>());
            if (!field) {
                return refuse(at, inQuotes(item.get<std::string>()) + " is not a field; the fields are " +
                                      listed(kStoryFieldKeys));
            }
            return Replaced{static_cast<std::size_t>(*field)};
        }
        if (!item.is_object()) return refuse(at, "an item of 'replace' must be " + kinds);
        Replaced replaced{kStoryFieldCount};
        for (const auto& [key, value] : item.items()) {
            JsonPath inside = at;
            inside.emplace_back(key);
            if (key == "field") {
                const std::optional<StoryField> field =
                    value.is_string() ? fieldNamed(value.get_ref<const std::string&>()) : std::nullopt;
                if (!field) return refuse(inside, "'field' must name a field; the fields are " + listed(kStoryFieldKeys));
                replaced.field = static_cast<std::size_t>(*field);
            } else if (key == "species") {
                const std::optional<std::uint32_t> bits = marks(value, inside, speciesBit, speciesExpected());
                if (!bits) return std::nullopt;
                replaced.species = *bits;
            } else if (key == "types") {
                const std::optional<std::uint32_t> bits = marks(value, inside, typeBit, typesExpected());
                if (!bits) return std::nullopt;
                replaced.types = *bits;
            } else {
                return refuse(inside, inQuotes(key) + " is not a key of a field replaced; it has 'field' and its "
                                                      "'species' or its 'types'");
            }
        }
        if (replaced.field == kStoryFieldCount) return refuse(at, "an item of 'replace' must be " + kinds);
        // Refused because read() can only narrow one mask per entry. Removing a species-and-type
        // cross from a single entry's masks cannot be written as two masks.
        if (replaced.species != kAllSpecies && replaced.types != kAllTypes) {
            return refuse(at, "a field is replaced for some species or for some types, not both at once");
        }
        return replaced;
    }

    std::optional<StoryEntry> entry(const Json& json, const JsonPath& path) {
        // The first step of the path is always the field's key, as read() builds it.
        const std::string& field = std::get<std::string>(path[0]);
        if (!json.is_object()) return refuse(path, "an entry of " + inQuotes(field) + " must be an object with a 'text'");
        StoryEntry entry;
        for (const auto& [key, value] : json.items()) {
            JsonPath at = path;
            at.emplace_back(key);
            // Each mark branch sets one of these two. If neither is set after the branch, the
            // helper refused, and the entry fails.
            std::optional<std::uint32_t> bits;
            std::optional<std::uint64_t> tagBits;
            if (key == "text") {
                std::optional<std::string> line = text(value, at);
                if (!line) return std::nullopt;
                // `text` refers to the string that `owned` keeps. The shared pointer keeps that
                // string alive however often the entry is copied.
                entry.owned = std::make_shared<const std::string>(std::move(*line));
                entry.text = *entry.owned;
                continue;
            }
            if (key == "theme") {
                const std::optional<std::uint16_t> number = theme(value, at);
                if (!number) return std::nullopt;
                entry.theme = *number;
                continue;
            }
            // Checked with contains(), so the clash is caught whichever of the two keys comes
            // first in the object.
            if ((key == "species" && json.contains("notSpecies")) || (key == "types" && json.contains("notTypes"))) {
                return refuse(at, inQuotes(key) + " and " + inQuotes(key == "species" ? "notSpecies" : "notTypes") +
                                      " cannot both mark one entry");
            }
            if (key == "species" || key == "notSpecies") {
                bits = marks(value, at, speciesBit, speciesExpected());
                // notSpecies keeps every species except those listed. Listing all of them gives 0,
                // which is refused after the loop.
                if (bits) entry.species = key == "species" ? *bits : kAllSpecies & ~*bits;
            } else if (key == "types" || key == "notTypes") {
                bits = marks(value, at, typeBit, typesExpected());
                if (bits) entry.types = key == "types" ? *bits : kAllTypes & ~*bits;
            } else if (key == "levels") {
                // Levels 1 to kLevelCount map to bits 0 up: [1, 3] gives 0b101.
                bits = marks(value, at, [](const Json& item) -> std::optional<unsigned> {
                    if (!item.is_number_integer()) return std::nullopt;
                    const auto level = item.get<std::int64_t>();
                    if (level < 1 || level > kLevelCount) return std::nullopt;
                    return static_cast<unsigned>(level - 1);
                }, "a level; the levels are 1 to 6");
                if (bits) entry.levels = *bits;
            } else if (key == "sheet" || key == "notSheet") {
                bits = marks(value, at, sheetMarkBit, "a sheet mark; the marks are " + listed(kSheetMarkNames));
                if (bits) (key == "sheet" ? entry.sheet : entry.notSheet) = *bits;
            } else if (key == "tags" || key == "shuns") {
                tagBits = tags(value, at);
                if (tagBits) (key == "tags" ? entry.tags : entry.shuns) = *tagBits;
            } else {
                return refuse(at, inQuotes(key) + " is not a key of an entry; an entry has text, species, notSpecies, "
                                                  "types, notTypes, levels, sheet, notSheet, tags, shuns and theme");
            }
            // Reached only after a mark or tag key; 'text' and 'theme' continue before this.
            if (!bits && !tagBits) return std::nullopt;
        }
        if (!entry.owned) return refuse(path, "an entry of " + inQuotes(field) + " has no 'text'");
        // marks() refuses an empty list, so only a notSpecies or notTypes list naming every
        // species or type can reach 0 here.
        if (entry.species == 0 || entry.types == 0) {
            return refuse(path, "the entry's 'notSpecies' or 'notTypes' leaves no character to draw it");
        }
        return entry;
    }

    // A tie between two characters: its kind, its two ends, and whether the
    // ends are kin or the one who draws it keeps it secret.
    std::optional<TieEntry> tie(const Json& json, const JsonPath& path) {
        if (!json.is_object()) return refuse(path, "a tie must be an object with a 'kind', 'who' and 'whom'");
        TieEntry entry;
        bool kind = false;
        std::array<bool, 2> ends{};
        for (const auto& [key, value] : json.items()) {
            JsonPath at = path;
            at.emplace_back(key);
            if (key == "kind") {
                if (!value.is_string() || !isWord(value.get_ref<const std::string&>())) {
                    return refuse(at, "'kind' must be one lower-case word, such as 'debt'");
                }
                entry.kind = value.get<std::string>();
                kind = true;
            } else if (key == "who" || key == "whom") {
                // 'who' is end 0 and 'whom' is end 1; a repeated key cannot occur, because the
                // parser stops at it.
                const std::size_t end = key == "who" ? 0 : 1;
                if (!tieEnd(value, at, entry.ends[end])) return std::nullopt;
                ends[end] = true;
            } else if (key == "sameSpecies" || key == "secret") {
                if (!value.is_boolean()) return refuse(at, inQuotes(key) + " must be true or false");
                (key == "secret" ? entry.secret : entry.sameSpecies) = value.get<bool>();
            } else {
                return refuse(at, inQuotes(key) + " is not a key of a tie; a tie has kind, who, whom, sameSpecies and secret");
            }
        }
        if (!kind) return refuse(path, "a tie has no 'kind'");
        if (!ends[0]) return refuse(path, "a tie has no 'who'");
        if (!ends[1]) return refuse(path, "a tie has no 'whom'");
        // Only 'whom' may have no text. tieWords sets `knows` whenever an end has a 'text'.
        if (!entry.ends[0].knows) {
            JsonPath at = path;
            at.emplace_back(std::string("who"));
            return refuse(at, "'who' has no 'text': the one who draws a tie knows of it");
        }
        return entry;
    }

    // One end of a tie: its words (none when that one does not know of the
    // tie) and the marks of the characters who may stand there, read as an
    // entry's marks are.
    bool tieEnd(const Json& json, const JsonPath& path, TieEnd& end) {
        // The end's key, "who" or "whom", which is the last step of the path tie() built.
        const std::string& name = std::get<std::string>(path.back());
        // The comma operator drops refuse's nullopt and returns false; the refusal stays recorded.
        if (!json.is_object()) return refuse(path, inQuotes(name) + " must be an object: the end's text and marks"), false;
        for (const auto& [key, value] : json.items()) {
            JsonPath at = path;
            at.emplace_back(key);
            std::optional<std::uint32_t> bits;
            std::optional<std::uint64_t> tagBits;
            if (key == "text") {
                if (!tieWords(value, at, end)) return false;
                continue;
            }
            if (key == "theme") {
                const std::optional<std::uint16_t> number = theme(value, at);
                if (!number) return false;
                end.theme = *number;
                continue;
            }
            if ((key == "species" && json.contains("notSpecies")) || (key == "types" && json.contains("notTypes"))) {
                return refuse(at, inQuotes(key) + " and " + inQuotes(key == "species" ? "notSpecies" : "notTypes") +
                                      " cannot both mark one end"),
                       false;
            }
            if (key == "species" || key == "notSpecies") {
                bits = marks(value, at, speciesBit, speciesExpected());
                if (bits) end.species = key == "species" ? *bits : kAllSpecies & ~*bits;
            } else if (key == "types" || key == "notTypes") {
                bits = marks(value, at, typeBit, typesExpected());
                if (bits) end.types = key == "types" ? *bits : kAllTypes & ~*bits;
            } else if (key == "sheet" || key == "notSheet") {
                bits = marks(value, at, sheetMarkBit, "a sheet mark; the marks are " + listed(kSheetMarkNames));
                if (bits) (key == "sheet" ? end.sheet : end.notSheet) = *bits;
            } else if (key == "tags" || key == "shuns") {
                tagBits = tags(value, at);
                if (tagBits) (key == "tags" ? end.tags : end.shuns) = *tagBits;
            } else {
                return refuse(at, inQuotes(key) + " is not a key of a tie's end; an end has text, species, notSpecies, "
                                                  "types, notTypes, sheet, notSheet, tags, shuns and theme"),
                       false;
            }
            if (!bits && !tagBits) return false;
        }
        if (end.species == 0 || end.types == 0) {
            return refuse(path, "the end's 'notSpecies' or 'notTypes' leaves no character to stand at " + inQuotes(name)),
                   false;
        }
        return true;
    }

    // A tie's words: one line as an entry's text, naming the other
    // character once as {name}, and without the "; " that parts the ties.
    bool tieWords(const Json& value, const JsonPath& at, TieEnd& end) {
        std::optional<std::string> words = text(value, at);
        if (!words) return false;
        const std::size_t mark = words->find(kTieNameMark);
        // The mark must appear exactly once. With "owes {name} money", `before` is "owes " and
        // `after` is " money".
        if (mark == std::string::npos || words->find(kTieNameMark, mark + 1) != std::string::npos) {
            return refuse(at, "'text' must name the other character once, as " + inQuotes(kTieNameMark)), false;
        }
        // The ties of a character are joined with "; ", so a ';' inside one would split it when
        // read back.
        if (words->find(';') != std::string::npos) return refuse(at, "'text' must hold no ';': it parts the ties"), false;
        end.before = words->substr(0, mark);
        end.after = words->substr(mark + kTieNameMark.size());
        end.knows = true;
        return true;
    }

    std::optional<std::uint16_t> theme(const Json& value, const JsonPath& at) {
        if (!value.is_string() || !isWord(value.get_ref<const std::string&>())) {
            return refuse(at, "'theme' must be one lower-case word, such as 'money'");
        }
        const std::string& name = value.get_ref<const std::string&>();
        // Themes are shared across files by name and numbered from 1 in the order first met, so 0
        // stays free for an entry with no theme.
        auto known = std::find(themeNames_.begin(), themeNames_.end(), name);
        if (known == themeNames_.end()) {
            // With at most UINT16_MAX names, the largest number returned is UINT16_MAX itself,
            // which still fits.
            if (themeNames_.size() == UINT16_MAX) return refuse(at, "too many different themes");
            known = themeNames_.insert(themeNames_.end(), name);
        }
        return static_cast<std::uint16_t>(known - themeNames_.begin() + 1);
    }

    std::optional<std::string> text(const Json& value, const JsonPath& at) {
        if (!value.is_string()) return refuse(at, "'text' must be a text");
        std::string text = value.get<std::string>();
        // Bytes below 0x20 and DEL are refused. Bytes of 0x80 and up pass, since they are compared
        // as unsigned char, so UTF-8 text is kept.
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            return refuse(at, "'text' must be one line, with no line breaks, tabs or control characters");
        }
        // The length is measured before trimming, so leading and trailing blanks count toward the
        // limit.
        if (const std::size_t length = characterCount(text); length > kLongestEntry) {
            return refuse(at, "'text' is " + std::to_string(length) + " characters long; an entry holds at most " +
                                  std::to_string(kLongestEntry));
        }
        // The sheet reader takes a line without the blanks around it.
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) return refuse(at, "'text' is empty");
        // Trims only spaces: "  brave  " becomes "brave".
        return text.substr(first, text.find_last_not_of(' ') + 1 - first);
    }

    template <class Bit>
    std::optional<std::uint32_t> marks(const Json& value, const JsonPath& at, Bit bit, const std::string& expected) {
        if (!value.is_array() || value.empty()) {
            return refuse(at, inQuotes(std::get<std::string>(at.back())) + " must be a list of at least one " +
                                  expected.substr(0, expected.find(';')));
        }
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            JsonPath item = at;
            item.emplace_back(i);
            const std::optional<unsigned> found = bit(value[i]);
            // Strings are quoted as given; any other value is shown as JSON text.
            const std::string shown = value[i].is_string() ? inQuotes(value[i].get<std::string>()) : value[i].dump();
            if (!found) return refuse(item, shown + " is not " + expected);
            if ((bits >> *found & 1u) != 0) {
                return refuse(item, shown + " is named twice in " + inQuotes(std::get<std::string>(at.back())));
            }
            bits |= 1u << *found;
        }
        return bits;
    }

    // Unlike marks(), an empty list is allowed and gives 0. Tag indices are shared by every file
    // through tagNames_, so one word always maps to the same bit.
    std::optional<std::uint64_t> tags(const Json& value, const JsonPath& at) {
        const std::string key = std::get<std::string>(at.back());
        if (!value.is_array()) return refuse(at, inQuotes(key) + " must be a list of tags");
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            JsonPath item = at;
            item.emplace_back(i);
            if (!value[i].is_string() || !isWord(value[i].get_ref<const std::string&>())) {
                return refuse(item, "a tag must be one lower-case word, such as 'quiet'");
            }
            const std::string& name = value[i].get_ref<const std::string&>();
            auto known = std::find(tagNames_.begin(), tagNames_.end(), name);
            if (known == tagNames_.end()) {
                if (tagNames_.size() == kMostTags) return refuse(item, "more than " + std::to_string(kMostTags) + " different tags");
                known = tagNames_.insert(tagNames_.end(), name);
            }
            const std::uint64_t bit = std::uint64_t{1} << static_cast<unsigned>(known - tagNames_.begin());
            if ((bits & bit) != 0) return refuse(item, inQuotes(name) + " is named twice in " + inQuotes(key));
            bits |= bit;
        }
        return bits;
    }

    // A shunned tag that no entry of the tables carries and no sheet holds
    // is a misspelling: it would keep nothing apart.
    bool shunnedTagsAreCarried(const Json& document) {
        // The lowest kSheetMarkCount tag bits count as carried from the start, as tags a sheet can
        // hold. Every entry's and tie end's tags, from this file and earlier ones, are added to
        // them.
        std::uint64_t carried = (std::uint64_t{1} << kSheetMarkCount) - 1;
        for (const std::vector<StoryEntry>& entries : fields_) {
            for (const StoryEntry& entry : entries) carried |= entry.tags;
        }
        for (const TieEntry& tie : ties_) carried |= tie.ends[0].tags | tie.ends[1].tags;
        // The shuns were already checked by tags(), so each is a string already in tagNames_ and
        // the find always succeeds.
        const auto carriedEach = [&](const Json& shuns, JsonPath at) {
            for (std::size_t k = 0; k < shuns.size(); ++k) {
                const std::string& name = shuns[k].get_ref<const std::string&>();
                const auto known = std::find(tagNames_.begin(), tagNames_.end(), name);
                if ((carried >> static_cast<unsigned>(known - tagNames_.begin()) & 1u) != 0) continue;
                at.emplace_back(k);
                refuse(std::move(at), inQuotes(name) + " is shunned but no entry carries it in its 'tags' and no sheet holds it");
                return false;
            }
            return true;
        };
        // Only the shuns given in this document are checked. Those of earlier files passed when
        // their own files were read.
        for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
            const std::string key(kStoryFieldKeys[f]);
            const auto list = document.find(key);
            if (list == document.end()) continue;
            for (std::size_t i = 0; i < list->size(); ++i) {
                const auto shuns = (*list)[i].find("shuns");
                if (shuns == (*list)[i].end()) continue;
                if (!carriedEach(*shuns, {key, i, std::string("shuns")})) return false;
            }
        }
        const auto ties = document.find(std::string(kTiesKey));
        if (ties == document.end()) return true;
        for (std::size_t i = 0; i < ties->size(); ++i) {
            for (const char* end : {"who", "whom"}) {
                const auto side = (*ties)[i].find(end);
                if (side == (*ties)[i].end()) continue;
                const auto shuns = side->find("shuns");
                if (shuns == side->end()) continue;
                if (!carriedEach(*shuns, {std::string(kTiesKey), i, std::string(end), std::string("shuns")})) return false;
            }
        }
        return true;
    }

    std::array<std::vector<StoryEntry>, kStoryFieldCount>& fields_;
    std::vector<TieEntry>& ties_;
    bool tiesTouched_ = false;
    std::vector<std::string>& tagNames_;
    std::vector<std::string>& themeNames_;
    Refusal refusal_;
};

// Builds the document and keeps where and why parsing stopped, without
// exceptions; and stops at a key an object has already (the document would
// keep only the last, and a game master's first list would be lost).
class DocumentParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    // Passing false as the second argument makes the parser report errors instead of throwing.
    // sax_parse is a template on the handler type, so these same-named members hide the base ones
    // without needing to be virtual.
    explicit DocumentParser(Json& document) : json_sax_dom_parser(document, false) {}

    // Keeps the position and nlohmann's message; returning false stops parsing.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        byte = position;
        problem = error.what();
        return false;
    }

    bool start_object(std::size_t elements) {
        // The object's own step comes from stepHere(), which moves a list around it on by one. Its
        // `next` starts as a string, to be set by each key.
        open_.push_back({{}, stepHere(), std::string()});
        return json_sax_dom_parser::start_object(elements);
    }
    bool key(std::string& name) {
        Open& object = open_.back();
        // Checked against this object's keys only; the same key in a sibling or nested object is
        // allowed. Returning false stops parsing, and addFile reports the key and the way to its
        // object.
        if (std::find(object.keys.begin(), object.keys.end(), name) != object.keys.end()) {
            twice = name;
            // The document itself is no step of the way.
            for (std::size_t i = 1; i < open_.size(); ++i) twiceIn.push_back(open_[i].step);
            return false;
        }
        object.keys.push_back(name);
        // The value after this key is reached through the key's name.
        object.next = name;
        return json_sax_dom_parser::key(name);
    }
    bool end_object() {
        open_.pop_back();
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t elements) {
        // A list's first value gets index 0.
        open_.push_back({{}, stepHere(), std::size_t{0}});
        return json_sax_dom_parser::start_array(elements);
    }
    bool end_array() {
        open_.pop_back();
        return json_sax_dom_parser::end_array();
    }
    // The step is discarded: the call only moves a list's index on, so later values get the right
    // index.
    bool null() { return stepHere(), json_sax_dom_parser::null(); }
    bool boolean(bool value) { return stepHere(), json_sax_dom_parser::boolean(value); }
    bool number_integer(number_integer_t value) { return stepHere(), json_sax_dom_parser::number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return stepHere(), json_sax_dom_parser::number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) {
        return stepHere(), json_sax_dom_parser::number_float(value, text);
    }
    bool string(string_t& value) { return stepHere(), json_sax_dom_parser::string(value); }

    // Set only by parse_error; addFile subtracts 1 and clamps it to the text's size.
    std::size_t byte = 0;  // 1 past the byte where parsing stopped
    std::string problem;
    // A key given twice, and the way to the object that has it.
    std::optional<std::string> twice;
    JsonPath twiceIn;

private:
    using Step = std::variant<std::string, std::size_t>;
    // An object or a list being read: its keys so far, the step to it from
    // the one around it, and the step to the value read next in it.
    struct Open {
        std::vector<std::string> keys;
        Step step;
        Step next;
    };
    // The step to a value that starts now; in a list, the next value is one
    // further on.
    Step stepHere() {
        // The document itself has no enclosing object; key() skips its empty step by starting at
        // 1.
        if (open_.empty()) return std::string();
        Step& next = open_.back().next;
        // Post-increment: the value starting now gets the current index, and the next one gets one
        // more. The third value of a list is step 2.
        if (auto* index = std::get_if<std::size_t>(&next)) return (*index)++;
        // In an object, the step is the last key read.
        return next;
    }
    std::vector<Open> open_;
};

// A character no entry of the list fits, if any: by species, type and level.
std::optional<std::string> unfitted(const std::vector<StoryEntry>& entries) {
    std::array<std::array<std::uint32_t, kClassCount>, kSpeciesCount> levels{};
    constexpr std::uint32_t kAllLevels = (1u << kLevelCount) - 1;
    for (const StoryEntry& entry : entries) {
        // An entry asks for or against a sheet mark: some character lacks
        // it, or has it.
        if (entry.sheet != 0 || entry.notSheet != 0) continue;
        // An entry that fits every character settles the question at once.
        if (entry.species == (1u << kSpeciesCount) - 1 && entry.types == (1u << kClassCount) - 1 &&
            entry.levels == kAllLevels) {
            return std::nullopt;
        }
        for (std::size_t s = 0; s < kSpeciesCount; ++s) {
            if ((entry.species >> s & 1u) == 0) continue;
            for (std::size_t t = 0; t < kClassCount; ++t) {
                if ((entry.types >> t & 1u) != 0) levels[s][t] |= entry.levels;
            }
        }
    }
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        for (std::size_t t = 0; t < kClassCount; ++t) {
            if (levels[s][t] == kAllLevels) continue;
            std::size_t level = 0;
            while (levels[s][t] >> level & 1u) ++level;
            return describeCharacter(s, t, level);
        }
    }
    return std::nullopt;
}

// "syntax error while parsing value - invalid literal; last read: 'tru'"
// from nlohmann's message, without its own place (the message gives ours).
std::string parseProblem(const std::string& what) {
    // Cuts nlohmann's message up to the ": " after its "column" place. A message without "column "
    // is kept whole.
    const std::size_t column = what.find("column ");
    const std::size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

// The static is built once, on the first call, and the results of addFile are dropped. A broken
// built-in file therefore leaves its fields as they were before that file.
StoryTables StoryTables::builtIn() {
    // Constant data, like the game's other tables: read from the text the
    // build put into the program, once. Its own tests see it load; a build
    // whose data broke would draw no story.
    static const StoryTables read = [] {
        StoryTables tables;
        (void)tables.addFile("story-tables.json", builtInStoryTablesJson());
        (void)tables.addFile("tie-tables.json", builtInTieTablesJson());
        return tables;
    }();
    // The copy's entries view the texts `read` keeps for the program's life.
    StoryTables tables = read;
    // Marks the program's own tables as unchanged, so changed_ only ever records what a game
    // master's files touched.
    tables.changed_ = {};
    tables.ties_.forgetChanged();
    for (std::vector<StoryEntry>& entries : tables.fields_) {
        // The copies give up ownership of their texts. Their views stay valid because the static
        // `read` owns the strings for the program's whole run.
        for (StoryEntry& entry : entries) entry.owned.reset();
    }
    return tables;
}

// Returns nothing on success, or "file:line: reason". Every change is made to copies, so a refused
// file leaves the tables exactly as they were.
std::optional<std::string> StoryTables::addFile(std::string_view fileName, std::string_view text) {
    const std::string name(fileName);
    Json document;
    DocumentParser parser(document);
    // Either the parser stopped (a parse error or a repeated key), or the document came out
    // discarded.
    if (!Json::sax_parse(text.begin(), text.end(), &parser) || document.is_discarded()) {
        if (parser.twice) {
            return name + ":" + std::to_string(jsonKeyLine(text, parser.twiceIn, *parser.twice, 2)) + ": " +
                   inQuotes(*parser.twice) + " is given twice in one object; give it once";
        }
        // The parser's position is one past the failing byte. Counting the newlines before that
        // byte gives the line: a fault on the third line follows two newlines.
        const std::size_t byte = std::min<std::size_t>(parser.byte == 0 ? 0 : parser.byte - 1, text.size());
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte), '\n') + 1;
        return name + ":" + std::to_string(line) + ": not valid JSON: " + parseProblem(parser.problem);
    }
    std::array<std::vector<StoryEntry>, kStoryFieldCount> fields = fields_;
    std::vector<std::string> tagNames = tagNames_;
    std::vector<std::string> themeNames = themeNames_;
    std::vector<TieEntry> ties = ties_.entries();
    TablesFile file(fields, ties, tagNames, themeNames);
    const std::optional<std::array<bool, kStoryFieldCount>> touched = file.read(document);
    std::optional<Refusal> refusal;
    if (!touched) refusal = file.refusal();
    // Each field the file gave or replaced must still fit every species, type and level. The
    // refusal points at the field's list if the file gives one, else at 'replace'.
    for (std::size_t f = 0; !refusal && f < kStoryFieldCount; ++f) {
        if (!(*touched)[f]) continue;
        if (const std::optional<std::string> who = unfitted(fields[f])) {
            const std::string key(kStoryFieldKeys[f]);
            const bool given = document.contains(key);
            refusal = Refusal{given ? JsonPath{key} : JsonPath{std::string("replace")},
                              inQuotes(key) + " has no entry that fits " + *who +
                                  (given ? "" : " (the file replaces it and gives none)")};
        }
    }
    if (refusal) return name + ":" + std::to_string(jsonValueLine(text, refusal->path)) + ": " + refusal->what;
    // Ties are assigned only when the file gave or replaced them. Tag names are passed on either
    // way, since field entries may have added new ones.
    if (file.tiesTouched()) ties_.assign(std::move(ties));
    ties_.setTagNames(tagNames);
    fields_ = std::move(fields);
    tagNames_ = std::move(tagNames);
    themeNames_ = std::move(themeNames);
    // Accumulates across files: a field stays changed once any file has touched it.
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) changed_[f] = changed_[f] || (*touched)[f];
    // Rebuilt after each accepted file. Decks already holding the old shared index keep it.
    kindIndex_ = std::make_shared<const StoryKindIndex>(fields_);
    return std::nullopt;
}

StoryKindIndex::StoryKindIndex(const std::array<std::vector<StoryEntry>, kStoryFieldCount>& entries) {
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        Field& field = fields[f];
        const std::vector<StoryEntry>& list = entries[f];
        // The number of 64-bit words that hold one bit per entry: 130 entries need 3.
        field.words = (list.size() + 63) / 64;
        field.fits.assign(kKinds * field.words, 0);
        field.fitting.assign(kKinds, Fitting{});
        field.sizes.assign(kKinds, {});
        field.written.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const StoryEntry& entry = list[i];
            const std::uint8_t written = entry.writtenFor();
            field.written.push_back(written);
            for (std::size_t s = 0; s < kSpeciesCount; ++s) {
                if ((entry.species >> s & 1u) == 0) continue;
                for (std::size_t t = 0; t < kClassCount; ++t) {
                    if ((entry.types >> t & 1u) == 0) continue;
                    // A kind is a species and type pair, numbered species first.
                    const std::size_t kind = s * kClassCount + t;
                    field.fits[kind * field.words + i / 64] |= std::uint64_t{1} << (i % 64);
                    // sizes[kind][0] counts every entry that fits the kind, and sizes[kind][1 +
                    // way] counts those written for it in each way. fitting[kind][way][level]
                    // counts those allowing each level. Sheet conditions play no part here.
                    ++field.sizes[kind][0];
                    for (std::size_t way = 0; way < kWays; ++way) {
                        if ((written >> way & 1u) == 0) continue;
                        ++field.sizes[kind][1 + way];
                        for (std::size_t level = 0; level < kLevelCount; ++level) {
                            if ((entry.levels >> level & 1u) != 0) ++field.fitting[kind][way][level];
                        }
                    }
                }
            }
        }
    }
}

std::uint8_t StoryEntry::writtenFor() const {
    std::uint8_t written = 0;
    // An entry counts as written for a species, type or level when it names at most 6 species, at
    // most 4 types or at most 2 levels. It counts as written for the sheet when it asks for any
    // sheet mark; a notSheet alone does not count.
    if (std::popcount(species) <= 6) written |= ForSpecies;
    if (std::popcount(types) <= 4) written |= ForType;
    if (std::popcount(levels) <= 2) written |= ForLevel;
    if (sheet != 0) written |= ForSheet;
    return written;
}

bool StoryTables::changedAny() const {
    // True when any file has touched any field; ties do not count here.
    return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

}  // namespace npcgen
