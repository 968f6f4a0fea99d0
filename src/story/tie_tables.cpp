#include "story/tie_tables.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace npcgen {
namespace {

using Json = nlohmann::json;
using Refusal = std::pair<JsonPath, std::string>;

// A tie's words are read at a glance, like a story line.
constexpr std::size_t kLongestWords = 200;
constexpr std::size_t kMostTags = 64;

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

template <std::size_t N>
std::string listed(const std::array<std::string_view, N>& names) {
    std::string list;
    for (const std::string_view name : names) list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

JsonPath into(JsonPath path, std::variant<std::string, std::size_t> step) {
    path.push_back(std::move(step));
    return path;
}

// Reads the entries of one file, stopping at the first thing wrong.
class TieFile {
public:
    explicit TieFile(std::vector<std::string>& tagNames) : tagNames_(tagNames) {}

    std::optional<TieEntry> entry(const Json& json, const JsonPath& path) {
        if (!json.is_object()) return refuse(path, "a tie must be an object with a 'kind', 'who' and 'whom'");
        TieEntry entry;
        bool kind = false;
        std::array<bool, 2> ends{};
        for (const auto& [key, value] : json.items()) {
            const JsonPath at = into(path, key);
            if (key == "kind") {
                if (!value.is_string() || !isWord(value.get<std::string>())) {
                    return refuse(at, "'kind' must be one word in small letters, such as 'debt'");
                }
                entry.kind = value.get<std::string>();
                kind = true;
            } else if (key == "who" || key == "whom") {
                const std::size_t end = key == "who" ? 0 : 1;
                if (!this->end(value, at, entry.ends[end])) return std::nullopt;
                ends[end] = true;
            } else if (key == "sameSpecies" || key == "secret") {
                if (!value.is_boolean()) return refuse(at, inQuotes(key) + " must be true or false");
                (key == "secret" ? entry.secret : entry.sameSpecies) = value.get<bool>();
            } else {
                return refuse(at, inQuotes(key) + " is not part of a tie; a tie has kind, who, whom, sameSpecies and secret");
            }
        }
        if (!kind) return refuse(path, "a tie has no 'kind'");
        if (!ends[0]) return refuse(path, "a tie has no 'who'");
        if (!ends[1]) return refuse(path, "a tie has no 'whom'");
        if (!entry.ends[0].knows) return refuse(into(path, "who"), "'who' has no 'text': the one who draws a tie knows of it");
        return entry;
    }

    const Refusal& refusal() const { return refusal_; }

private:
    std::nullopt_t refuse(JsonPath path, std::string what) {
        refusal_ = {std::move(path), std::move(what)};
        return std::nullopt;
    }

    static bool isWord(const std::string& word) {
        return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        }) && word.front() >= 'a' && word.front() <= 'z';
    }

    bool end(const Json& json, const JsonPath& path, TieEnd& end) {
        if (!json.is_object()) {
            refuse(path, inQuotes(std::get<std::string>(path.back())) + " must be an object: the end's text and marks");
            return false;
        }
        for (const auto& [key, value] : json.items()) {
            const JsonPath at = into(path, key);
            if (key == "text") {
                if (!words(value, at, end)) return false;
            } else if (key == "species" || key == "notSpecies") {
                const std::optional<std::uint32_t> bits = marks(value, at, [](const Json& item) -> std::optional<unsigned> {
                    const auto species = item.is_string() ? findSpecies(item.get<std::string>()) : std::nullopt;
                    if (!species) return std::nullopt;
                    return static_cast<unsigned>(*species);
                }, "a species; the species are " + listed(SpeciesTexts));
                if (!bits) return false;
                end.species &= key == "species" ? *bits : ~*bits;
            } else if (key == "types" || key == "notTypes") {
                const std::optional<std::uint32_t> bits = marks(value, at, [](const Json& item) -> std::optional<unsigned> {
                    const auto type = item.is_string() ? findClass(item.get<std::string>()) : std::nullopt;
                    if (!type) return std::nullopt;
                    return static_cast<unsigned>(*type);
                }, "a type; the types are " + listed(ClassTexts));
                if (!bits) return false;
                end.types &= key == "types" ? *bits : ~*bits;
            } else if (key == "tags" || key == "shuns") {
                const std::optional<std::uint64_t> bits = tags(value, at);
                if (!bits) return false;
                (key == "tags" ? end.tags : end.shuns) = *bits;
            } else {
                refuse(at, inQuotes(key) + " is not a mark of a tie's end; an end has text, species, notSpecies, types, "
                                           "notTypes, tags and shuns");
                return false;
            }
        }
        if (end.species == 0 || end.types == 0) {
            refuse(path, "the marks of " + inQuotes(std::get<std::string>(path.back())) + " leave no character to stand there");
            return false;
        }
        return true;
    }

    bool words(const Json& value, const JsonPath& at, TieEnd& end) {
        if (!value.is_string()) return refuse(at, "'text' must be a text"), false;
        std::string text = value.get<std::string>();
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return refuse(at, "'text' is empty"), false;
        text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            return refuse(at, "'text' must be one line, with no line breaks, tabs or control characters"), false;
        }
        if (text.size() > kLongestWords) {
            return refuse(at, "'text' is " + std::to_string(text.size()) + " bytes long; a tie's words hold at most " +
                                  std::to_string(kLongestWords)),
                   false;
        }
        const std::size_t mark = text.find(kTieNameMark);
        if (mark == std::string::npos || text.find(kTieNameMark, mark + 1) != std::string::npos) {
            return refuse(at, "'text' must name the other character once, as " + inQuotes(kTieNameMark)), false;
        }
        // "; " parts one tie from the next on the sheet.
        if (text.find(';') != std::string::npos) return refuse(at, "'text' must hold no ';': it parts the ties"), false;
        end.before = text.substr(0, mark);
        end.after = text.substr(mark + kTieNameMark.size());
        end.knows = true;
        return true;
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
                const std::string shown = value[i].is_string() ? inQuotes(value[i].get<std::string>()) : value[i].dump();
                return refuse(into(at, i), shown + " is not " + expected);
            }
            bits |= 1u << *found;
        }
        return bits;
    }

    std::optional<std::uint64_t> tags(const Json& value, const JsonPath& at) {
        if (!value.is_array()) return refuse(at, inQuotes(std::get<std::string>(at.back())) + " must be a list of tags");
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string() || value[i].get<std::string>().empty()) {
                return refuse(into(at, i), "a tag must be a word, such as 'quiet'");
            }
            const std::string name = value[i].get<std::string>();
            auto known = std::find(tagNames_.begin(), tagNames_.end(), name);
            if (known == tagNames_.end()) {
                if (tagNames_.size() == kMostTags) {
                    return refuse(into(at, i), "more than " + std::to_string(kMostTags) + " different tags");
                }
                known = tagNames_.insert(tagNames_.end(), name);
            }
            bits |= std::uint64_t{1} << static_cast<unsigned>(known - tagNames_.begin());
        }
        return bits;
    }

    std::vector<std::string>& tagNames_;
    Refusal refusal_;
};

}  // namespace

std::optional<std::pair<JsonPath, std::string>> TieTables::read(const nlohmann::json& document,
                                                                std::vector<std::string>& tagNames) {
    if (!document.is_object()) return std::nullopt;
    std::vector<TieEntry> entries = *entries_;
    bool touched = false;
    if (const auto replace = document.find("replace"); replace != document.end() && replace->is_array()) {
        if (std::find(replace->begin(), replace->end(), Json("ties")) != replace->end()) {
            entries.clear();
            touched = true;
        }
    }
    if (const auto list = document.find("ties"); list != document.end()) {
        if (!list->is_array()) return Refusal{{std::string("ties")}, "'ties' must be a list of ties"};
        touched = true;
        TieFile file(tagNames);
        entries.reserve(entries.size() + list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::optional<TieEntry> entry = file.entry((*list)[i], {std::string("ties"), i});
            if (!entry) return file.refusal();
            entries.push_back(std::move(*entry));
        }
    }
    if (touched) {
        entries_ = std::make_shared<const std::vector<TieEntry>>(std::move(entries));
        changed_ = true;
    }
    tagNames_ = tagNames;
    return std::nullopt;
}

std::optional<unsigned> TieTables::tagBit(std::string_view name) const {
    const auto found = std::find(tagNames_.begin(), tagNames_.end(), name);
    if (found == tagNames_.end()) return std::nullopt;
    return static_cast<unsigned>(found - tagNames_.begin());
}

}  // namespace npcgen
