/*
 * Turns a folder name into a Foundry module id, or explains why it cannot be one, and writes the
 * module's token path and manifest. The id check and the suggestion share one rule for allowed
 * bytes. Every suggestion is non-empty, at most 64 bytes and made only of allowed bytes, so it
 * always passes the check. The manifest is written through JsonWriter into a fresh string and
 * names two packs, the actors and the journal, from the header's constants.
 */
#include "writing/foundry_module.h"

#include "writing/foundry_actors.h"
#include "writing/json_writer.h"

namespace npcgen {

namespace {

// Upper-case letters are refused here, so the suggestion lowers them before asking.
bool allowedInModuleId(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

}  // namespace

// Each disallowed byte, or run of them, becomes a single "-", and none leads. For example, "
// Tonight!! Cast " gives "tonight", then one "-" for "!! ", then "cast"; the trailing "-" is
// trimmed, giving "tonight-cast".
std::string foundryModuleIdSuggestion(std::string_view folderName) {
    std::string suggestion;
    for (const char c : folderName) {
        const char low = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (allowedInModuleId(low)) {
            suggestion.push_back(low);
        } else if (!suggestion.empty() && suggestion.back() != '-') {
            suggestion.push_back('-');
        }
    }
    while (!suggestion.empty() && suggestion.back() == '-') suggestion.pop_back();
    // The cap matches the 64 bytes the check allows. A name with no allowed byte at all, or an
    // empty one, takes the fixed id.
    if (suggestion.size() > 64) suggestion.resize(64);
    if (suggestion.empty()) suggestion = "npcgen-cast";
    return suggestion;
}

std::optional<std::string> foundryModuleIdProblem(std::string_view folderName) {
    // An empty name, one over 64 bytes, or one with any byte outside the set (upper case included)
    // gets the message.
    bool ok = !folderName.empty() && folderName.size() <= 64;
    for (const char c : folderName) ok = ok && allowedInModuleId(c);
    if (ok) return std::nullopt;
    return "Foundry loads a module only from a folder named as its id, in lower-case letters, digits, \"-\" and "
           "\"_\" (at most 64): not \"" +
           std::string(folderName) + "\"; try \"" + foundryModuleIdSuggestion(folderName) + "\"";
}

std::string foundryModuleTokenPath(std::string_view id) {
    return "modules/" + std::string(id) + "/" + std::string(kFoundryModuleTokenFolder);
}

std::string foundryModuleManifest(std::string_view id, std::string_view castName) {
    using Layout = JsonWriter::Layout;
    // Closing the outermost object flushes the writer's buffer and ends the text with a line feed,
    // so `out` is whole before it is returned.
    std::string out;
    JsonWriter json(out);
    json.beginObject();
    json.member("id", id);
    json.member("title", "npcgen: " + std::string(castName));
    json.member("description", "Characters made by npcgen, as NPC actors of the OpenD6 Space system, in one "
                               "compendium pack, and a journal for the game master to read before play.");
    json.member("version", "1.0.0");
    json.key("compatibility");
    json.beginObject(Layout::Inline);
    json.member("minimum", kFoundryMinimumCore);
    json.member("verified", kFoundryVerifiedCore);
    json.endObject();
    json.key("relationships");
    json.beginObject();
    json.key("systems");
    json.beginArray();
    json.beginObject(Layout::Inline);
    json.member("id", kFoundrySystemId);
    json.member("type", "system");
    json.endObject();
    json.endArray();
    json.endObject();
    json.key("packs");
    json.beginArray();
    json.beginObject(Layout::Inline);
    json.member("name", kFoundryPackName);
    json.member("label", castName);
    json.member("path", kFoundryPackPath);
    json.member("type", "Actor");
    json.member("system", kFoundrySystemId);
    json.endObject();
    json.beginObject(Layout::Inline);
    json.member("name", kFoundryJournalPackName);
    json.member("label", std::string(castName) + ": before play");
    json.member("path", kFoundryJournalPackPath);
    json.member("type", "JournalEntry");
    json.endObject();
    json.endArray();
    json.endObject();
    return out;
}

}  // namespace npcgen
