#include "writing/foundry_actors.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <set>

#include <cstdint>
#include <variant>

#include "game/ascii_case.h"
#include "bytes/byte_scan.h"
#include "game/sheet_layout.h"
#include "bytes/utf8_text.h"
#include "character/story_audience.h"
#include "reading/equipment_items.h"
#include "reading/game_vocabulary.h"
#include "reading/item_stats.h"
#include "reading/special_abilities_names.h"
#include "rules/force_medicine.h"
#include "writing/foundry_module.h"
#include "writing/html_text.h"
#include "writing/json_writer.h"
#include "writing/large_output.h"
#include "writing/sheet_text.h"
#include "writing/token_art.h"

namespace npcgen {
namespace {

// The system's attribute keys for ours, by attributeIndex(); Dexterity is
// the system's agility.
constexpr std::array<std::string_view, kAttributeCount> kAttributeKeys{"agi", "kno", "mec", "per", "str", "tec"};
// The same as a weapon's stats name them.
constexpr std::array<std::string_view, kAttributeCount> kWeaponAttributeKeys{"AGI", "KNO", "MEC", "PER", "STR", "TEC"};

// The system's attributes in the order its template lists them; "met"
// (metaphysics) is none of ours and starts at 0.
constexpr std::array<std::string_view, kAttributeCount + 1> kTemplateOrder{"agi", "str", "mec", "kno",
                                                                          "per", "tec", "met"};

// Where a skill rated without an attribute goes: an advanced skill (rolled
// at its own rating, no attribute added) under an attribute the NPC sheet
// lists ("met" it does not). The Medicine skills stand with the doctor's
// first aid under Technical; the Force skills, and skills the game does not
// know, under Perception.
constexpr Attribute kMedicineAttribute = Attribute::Technical;
constexpr Attribute kOtherAdvancedAttribute = Attribute::Perception;

// The name of the special-abilities item for a text that names none.
constexpr std::string_view kUnnamedAbilities = "Special abilities";

// A folder sorts its actors by `sort`, in cast order, this far apart.
constexpr int kSortStep = 100000;

using Layout = JsonWriter::Layout;

bool isMedicineSkill(std::string_view name) {
    for (const MedicinePackage& package : MedicinePackages) {
        for (const MedicineSkill& skill : package.skills) {
            if (!skill.text.empty() && skill.text == name) return true;
        }
    }
    return false;
}

// --- ids ---------------------------------------------------------------------

// splitmix64's finaliser: a bijection of 64-bit numbers that scatters them.
std::uint64_t scatter(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr std::string_view kIdDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Every two base-62 digits, the lower first: an id's digits come two to a
// division.
constexpr auto kIdDigitPairs = [] {
    std::array<std::array<char, 2>, kIdDigits.size() * kIdDigits.size()> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = {kIdDigits[i % kIdDigits.size()], kIdDigits[i / kIdDigits.size()]};
    return pairs;
}();

// The ids of a cast's documents. The key is the cast's names in order, so
// the same cast gets the same ids whichever front end writes it, and edits
// of a sheet's numbers keep them. A document's id spells, in its first 11
// letters, a bijection of (key, position, slot): no two documents of a cast
// share an id.
class CastIds {
public:
    explicit CastIds(std::span<const Character> cast) {
        std::uint64_t hash = 0xCBF29CE484222325ULL;  // FNV-1a
        const auto add = [&hash](unsigned char byte) {
            hash ^= byte;
            hash *= 0x100000001B3ULL;
        };
        for (const Character& character : cast) {
            for (const char c : character.name) add(static_cast<unsigned char>(c));
            add(0);
        }
        key_ = scatter(hash ^ cast.size());
        folder_ = id(0xFFFFFFFFULL, 0xFFFFFFFFULL);
    }

    // An id, kept in place: a cast has tens of them per character.
    struct Id {
        std::array<char, 16> letters;
        std::string_view view() const { return {letters.data(), letters.size()}; }
    };

    Id actor(std::size_t position) const { return id(position, 0); }
    Id item(std::size_t position, std::size_t index) const { return id(position, index + 1); }
    Id folder() const { return folder_; }
    // The cast's journal entry (slot 0) and its pages.
    Id journal(std::size_t slot) const { return id(0xFFFFFFFEULL, slot); }

private:
    Id id(std::uint64_t position, std::uint64_t slot) const {
        const std::uint64_t unique = scatter(key_ ^ ((position << 32) | (slot & 0xFFFFFFFFULL)));
        Id id{};
        // The letters are the base-62 digits of `unique`, lowest first, then
        // five of `tail`. `unique` is cut in two at its fifth digit, so that
        // its digits come from two short chains of divisions, the low one in
        // 32 bits, rather than one long chain.
        const auto digits = [&id](auto number, std::size_t first, std::size_t count) {
            constexpr decltype(number) kBase = kIdDigits.size();
            constexpr decltype(number) kPairs = kIdDigitPairs.size();
            std::size_t i = first;
            for (; i + 2 <= first + count; i += 2) {
                const auto& pair = kIdDigitPairs[number % kPairs];
                id.letters[i] = pair[0];
                id.letters[i + 1] = pair[1];
                number /= kPairs;
            }
            if (i < first + count) id.letters[i] = kIdDigits[number % kBase];
        };
        constexpr std::uint64_t kFifthPower = 62ULL * 62 * 62 * 62 * 62;
        static_assert(kIdDigits.size() == 62 && kFifthPower <= UINT32_MAX);
        digits(static_cast<std::uint32_t>(unique % kFifthPower), 0, 5);
        digits(unique / kFifthPower, 5, 6);
        digits(scatter(unique + 1), 11, 5);
        return id;
    }

    std::uint64_t key_ = 0;
    Id folder_{};
};

// --- the sheet as HTML ---------------------------------------------------------

// Room a cast's writer keeps from one character to the next, so that the
// sheet and its HTML are not made anew for each.
struct Scratch {
    std::string sheet;
    std::string html;
    ItemStatsMemo items;
    // In a module's pack: its id, and the ids of the cast's actors, so that
    // each tie links to the actor it names.
    std::string_view moduleId;
    const CastIds* ids = nullptr;
    std::size_t castSize = 0;
    // An item's description as HTML; a token's path.
    std::string text;
    std::string token;
};

// The HTML around the texts: its line breaks as HTML or JSON has them.
void appendMarkup(std::string_view markup, std::string& html, bool inJson) {
    if (!inJson) {
        html.append(markup);
        return;
    }
    for (const char c : markup) {
        if (c == '\n') {
            html.append("\\n");
        } else {
            html.push_back(c);
        }
    }
}

// One tie's words; in a module's pack the other's name is a link to its
// actor, which Foundry opens on a click.
void tieHtml(const Tie& tie, const Scratch& scratch, std::string& html, bool inJson) {
    const std::string_view text = tie.text.view();
    const bool linked = !scratch.moduleId.empty() && scratch.ids != nullptr && tie.nameSize > 0 && tie.other &&
                        *tie.other < scratch.castSize;
    if (!linked) {
        appendHtmlText(text, html, inJson);
        return;
    }
    appendHtmlText(text.substr(0, tie.nameAt), html, inJson);
    html += "@UUID[Compendium.";
    html += scratch.moduleId;
    html += '.';
    html += kFoundryPackName;
    html += ".Actor.";
    html += scratch.ids->actor(*tie.other).view();
    html += "]{";
    appendLinkLabel(text.substr(tie.nameAt, tie.nameSize), html, inJson);
    html += '}';
    appendHtmlText(text.substr(tie.nameAt + tie.nameSize), html, inJson);
}

// The ties the players may read, each a line under its heading.
void tiesHtml(const std::vector<Tie>& ties, const Scratch& scratch, std::string& html, bool inJson) {
    bool first = true;
    for (const Tie& tie : ties) {
        if (tie.secret) continue;
        appendMarkup(first ? "\n<h2>Ties</h2>\n<p>" : "<br>\n", html, inJson);
        first = false;
        tieHtml(tie, scratch, html, inJson);
    }
    if (!first) html += "</p>";
}

// The ties the holder keeps secret, each a line after what stands before
// them in their secret section.
void secretTiesHtml(const std::vector<Tie>& ties, const Scratch& scratch, std::string& html, bool inJson, bool first) {
    for (const Tie& tie : ties) {
        if (!tie.secret) continue;
        if (!first) appendMarkup("<br>\n", html, inJson);
        first = false;
        html += "<em>Secret tie:</em> ";
        tieHtml(tie, scratch, html, inJson);
    }
}

// A story field's line: its caption, then its text.
void appendStoryLine(std::size_t field, std::string& html, bool inJson, const Character& character) {
    html += "<strong>";
    html += kStoryFieldCaptions[field];
    html += ":</strong> ";
    appendHtmlText(character.story->fields[field]->view(), html, inJson);
}

// The start of a secret section of the description, its id "secret-" and a
// name unique within the actor and the same in every export.
void appendSecretStart(std::string_view name, std::string& html, bool inJson) {
    appendMarkup("\n", html, inJson);
    html += inJson ? R"(<section class=\"secret\" id=\"secret-)" : R"(<section class="secret" id="secret-)";
    html += name;
    html += inJson ? R"(\">)" : R"(">)";
}

// The whole sheet, each line kept: the sheet's own text escaped for HTML,
// into `scratch.html`; then the character's story and the game master's
// notes, each a section of its own. With `inJson`, as a JSON string, quotes
// and all (when every text is UTF-8; otherwise JsonWriter's is the word).
std::string_view sheetHtml(const Character& character, Scratch& scratch, bool inJson) {
    std::string& text = scratch.sheet;
    text.clear();
    SheetWriter out(text);
    if (character.story || character.notes) {
        Character sheetAlone = character;
        sheetAlone.story.reset();
        sheetAlone.notes.reset();
        writeSheet(sheetAlone, false, out);
    } else {
        writeSheet(character, false, out);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string& html = scratch.html;
    html.assign(inJson ? "\"<p>" : "<p>");
    html.reserve(text.size() + text.size() / 8 + 16);
    appendHtmlText(text, html, inJson);
    html.append("</p>");
    // What the players may read, then what is the game master's alone, each
    // in a secret section of its own that Foundry shows only to the actor's
    // owners (and lets them reveal), named for its field.
    if (character.story) {
        bool first = true;
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            if (!character.story->fields[i] || isGameMastersOnly(static_cast<StoryField>(i))) continue;
            appendMarkup(first ? "\n<h2>Story</h2>\n<p>" : "<br>\n", html, inJson);
            first = false;
            appendStoryLine(i, html, inJson, character);
        }
        if (!first) html += "</p>";
        const std::vector<Tie>& ties = character.story->ties;
        const bool secretTies = std::any_of(ties.begin(), ties.end(), [](const Tie& tie) { return tie.secret; });
        bool secretTiesShown = false;
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            if (!character.story->fields[i] || !isGameMastersOnly(static_cast<StoryField>(i))) continue;
            appendSecretStart(kStoryFieldKeys[i], html, inJson);
            html += "<p>";
            appendStoryLine(i, html, inJson, character);
            // The secret ties stand with the secret, as on the sheet.
            if (secretTies && kSecretTiesField && static_cast<std::size_t>(*kSecretTiesField) == i) {
                secretTiesHtml(ties, scratch, html, inJson, false);
                secretTiesShown = true;
            }
            html += "</p></section>";
        }
        if (secretTies && !secretTiesShown) {
            appendSecretStart("ties", html, inJson);
            html += "<p>";
            secretTiesHtml(ties, scratch, html, inJson, true);
            html += "</p></section>";
        }
        tiesHtml(ties, scratch, html, inJson);
    }
    if (character.notes) {
        appendSecretStart("notes", html, inJson);
        html += "<h2>Notes</h2>";
        appendMarkup("\n<p>", html, inJson);
        appendHtmlText(character.notes->text, html, inJson);
        html += "</p></section>";
    }
    if (inJson) html.push_back('"');
    return html;
}

// Whether every text the description holds is UTF-8 (a sheet read from
// outside may hold any bytes).
bool descriptionIsUtf8(const Character& character, const Scratch& scratch) {
    if (firstNonUtf8(scratch.sheet) != std::string_view::npos) return false;
    if (character.story) {
        for (const auto& field : character.story->fields) {
            if (field && firstNonUtf8(field->view()) != std::string_view::npos) return false;
        }
        for (const Tie& tie : character.story->ties) {
            if (firstNonUtf8(tie.text.view()) != std::string_view::npos) return false;
        }
    }
    return !character.notes || firstNonUtf8(character.notes->text) == std::string_view::npos;
}

// The description as a member of the actor's system.
void description(JsonWriter& json, const Character& character, Scratch& scratch) {
    json.key("description");
    json.beginObject(JsonWriter::Layout::Inline);
    json.key("content");
    const std::string_view inJson = sheetHtml(character, scratch, true);
    if (descriptionIsUtf8(character, scratch)) {
        json.valueWritten(inJson);
    } else {
        json.value(sheetHtml(character, scratch, false));
    }
    json.endObject();
}

// --- items ---------------------------------------------------------------------

// The system applies a blast radius only to an "Explosive", whatever the
// weapon is thrown or fired with.
constexpr std::string_view weaponSubtype(const WeaponStats& weapon) {
    if (!weapon.blastRadius.empty()) return "Explosive";
    switch (weapon.kind) {
        case WeaponKind::Melee: return "Melee";
        case WeaponKind::Thrown: return "Thrown";
        case WeaponKind::Missile: return "Missile";
        case WeaponKind::Ranged: break;
    }
    return "Ranged";
}

// The keys the system stores a difficulty by (and looks its range up with).
constexpr std::string_view difficultyKey(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::VeryEasy: return "OD6S.DIFFICULTY_VERY_EASY";
        case Difficulty::Easy: return "OD6S.DIFFICULTY_EASY";
        case Difficulty::Moderate: return "OD6S.DIFFICULTY_MODERATE";
        case Difficulty::Difficult: return "OD6S.DIFFICULTY_DIFFICULT";
        case Difficulty::VeryDifficult: return "OD6S.DIFFICULTY_VERY_DIFFICULT";
        case Difficulty::Heroic: return "OD6S.DIFFICULTY_HEROIC";
        case Difficulty::None: break;
    }
    return {};
}

// The system's blast radius has four bands, drawn out to the last one's
// edge: a shorter radius ("BR: 0-1") repeats its outermost band.
constexpr std::size_t kBlastBands = 4;
constexpr std::array<std::string_view, kBlastBands> kBandKeys{"1", "2", "3", "4"};

// The name of the character's own skill of this name (whatever its case),
// for a weapon or a specialization, or the name as given.
std::string_view skillFor(const Character& character, std::string_view gameSkill) {
    if (gameSkill.empty()) return gameSkill;
    for (const Skill& skill : character.skills) {
        if (equalsIgnoringCase(skill.name.view(), gameSkill)) return skill.name.view();
    }
    return gameSkill;
}

void weaponSystem(JsonWriter& json, const Character& character, const WeaponStats& weapon) {
    const std::string_view damageType = weapon.damageType == DamageType::Energy ? "e" : "p";
    json.member("quantity", weapon.quantity);
    json.key("equipped");
    json.beginObject(Layout::Inline);
    json.member("value", true);
    json.endObject();
    json.member("subtype", weaponSubtype(weapon));
    json.key("stats");
    json.beginObject(Layout::Inline);
    const std::optional<KnownSkill> skill = knownSkill(weapon.skill);
    const Attribute attribute = skill && skill->attribute ? *skill->attribute : Attribute::Dexterity;
    json.member("attribute", kWeaponAttributeKeys[attributeIndex(attribute)]);
    json.member("skill", skillFor(character, weapon.skill));
    json.member("specialization", "");
    json.member("parry_skill", skillFor(character, weapon.parrySkill));
    json.member("parry_specialization", "");
    json.endObject();
    const WeaponRanges ranges = weapon.ranges.value_or(WeaponRanges{});
    json.key("range");
    json.beginObject(Layout::Inline);
    json.member("short", ranges.shortRange);
    json.member("medium", ranges.mediumRange);
    json.member("long", ranges.longRange);
    json.endObject();
    // Strength's damage ("STR+1D"): the system adds it to a melee weapon
    // for `str`; on a thrown or missile weapon `muscle` adds it to the roll.
    // Both on one weapon would add it twice.
    const bool melee = weapon.kind == WeaponKind::Melee;
    json.key("damage");
    json.beginObject(Layout::Inline);
    json.member("type", damageType);
    json.member("score", weapon.damage);
    json.member("muscle", weapon.strength && !melee);
    json.member("str", weapon.strength && melee);
    json.endObject();
    json.key("stun");
    json.beginObject(Layout::Inline);
    json.member("stun_only", weapon.stunOnly);
    json.member("score", weapon.stunOnly ? weapon.damage : weapon.addedStun);
    json.member("type", weapon.addedStun > 0 && !weapon.stunOnly ? "p" : damageType);
    json.endObject();
    if (!weapon.blastRadius.empty()) {
        // Each band out to its edge in metres, its damage in whole dice (the
        // system's explosive zones roll dice); a stun-only blast's bands are
        // its stun bands too.
        json.key("blast_radius");
        json.beginObject(Layout::Inline);
        for (std::size_t band = 0; band < kBlastBands; ++band) {
            const BlastBand b = weapon.blastRadius[std::min(band, weapon.blastRadius.size() - 1)];
            const int dice = b.damage / 3;
            json.key(kBandKeys[band]);
            json.beginObject(Layout::Inline);
            json.member("range", b.range);
            json.member("damage", dice);
            json.member("stun_range", weapon.stunOnly ? b.range : 0);
            json.member("stun_damage", weapon.stunOnly ? dice : 0);
            json.endObject();
        }
        json.endObject();
    }
    // The system's rate of fire is a whole number of shots a round: a weapon
    // that fires every other round ("FR:½") fires once in the round it does.
    if (weapon.fireRate) json.member("rof", std::max(1LL, static_cast<long long>(*weapon.fireRate)));
    if (weapon.difficulty != Difficulty::None) json.member("difficulty", difficultyKey(weapon.difficulty));
}

void armourSystem(JsonWriter& json, const ArmourStats& armour) {
    json.member("quantity", 1);
    json.key("equipped");
    json.beginObject(Layout::Inline);
    json.member("value", true);
    json.endObject();
    json.member("pr", armour.physical);
    json.member("er", armour.energy);
}

// Whether the character has a skill of this name, whatever its case.
bool hasSkill(const Character& character, std::string_view name) {
    for (const Skill& skill : character.skills) {
        if (equalsIgnoringCase(skill.name.view(), name)) return true;
    }
    return false;
}

// Where the skills added for a specialization take their ids from: past
// every item the sheet shows, so the sheet's items keep theirs.
constexpr std::size_t kUntrainedSkillSlots = 0x10000;

// How a skill rolls: on its attribute, the attribute's score added to its
// base; rated without one, as an advanced skill of its own rating alone,
// under the attribute the NPC sheet shows it by.
void skillSystem(JsonWriter& json, std::string_view name, std::optional<Attribute> attribute, int base) {
    if (attribute) {
        json.member("attribute", kAttributeKeys[attributeIndex(*attribute)]);
        json.member("base", base);
        json.member("isAdvancedSkill", false);
    } else {
        const Attribute shownUnder = isMedicineSkill(name) ? kMedicineAttribute : kOtherAdvancedAttribute;
        json.member("attribute", kAttributeKeys[attributeIndex(shownUnder)]);
        json.member("base", base);
        json.member("isAdvancedSkill", true);
    }
}

// An item's description: sheet text, escaped, as the system shows it as HTML.
void itemDescription(JsonWriter& json, std::string_view text, std::string& scratch) {
    scratch.clear();
    appendHtmlText(text, scratch);
    json.member("description", scratch);
}

// What an item is to the actor beyond the sheet: a skill the sheet does not
// print, added so that a specialization has its skill to stand under.
enum class ItemOrigin : std::uint8_t { Sheet, UntrainedSkill };

// Calls `each(slot, name, type, origin, writeSystem)` for every item of the
// actor, in the order the sheet shows them: skills, special abilities,
// equipment. `slot` numbers the item among the actor's, for its id.
template <class Each>
void eachItem(const Character& character, ItemStatsMemo& memo, std::string& scratch, Each each) {
    std::size_t slot = 0;
    std::size_t untrained = 0;
    for (auto at = character.skills.begin(); at != character.skills.end(); ++at) {
        const Skill& skill = *at;
        // A specialization ("Search: tracking") is the system's own item,
        // shown under the skill it belongs to and rolled from itself.
        const std::string_view parent = specializedSkill(skill.name.view());
        // The system shows a specialization only under a skill of its name:
        // one the sheet does not print is the untrained skill, rolled at
        // its attribute alone (an advanced skill untrained at nothing), and
        // stands just before its first specialization.
        if (!parent.empty() && !hasSkill(character, parent) &&
            std::none_of(character.skills.begin(), at, [parent](const Skill& earlier) {
                return specializedSkill(earlier.name.view()) == parent;
            })) {
            each(kUntrainedSkillSlots + untrained++, parent, "skill", ItemOrigin::UntrainedSkill,
                 [&](JsonWriter& json) { skillSystem(json, parent, skill.attribute, 0); });
        }
        each(slot++, skill.name.view(), parent.empty() ? "skill" : "specialization", ItemOrigin::Sheet,
             [&](JsonWriter& json) {
                 if (!parent.empty()) json.member("skill", skillFor(character, parent));
                 // The system adds the attribute's score to the skill's own; a
                 // skill rated without one rolls its own rating alone.
                 skillSystem(json, skill.name.view(), skill.attribute,
                             skill.attribute ? skill.pips - character.pips(*skill.attribute) : skill.pips);
             });
    }
    if (character.specialAbilities) {
        const std::string_view text = character.specialAbilities->view();
        std::vector<NamedAbility> abilities = namedAbilities(text);
        if (abilities.empty()) abilities.push_back({{}, text});
        for (const NamedAbility& ability : abilities) {
            each(slot++, ability.name.empty() ? kUnnamedAbilities : ability.name, "specialability", ItemOrigin::Sheet,
                 [&](JsonWriter& json) { itemDescription(json, ability.text, scratch); });
        }
    }
    for (const StatedItem& gear : memo.statedEquipment(character)) {
        const ItemKind kind = gear.kind();
        const std::string_view type = kind == ItemKind::Weapon ? "weapon" : kind == ItemKind::Armour ? "armor" : "gear";
        each(slot++, gear.item.text, type, ItemOrigin::Sheet, [&](JsonWriter& json) {
            itemDescription(json, gear.item.text, scratch);
            if (const auto* weapon = std::get_if<WeaponStats>(&gear.stats)) weaponSystem(json, character, *weapon);
            if (const auto* armour = std::get_if<ArmourStats>(&gear.stats)) armourSystem(json, *armour);
        });
    }
}

template <class System>
void itemDocument(JsonWriter& json, std::string_view id, std::string_view name, std::string_view type,
                  ItemOrigin origin, const System& system) {
    json.beginObject(Layout::Inline);
    json.member("_id", id);
    json.member("name", name);
    json.member("type", type);
    json.key("system");
    json.beginObject();
    system(json);
    json.endObject();
    json.key("effects");
    json.beginArray();
    json.endArray();
    if (origin == ItemOrigin::UntrainedSkill) {
        json.key("flags");
        json.beginObject();
        json.key("npcgen");
        json.beginObject(Layout::Inline);
        json.member("untrainedSkill", true);
        json.endObject();
        json.endObject();
    }
    json.endObject();
}

void stats(JsonWriter& json) {
    json.key("_stats");
    json.beginObject(Layout::Inline);
    json.member("coreVersion", kFoundryCoreVersion);
    json.member("systemId", kFoundrySystemId);
    json.endObject();
}

// Writes the actor. Its items go inside it, or, `inPack`, the actor lists
// their ids (packItems() gives their entries).
void actor(JsonWriter& json, const Character& character, const CastIds& ids, std::size_t position, bool inPack,
           std::string_view tokenFolder, Scratch& scratch) {
    const CastIds::Id id = ids.actor(position);
    json.beginObject(inPack ? Layout::Inline : Layout::Lines);
    json.member("_id", id.view());
    json.member("name", character.name);
    json.member("type", "npc");
    // The actor's picture is its token, named as it: its species, type and
    // level on the map.
    // Without a folder there is no picture to name.
    std::string& token = scratch.token;
    token.clear();
    if (!tokenFolder.empty()) {
        token.assign(tokenFolder);
        token.push_back('/');
        token += tokenFileName(tokenArtOf(character));
        json.member("img", token);
    }
    json.member("folder", ids.folder().view());
    json.member("sort", static_cast<long long>(position + 1) * kSortStep);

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
    description(json, character, scratch);
    json.endObject();

    json.key("items");
    json.beginArray(inPack ? Layout::Inline : Layout::Lines);
    eachItem(character, scratch.items, scratch.text,
             [&](std::size_t slot, std::string_view name, std::string_view type, ItemOrigin origin, const auto& system) {
                 const CastIds::Id itemId = ids.item(position, slot);
                 if (inPack) {
                     json.value(itemId.view());
                 } else {
                     itemDocument(json, itemId.view(), name, type, origin, system);
                 }
             });
    json.endArray();
    json.key("effects");
    json.beginArray();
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
    json.key("prototypeToken");
    json.beginObject(Layout::Inline);
    json.member("name", character.name);
    if (!token.empty()) {
        json.key("texture");
        json.beginObject(Layout::Inline);
        json.member("src", token);
        json.endObject();
    }
    json.endObject();
    stats(json);
    json.endObject();
}

// The pack's entries of the actor's items, in the order of their keys.
void packItems(const Character& character, const CastIds& ids, std::size_t position, Scratch& scratch,
               std::vector<FoundryPackEntry>& entries) {
    const CastIds::Id id = ids.actor(position);
    eachItem(character, scratch.items, scratch.text,
             [&](std::size_t slot, std::string_view name, std::string_view type, ItemOrigin origin, const auto& system) {
                 const CastIds::Id itemId = ids.item(position, slot);
                 FoundryPackEntry entry{"!actors.items!", {}};
                 entry.key.append(id.view()).append(".").append(itemId.view());
                 JsonWriter item(entry.value);
                 itemDocument(item, itemId.view(), name, type, origin, system);
                 entries.push_back(std::move(entry));
             });
    std::sort(entries.begin(), entries.end(),
              [](const FoundryPackEntry& a, const FoundryPackEntry& b) { return a.key < b.key; });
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

}  // namespace

std::string safeFileStem(std::string_view name) {
    std::string stem = cut(safeName(name), kLongestFileName - kExtension.size());
    return stem.empty() ? std::string("character") : stem;
}

std::string foundryActor(const Character& character, std::string_view tokenFolder) {
    return std::move(foundryActorDocuments(std::span<const Character>(&character, 1), tokenFolder).front());
}

std::vector<std::string> foundryActorDocuments(std::span<const Character> characters, std::string_view tokenFolder) {
    const CastIds ids(characters);
    std::vector<std::string> documents(characters.size());
    Scratch scratch;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        JsonWriter json(documents[i]);
        actor(json, characters[i], ids, i, false, tokenFolder, scratch);
    }
    return documents;
}

std::string foundryActors(std::span<const Character> characters, std::string_view tokenFolder) {
    const CastIds ids(characters);
    std::string out;
    reserveLargeOutput(out, characters.size() * 6 * kRoomPerSheet + 16);
    JsonWriter json(out);
    Scratch scratch;
    json.beginArray();
    for (std::size_t i = 0; i < characters.size(); ++i) actor(json, characters[i], ids, i, false, tokenFolder, scratch);
    json.endArray();
    return out;
}

void forEachFoundryPackEntry(std::span<const Character> characters, std::string_view folderName,
                             std::string_view tokenFolder, const std::function<void(FoundryPackEntry&&)>& put,
                             std::string_view moduleId) {
    const CastIds ids(characters);
    // In the order of their keys ("!actors!" < "!actors.items!" <
    // "!folders!"): a database written in order files each table once and
    // never merges them again.
    std::vector<std::uint32_t> byId(characters.size());
    std::iota(byId.begin(), byId.end(), std::uint32_t{0});
    std::vector<CastIds::Id> actorIds;
    actorIds.reserve(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) actorIds.push_back(ids.actor(i));
    std::sort(byId.begin(), byId.end(),
              [&](std::uint32_t a, std::uint32_t b) { return actorIds[a].view() < actorIds[b].view(); });
    Scratch scratch;
    scratch.moduleId = moduleId;
    scratch.ids = &ids;
    scratch.castSize = characters.size();
    for (const std::uint32_t i : byId) {
        FoundryPackEntry entry{"!actors!" + std::string(actorIds[i].view()), {}};
        JsonWriter json(entry.value);
        actor(json, characters[i], ids, i, true, tokenFolder, scratch);
        put(std::move(entry));
    }
    std::vector<FoundryPackEntry> items;
    for (const std::uint32_t i : byId) {
        items.clear();
        packItems(characters[i], ids, i, scratch, items);
        for (FoundryPackEntry& item : items) put(std::move(item));
    }
    FoundryPackEntry folder{"!folders!" + std::string(ids.folder().view()), {}};
    {
        JsonWriter json(folder.value);
        json.beginObject(Layout::Inline);
        json.member("_id", ids.folder().view());
        json.member("name", folderName);
        json.member("type", "Actor");
        json.member("description", "");
        json.key("folder");
        json.null();
        json.member("sorting", "m");
        json.member("sort", 0);
        json.key("color");
        json.null();
        json.key("flags");
        json.beginObject();
        json.endObject();
        stats(json);
        json.endObject();
    }
    put(std::move(folder));
}

std::vector<FoundryPackEntry> foundryPackEntries(std::span<const Character> characters, std::string_view folderName,
                                                std::string_view tokenFolder, std::string_view moduleId) {
    std::vector<FoundryPackEntry> entries;
    entries.reserve(characters.size() * 24 + 1);
    forEachFoundryPackEntry(characters, folderName, tokenFolder, [&entries](FoundryPackEntry&& entry) {
        entries.push_back(std::move(entry));
    }, moduleId);
    return entries;
}

std::string foundryFolderId(std::span<const Character> characters) {
    return std::string(CastIds(characters).folder().view());
}

std::string foundryActorId(std::span<const Character> characters, std::size_t position) {
    return std::string(CastIds(characters).actor(position).view());
}

std::vector<std::string> foundryActorIds(std::span<const Character> characters) {
    const CastIds ids(characters);
    std::vector<std::string> all;
    all.reserve(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) all.emplace_back(ids.actor(i).view());
    return all;
}

std::string foundryJournalId(std::span<const Character> characters, std::size_t slot) {
    return std::string(CastIds(characters).journal(slot).view());
}

std::vector<FoundryToken> foundryTokens(std::span<const Character> characters) {
    std::vector<FoundryToken> tokens;
    std::set<std::string> named;
    for (const Character& character : characters) {
        const TokenArt art = tokenArtOf(character);
        std::string name = tokenFileName(art);
        if (!named.insert(name).second) continue;
        tokens.push_back({std::move(name), tokenSvg(art)});
    }
    return tokens;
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
            if (taken.insert(asciiLowered(name)).second) break;
        }
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace npcgen
