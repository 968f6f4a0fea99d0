#include "story/story_tables.h"

#include <algorithm>
#include <variant>

#include <nlohmann/json.hpp>

#include "story/json_lines.h"

namespace npcgen {
namespace {

using Json = nlohmann::json;

// The longest line an entry may hold: a story line is read aloud at a glance.
constexpr std::size_t kLongestEntry = 200;
constexpr std::size_t kMostTags = 64;

// A problem with a file, and where in it.
struct Refusal {
    JsonPath path;
    std::string what;
};

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

template <std::size_t N>
std::string listed(const std::array<std::string_view, N>& names) {
    std::string list;
    for (const std::string_view name : names) list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

std::optional<StoryField> fieldNamed(std::string_view key) {
    for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
        if (kStoryFieldKeys[i] == key) return static_cast<StoryField>(i);
    }
    return std::nullopt;
}

std::string describeCharacter(std::size_t species, std::size_t type, std::size_t level) {
    return "a " + std::string(SpeciesTexts[species]) + " " + std::string(ClassTexts[type]) + " of level " +
           std::to_string(level + 1);
}

// Reads one file into staged fields and tags. Without exceptions (the web
// page's module has none): the first refusal is kept, and reading stops.
class TablesFile {
public:
    TablesFile(std::array<std::vector<StoryEntry>, kStoryFieldCount>& fields, std::vector<std::string>& tagNames)
        : fields_(fields), tagNames_(tagNames) {}

    // Which fields the file gave or replaced, for the check that each still
    // fits every character; nothing when it is refused (see refusal()).
    std::optional<std::array<bool, kStoryFieldCount>> read(const Json& document) {
        if (!document.is_object()) {
            return refuse({}, "expected an object whose members are the fields " + listed(kStoryFieldKeys));
        }
        std::array<bool, kStoryFieldCount> touched{};
        for (const auto& [key, value] : document.items()) {
            if (key == "$schema" || key == "replace" || key == "ties" || fieldNamed(key)) continue;
            return refuse({key}, inQuotes(key) + " is not a field; the fields are " + listed(kStoryFieldKeys) +
                                     " (and 'replace' names those a file replaces)");
        }
        if (const auto replace = document.find("replace"); replace != document.end()) {
            if (!replace->is_array()) return refuse({"replace"}, "'replace' must be a list of field names");
            for (std::size_t i = 0; i < replace->size(); ++i) {
                const Json& name = (*replace)[i];
                if (name == "ties") continue;  // the tie tables' own
                const std::optional<StoryField> field = name.is_string() ? fieldNamed(name.get<std::string>()) : std::nullopt;
                if (!field) {
                    return refuse({"replace", i}, (name.is_string() ? inQuotes(name.get<std::string>()) : name.dump()) +
                                                      " is not a field; the fields are " + listed(kStoryFieldKeys));
                }
                fields_[static_cast<std::size_t>(*field)].clear();
                touched[static_cast<std::size_t>(*field)] = true;
            }
        }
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
        return touched;
    }

    const Refusal& refusal() const { return refusal_; }

private:
    std::nullopt_t refuse(JsonPath path, std::string what) {
        refusal_ = {std::move(path), std::move(what)};
        return std::nullopt;
    }

    std::optional<StoryEntry> entry(const Json& json, const JsonPath& path) {
        const std::string& field = std::get<std::string>(path[0]);
        if (!json.is_object()) return refuse(path, "an entry of " + inQuotes(field) + " must be an object with a 'text'");
        StoryEntry entry;
        for (const auto& [key, value] : json.items()) {
            JsonPath at = path;
            at.emplace_back(key);
            std::optional<std::uint32_t> bits;
            std::optional<std::uint64_t> tagBits;
            if (key == "text") {
                std::optional<std::string> line = text(value, at);
                if (!line) return std::nullopt;
                entry.owned = std::make_shared<const std::string>(std::move(*line));
                entry.text = *entry.owned;
                continue;
            }
            if (key == "species") {
                bits = marks(value, at, [](const Json& item) -> std::optional<unsigned> {
                    const auto species = item.is_string() ? findSpecies(item.get<std::string>()) : std::nullopt;
                    if (!species) return std::nullopt;
                    return static_cast<unsigned>(*species);
                }, "a species; the species are " + listed(SpeciesTexts));
                if (bits) entry.species = *bits;
            } else if (key == "types") {
                bits = marks(value, at, [](const Json& item) -> std::optional<unsigned> {
                    const auto type = item.is_string() ? findClass(item.get<std::string>()) : std::nullopt;
                    if (!type) return std::nullopt;
                    return static_cast<unsigned>(*type);
                }, "a type; the types are " + listed(ClassTexts));
                if (bits) entry.types = *bits;
            } else if (key == "levels") {
                bits = marks(value, at, [](const Json& item) -> std::optional<unsigned> {
                    if (!item.is_number_integer()) return std::nullopt;
                    const auto level = item.get<std::int64_t>();
                    if (level < 1 || level > kLevelCount) return std::nullopt;
                    return static_cast<unsigned>(level - 1);
                }, "a level; the levels are 1 to 6");
                if (bits) entry.levels = *bits;
            } else if (key == "tags" || key == "shuns") {
                tagBits = tags(value, at);
                if (tagBits) (key == "tags" ? entry.tags : entry.shuns) = *tagBits;
            } else {
                return refuse(at, inQuotes(key) + " is not a mark; an entry has text, species, types, levels, tags and shuns");
            }
            if (!bits && !tagBits) return std::nullopt;
        }
        if (!entry.owned) return refuse(path, "an entry of " + inQuotes(field) + " has no 'text'");
        return entry;
    }

    std::optional<std::string> text(const Json& value, const JsonPath& at) {
        if (!value.is_string()) return refuse(at, "'text' must be a text");
        std::string text = value.get<std::string>();
        // The sheet reader takes a line without the blanks around it.
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return refuse(at, "'text' is empty");
        text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            return refuse(at, "'text' must be one line, with no line breaks, tabs or control characters");
        }
        if (text.size() > kLongestEntry) {
            return refuse(at, "'text' is " + std::to_string(text.size()) + " bytes long; an entry holds at most " +
                                  std::to_string(kLongestEntry));
        }
        return text;
    }

    template <class Bit>
    std::optional<std::uint32_t> marks(const Json& value, const JsonPath& at, Bit bit, const std::string& expected) {
        if (!value.is_array() || value.empty()) {
            return refuse(at, inQuotes(std::get<std::string>(at.back())) + " must be a list of at least one " +
                                  expected.substr(0, expected.find(';')));
        }
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::optional<unsigned> found = bit(value[i]);
            if (!found) {
                JsonPath item = at;
                item.emplace_back(i);
                const std::string shown = value[i].is_string() ? inQuotes(value[i].get<std::string>()) : value[i].dump();
                return refuse(item, shown + " is not " + expected);
            }
            bits |= 1u << *found;
        }
        return bits;
    }

    std::optional<std::uint64_t> tags(const Json& value, const JsonPath& at) {
        if (!value.is_array()) return refuse(at, inQuotes(std::get<std::string>(at.back())) + " must be a list of tags");
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            JsonPath item = at;
            item.emplace_back(i);
            if (!value[i].is_string() || value[i].get<std::string>().empty()) {
                return refuse(item, "a tag must be a word, such as 'quiet'");
            }
            const std::string name = value[i].get<std::string>();
            auto known = std::find(tagNames_.begin(), tagNames_.end(), name);
            if (known == tagNames_.end()) {
                if (tagNames_.size() == kMostTags) return refuse(item, "more than " + std::to_string(kMostTags) + " different tags");
                known = tagNames_.insert(tagNames_.end(), name);
            }
            bits |= std::uint64_t{1} << static_cast<unsigned>(known - tagNames_.begin());
        }
        return bits;
    }

    std::array<std::vector<StoryEntry>, kStoryFieldCount>& fields_;
    std::vector<std::string>& tagNames_;
    Refusal refusal_;
};

// Builds the document and keeps where and why parsing stopped, without
// exceptions.
class DocumentParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit DocumentParser(Json& document) : json_sax_dom_parser(document, false) {}

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        byte = position;
        problem = error.what();
        return false;
    }

    std::size_t byte = 0;  // 1 past the byte where parsing stopped
    std::string problem;
};

// A character no entry of the list fits, if any: by species, type and level.
std::optional<std::string> unfitted(const std::vector<StoryEntry>& entries) {
    std::array<std::array<std::uint32_t, kClassCount>, kSpeciesCount> levels{};
    constexpr std::uint32_t kAllLevels = (1u << kLevelCount) - 1;
    for (const StoryEntry& entry : entries) {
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
    const std::size_t column = what.find("column ");
    const std::size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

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
    tables.changed_ = {};
    tables.ties_.forgetChanged();
    for (std::vector<StoryEntry>& entries : tables.fields_) {
        for (StoryEntry& entry : entries) entry.owned.reset();
    }
    return tables;
}

std::optional<std::string> StoryTables::addFile(std::string_view fileName, std::string_view text) {
    const std::string name(fileName);
    Json document;
    DocumentParser parser(document);
    if (!Json::sax_parse(text.begin(), text.end(), &parser) || document.is_discarded()) {
        const std::size_t byte = std::min<std::size_t>(parser.byte == 0 ? 0 : parser.byte - 1, text.size());
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte), '\n') + 1;
        return name + ":" + std::to_string(line) + ": not valid JSON: " + parseProblem(parser.problem);
    }
    std::array<std::vector<StoryEntry>, kStoryFieldCount> fields = fields_;
    std::vector<std::string> tagNames = tagNames_;
    TablesFile file(fields, tagNames);
    const std::optional<std::array<bool, kStoryFieldCount>> touched = file.read(document);
    std::optional<Refusal> refusal;
    if (!touched) refusal = file.refusal();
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
    TieTables ties = ties_;
    if (!refusal) {
        if (auto tieRefusal = ties.read(document, tagNames)) refusal = Refusal{tieRefusal->first, tieRefusal->second};
    }
    if (refusal) return name + ":" + std::to_string(jsonValueLine(text, refusal->path)) + ": " + refusal->what;
    ties_ = std::move(ties);
    fields_ = std::move(fields);
    tagNames_ = std::move(tagNames);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) changed_[f] = changed_[f] || (*touched)[f];
    return std::nullopt;
}

bool StoryTables::changedAny() const {
    return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

}  // namespace npcgen
