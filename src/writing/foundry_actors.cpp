#include "writing/foundry_actors.h"

#include <algorithm>
#include <array>
#include <set>

#include "reading/equipment_items.h"
#include "writing/json_writer.h"
#include "game/sheet_layout.h"
#include "reading/special_abilities_names.h"

namespace npcgen {
namespace {

// The system's attribute keys for ours, by attributeIndex(); Dexterity is
// the system's agility.
constexpr std::array<std::string_view, kAttributeCount> kAttributeKeys{"agi", "kno", "mec", "per", "str", "tec"};

// The system's attributes in the order its template lists them; "met"
// (metaphysics) is none of ours and starts at 0.
constexpr std::array<std::string_view, kAttributeCount + 1> kTemplateOrder{"agi", "str", "mec", "kno",
                                                                          "per", "tec", "met"};

// Where a skill that no attribute governs goes: "met", whose score is 0, so
// the skill keeps its printed rating.
constexpr std::string_view kNoAttributeKey = "met";

// The name of the special-abilities item for a text that names none.
constexpr std::string_view kUnnamedAbilities = "Special abilities";

using Layout = JsonWriter::Layout;

void item(JsonWriter& json, std::string_view name, std::string_view type) {
    json.beginObject(Layout::Inline);
    json.member("name", name);
    json.member("type", type);
    json.key("system");
    json.beginObject();
}

void endItem(JsonWriter& json) {
    json.endObject();
    json.endObject();
}

void actor(JsonWriter& json, const Character& character) {
    json.beginObject();
    json.member("name", character.name);
    json.member("type", "npc");

    json.key("system");
    json.beginObject();
    json.key("attributes");
    json.beginObject();
    for (const std::string_view key : kTemplateOrder) {
        const auto ours = std::find(kAttributeKeys.begin(), kAttributeKeys.end(), key);
        const int base = ours == kAttributeKeys.end()
                             ? 0
                             : character.attributes[static_cast<std::size_t>(ours - kAttributeKeys.begin())];
        json.key(key);
        json.beginObject(Layout::Inline);
        json.member("base", base);
        json.endObject();
    }
    json.endObject();
    const auto field = [&json](std::string_view name, std::string_view key, auto value) {
        json.key(name);
        json.beginObject(Layout::Inline);
        json.member(key, value);
        json.endObject();
    };
    field("move", "value", character.move);
    field("species", "content", character.species.view());
    field("chartype", "content", character.className.view());
    field("characterpoints", "value", character.characterPoints);
    field("fatepoints", "value", character.forcePoints);
    field("credits", "value", character.credits.value_or(0));
    json.endObject();

    json.key("items");
    json.beginArray();
    for (const Skill& skill : character.skills) {
        // The system adds the attribute's score to the skill's own.
        const std::string_view key = skill.attribute ? kAttributeKeys[attributeIndex(*skill.attribute)] : kNoAttributeKey;
        item(json, skill.name.view(), "skill");
        json.member("attribute", key);
        json.member("base", skill.pips - (skill.attribute ? character.pips(*skill.attribute) : 0));
        endItem(json);
    }
    if (character.specialAbilities) {
        const std::string_view text = character.specialAbilities->view();
        std::vector<NamedAbility> abilities = namedAbilities(text);
        if (abilities.empty()) abilities.push_back({{}, text});
        for (const NamedAbility& ability : abilities) {
            item(json, ability.name.empty() ? kUnnamedAbilities : ability.name, "specialability");
            json.member("description", ability.text);
            endItem(json);
        }
    }
    for (const EquipmentItem& gear : equipmentItems(character)) {
        item(json, gear.text, "gear");
        json.member("description", gear.text);
        endItem(json);
    }
    json.endArray();

    // What the system has no place for travels in the actor's flags.
    json.key("flags");
    json.beginObject();
    json.key("npcgen");
    json.beginObject(Layout::Inline);
    json.member("sex", character.sex.view());
    json.member("forceSensitive", character.forceSensitive);
    json.member("swimmingMove", character.swimmingMove);
    json.endObject();
    json.endObject();
    json.endObject();
}

// The longest file name we make, in bytes, extension included: well below
// every file system's limit.
constexpr std::size_t kLongestFileName = 100;
constexpr std::string_view kExtension = ".json";

// Windows takes a device name whatever follows its first dot ("nul.txt",
// "COM1.x", "aux.tar.gz"), and with blanks before the dot.
bool isReservedOnWindows(std::string_view fileName) {
    std::string name(fileName.substr(0, fileName.find('.')));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") return true;
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' &&
           name[3] <= '9';
}

// The name as a file name: what any file system takes.
std::string safeName(std::string_view name) {
    std::string safe;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool forbidden = byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        safe.push_back(forbidden ? '_' : c);
    }
    // No leading dot (a hidden file) or blank; no trailing dot or blank,
    // which Windows drops.
    const std::size_t first = safe.find_first_not_of(". ");
    safe = first == std::string::npos ? std::string() : safe.substr(first);
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
    if (safe.empty()) safe = "character";
    if (isReservedOnWindows(safe)) safe.insert(0, "_");
    return safe;
}

// Cut to at most `bytes` without splitting a UTF-8 character.
std::string cut(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string folded(std::string name) {
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

}  // namespace

std::string foundryActor(const Character& character) {
    std::string out;
    JsonWriter json(out);
    actor(json, character);
    return out;
}

std::string foundryActors(std::span<const Character> characters) {
    std::string out;
    out.reserve(characters.size() * 3 * kRoomPerSheet + 16);  // untouched room costs nothing
    JsonWriter json(out);
    json.beginArray();
    for (const Character& character : characters) actor(json, character);
    json.endArray();
    return out;
}

std::vector<std::string> actorFileNames(std::span<const Character> characters) {
    std::vector<std::string> names;
    std::set<std::string> taken;  // folded, as a file system that ignores case sees them
    for (const Character& character : characters) {
        const std::string base = safeName(character.name);
        std::string name;
        for (int copy = 1;; ++copy) {
            const std::string suffix = copy == 1 ? std::string() : " (" + std::to_string(copy) + ")";
            name = cut(base, kLongestFileName - kExtension.size() - suffix.size()) + suffix + std::string(kExtension);
            if (taken.insert(folded(name)).second) break;
        }
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace npcgen
