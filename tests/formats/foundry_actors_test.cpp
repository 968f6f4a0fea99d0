// Foundry VTT actors as a game master uses them: every skill rolls what the
// sheet prints, weapons and armour carry their numbers, nothing of the sheet
// is lost, and ids stay the same from one export to the next.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "reading/equipment_items.h"
#include "reading/item_stats.h"
#include "reading/sheet_reader.h"
#include "reading/special_abilities_names.h"
#include "rules/equipment_texts.h"
#include "support/item_pieces.h"
#include "run/generation_run.h"
#include "writing/foundry_actors.h"
#include "writing/html_text.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

using Json = nlohmann::json;

std::vector<Character> cast(int count, std::uint64_t seed, int level, int classChoice = 0) {
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    options.experienceChoice = level;
    // 0 is "Random"; 1 to 13 the classes in order.
    if (classChoice > 0) options.classChoice = static_cast<CharacterClass>(classChoice - 1);
    auto random = Pcg32RandomSource::reproducible(seed);
    return generateCharacters(options, random);
}

bool isId(const std::string& id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Over many runs of every level and type: each skill's roll on the NPC sheet
// (its base, plus its attribute's unless it is advanced) is the rating the
// sheet prints, under an attribute the NPC sheet lists; each item of the
// sheet is in the actor once, in the sheet's order, as the kind its text
// reads as; and every id is 16 letters and digits, none twice in a cast.
TEST(FoundryActors, EverySkillRollsWhatTheSheetPrintsAndEveryItemIsThereOnce) {
    const std::map<std::string, std::size_t> keyOf{{"agi", 0}, {"kno", 1}, {"mec", 2},
                                                   {"per", 3}, {"str", 4}, {"tec", 5}};
    std::size_t advancedSeen = 0;
    std::size_t specializationsSeen = 0;
    std::size_t weaponsSeen = 0;
    std::size_t armourSeen = 0;
    for (int level = 1; level <= 6; ++level) {
        for (int classChoice = 0; classChoice <= 13; ++classChoice) {
            const std::vector<Character> characters =
                cast(40, 1000 + static_cast<std::uint64_t>(level * 20 + classChoice), level, classChoice);
            const Json actors = Json::parse(foundryActors(characters));
            std::set<std::string> ids{foundryFolderId(characters)};
            for (std::size_t i = 0; i < characters.size(); ++i) {
                const Character& c = characters[i];
                const Json& actor = actors[i];
                SCOPED_TRACE(c.name);
                ASSERT_TRUE(isId(actor["_id"])) << actor["_id"];
                EXPECT_TRUE(ids.insert(actor["_id"]).second);
                std::vector<Skill> skills;
                std::vector<std::string> abilities;
                std::vector<std::pair<std::string, std::string>> equipment;
                for (const Json& item : actor["items"]) {
                    ASSERT_TRUE(isId(item["_id"])) << item["_id"];
                    EXPECT_TRUE(ids.insert(item["_id"]).second) << item.dump();
                    const Json& system = item["system"];
                    if (item.contains("flags") && item["flags"]["npcgen"]["untrainedSkill"] == true) {
                        // Added for a specialization: no skill of the sheet
                        // (EverySpecializationStandsUnderASkillOfItsActor).
                    } else if (item["type"] == "skill" || item["type"] == "specialization") {
                        // A specialization is written "Skill: what it is in".
                        const std::string name = item["name"];
                        EXPECT_EQ(item["type"] == "specialization", name.find(": ") != std::string::npos) << name;
                        specializationsSeen += item["type"] == "specialization" ? 1 : 0;
                        const std::string attribute = system["attribute"];
                        ASSERT_TRUE(keyOf.contains(attribute)) << item.dump();
                        const bool advanced = system["isAdvancedSkill"];
                        advancedSeen += advanced ? 1 : 0;
                        const int roll = system["base"].get<int>() + (advanced ? 0 : c.attributes[keyOf.at(attribute)]);
                        skills.push_back({SheetText(item["name"].get<std::string>()), roll, std::nullopt});
                    } else if (item["type"] == "specialability") {
                        abilities.push_back(item["name"]);
                    } else {
                        equipment.emplace_back(item["name"], item["type"]);
                        // The item's text, as HTML shows it.
                        EXPECT_EQ(system["description"], htmlText(item["name"].get<std::string>()));
                        weaponsSeen += item["type"] == "weapon" ? 1 : 0;
                        armourSeen += item["type"] == "armor" ? 1 : 0;
                    }
                }
                ASSERT_EQ(skills.size(), c.skills.size());
                for (std::size_t s = 0; s < skills.size(); ++s) {
                    EXPECT_EQ(skills[s].name.view(), c.skills[s].name.view());
                    EXPECT_EQ(skills[s].pips, c.skills[s].pips) << c.skills[s].name.view();
                }
                std::vector<std::string> named;
                if (c.specialAbilities) {
                    for (const NamedAbility& ability : namedAbilities(c.specialAbilities->view())) named.emplace_back(ability.name);
                    if (named.empty()) named.emplace_back("Special abilities");
                }
                EXPECT_EQ(abilities, named);
                const std::vector<EquipmentItem> items = equipmentItems(c);
                ASSERT_EQ(equipment.size(), items.size());
                for (std::size_t e = 0; e < items.size(); ++e) {
                    EXPECT_EQ(equipment[e].first, items[e].text);
                    const ItemStats stats = itemStats(items[e].text);
                    const std::string type = std::holds_alternative<WeaponStats>(stats)  ? "weapon"
                                             : std::holds_alternative<ArmourStats>(stats) ? "armor"
                                                                                          : "gear";
                    EXPECT_EQ(equipment[e].second, type) << items[e].text;
                }
            }
        }
    }
    // The runs reach every kind of item and skill this checks.
    EXPECT_GT(advancedSeen, 0U);
    EXPECT_GT(specializationsSeen, 0U);
    EXPECT_GT(weaponsSeen, 0U);
    EXPECT_GT(armourSeen, 0U);
}

// A weapon rolls with the character's own skill where it has one (by the
// game's name, whatever its case), else the game's; its numbers, modifiers
// included; armour counts while equipped; the rest is gear.
TEST(FoundryActors, WeaponsAndArmourCarryTheirNumbers) {
    Character c = cast(1, 5, 3)[0];
    c.skills = {{SheetText(std::string("melee Combat")), 12, Attribute::Dexterity}};
    c.equipment.clear();
    for (const EquipmentRuleId rule : {EquipmentRuleId("P4"), EquipmentRuleId("P6"), EquipmentRuleId("I6"),
                                       EquipmentRuleId("I7"), EquipmentRuleId("H9"), EquipmentRuleId("A7"),
                                       EquipmentRuleId("G4")}) {
        for (const EquipmentPieceText& piece : piecesOf(rule)) c.equipment.push_back({SheetText::game(piece.text), piece.rule});
    }
    const Json actor = Json::parse(foundryActor(c));
    std::vector<Json> items;
    for (const Json& item : actor["items"]) {
        if (item["type"] != "skill" && item["type"] != "specialization" && item["type"] != "specialability") {
            items.push_back(item["system"]);
        }
    }
    ASSERT_EQ(items.size(), 5U);
    const Json& axe = items[0];
    EXPECT_EQ(axe["subtype"], "Melee");
    EXPECT_EQ(axe["stats"]["skill"], "melee Combat");
    EXPECT_EQ(axe["stats"]["parry_skill"], "Melee parry");
    EXPECT_EQ(axe["stats"]["attribute"], "AGI");
    EXPECT_EQ(axe["damage"], Json::parse(R"({"type": "p", "score": 13, "muscle": false, "str": true})"));
    EXPECT_EQ(axe["difficulty"], "OD6S.DIFFICULTY_MODERATE");
    EXPECT_EQ(axe["equipped"]["value"], true);
    const Json& knife = items[1];
    EXPECT_EQ(knife["stun"], Json::parse(R"({"stun_only": false, "score": 12, "type": "p"})"));
    const Json& grenades = items[2];
    EXPECT_EQ(grenades["subtype"], "Explosive");
    EXPECT_EQ(grenades["quantity"], 2);
    EXPECT_EQ(grenades["range"], Json::parse(R"({"short": 8, "medium": 16, "long": 25})"));
    EXPECT_EQ(grenades["stun"]["stun_only"], true);
    EXPECT_EQ(grenades["blast_radius"]["1"], Json::parse(R"({"range": 2, "damage": 6, "stun_range": 2, "stun_damage": 6})"));
    EXPECT_EQ(grenades["blast_radius"]["4"], Json::parse(R"({"range": 8, "damage": 2, "stun_range": 8, "stun_damage": 2})"));
    EXPECT_EQ(items[3]["pr"], 6);
    EXPECT_EQ(items[3]["er"], 3);
    EXPECT_EQ(items[3]["equipped"]["value"], true);
    EXPECT_EQ(items[4], Json::parse(R"({"description": "synthrope"})"));
}

// What the OpenD6 Space system needs of a weapon or an armour to roll it at
// the table, written from its rules: a weapon with a blast radius is an
// "Explosive" (the only subtype it applies a blast to), with four bands
// whose range is each band's outer edge in metres (a shorter radius repeats
// its outer band, so the drawn radius is never 0) and whose damage is in
// whole dice; damage.score is in pips; Strength's damage is `str` on a melee
// weapon and `muscle` on a thrown or missile one, never both; a difficulty
// is the system's key; the rate of fire a whole number.
struct SystemItem {
    std::string_view type;  // "weapon" or "armor"
    std::string_view subtype = "";
    int damage = 0;
    bool str = false;
    bool muscle = false;
    std::string_view difficulty = "";  // "" when the weapon names none
    std::vector<std::pair<int, int>> bands = {};  // (range in metres, damage in dice), band 1 to 4
    bool stunOnly = false;
    std::optional<int> rof = std::nullopt;
    int pr = 0;
    int er = 0;
};

SystemItem weaponItem(std::string_view subtype, int damage) { return {"weapon", subtype, damage}; }
SystemItem armourItem(int pr, int er) { return {"armor", "", 0, false, false, "", {}, false, std::nullopt, pr, er}; }
SystemItem with(SystemItem item, auto change) {
    change(item);
    return item;
}
const auto kStr = [](SystemItem& i) { i.str = true; };
const auto kMuscle = [](SystemItem& i) { i.muscle = true; };
const auto kStun = [](SystemItem& i) { i.stunOnly = true; };
auto difficulty(std::string_view key) {
    return [key](SystemItem& i) { i.difficulty = key; };
}
auto bands(std::vector<std::pair<int, int>> b) {
    return [b](SystemItem& i) { i.bands = b; };
}
auto rof(int r) {
    return [r](SystemItem& i) { i.rof = r; };
}

// The actor's one equipment item for a text of the equipment line (an
// item and its separator).
Json systemItemOf(std::string_view sheetText) {
    Character c = cast(1, 5, 3)[0];
    c.equipment = equipmentPieces(sheetText);
    const Json actor = Json::parse(foundryActor(c));
    std::vector<Json> items;
    for (const Json& item : actor["items"]) {
        if (item["type"] == "weapon" || item["type"] == "armor" || item["type"] == "gear") items.push_back(item);
    }
    EXPECT_EQ(items.size(), 1U) << sheetText;
    return items.empty() ? Json() : items.front();
}

void expectSystemItem(const Json& item, const SystemItem& expected) {
    ASSERT_EQ(item["type"], expected.type) << item.dump();
    const Json& system = item["system"];
    EXPECT_EQ(system["equipped"]["value"], true);
    if (expected.type == "armor") {
        EXPECT_EQ(system["pr"], expected.pr);
        EXPECT_EQ(system["er"], expected.er);
        return;
    }
    EXPECT_EQ(system["subtype"], expected.subtype);
    EXPECT_EQ(system["damage"]["score"], expected.damage);
    EXPECT_EQ(system["damage"]["str"], expected.str);
    EXPECT_EQ(system["damage"]["muscle"], expected.muscle);
    EXPECT_EQ(system["stun"]["stun_only"], expected.stunOnly);
    if (expected.difficulty.empty()) {
        EXPECT_FALSE(system.contains("difficulty"));
    } else {
        EXPECT_EQ(system["difficulty"], expected.difficulty);
    }
    if (expected.rof) {
        EXPECT_EQ(system["rof"], *expected.rof);
        EXPECT_TRUE(system["rof"].is_number_integer());
    } else {
        EXPECT_FALSE(system.contains("rof"));
    }
    if (expected.bands.empty()) {
        EXPECT_FALSE(system.contains("blast_radius"));
        return;
    }
    ASSERT_EQ(expected.bands.size(), 4U);
    for (std::size_t band = 0; band < 4; ++band) {
        const Json& b = system["blast_radius"][std::to_string(band + 1)];
        EXPECT_EQ(b["range"], expected.bands[band].first) << "band " << band + 1;
        EXPECT_EQ(b["damage"], expected.bands[band].second) << "band " << band + 1;
    }
}

constexpr std::string_view kVeryEasy = "OD6S.DIFFICULTY_VERY_EASY";
constexpr std::string_view kEasy = "OD6S.DIFFICULTY_EASY";
constexpr std::string_view kModerate = "OD6S.DIFFICULTY_MODERATE";
constexpr std::string_view kDifficult = "OD6S.DIFFICULTY_DIFFICULT";
constexpr std::string_view kHeroic = "OD6S.DIFFICULTY_HEROIC";

// Every weapon and armour text of the game's equipment table, by its rule
// and its place among the rule's pieces; every other piece is gear.
TEST(FoundryActors, EveryWeaponAndArmourOfTheGamePlaysByTheSystemsRules) {
    const std::vector<std::pair<int, int>> frag{{2, 5}, {4, 4}, {6, 3}, {10, 2}};
    const std::map<std::pair<std::string_view, int>, SystemItem> expected{
        {{"H1", 1}, weaponItem("Thrown", 0)},                                       // smoke grenades
        {{"H3", 0}, with(with(weaponItem("Ranged", 15), kStun), rof(4))},           // dart shooter
        {{"H4", 0}, weaponItem("Missile", 0)},                                      // grenade launcher
        {{"H4", 1}, with(weaponItem("Explosive", 15), bands(frag))},                // frag grenades
        {{"H5", 0}, with(with(weaponItem("Explosive", 18), bands({{1, 6}, {1, 6}, {1, 6}, {1, 6}})), rof(1))},
        {{"H6", 0}, with(weaponItem("Ranged", 18), rof(2))},                        // magna caster
        {{"H7", 0}, with(weaponItem("Ranged", 16), rof(1))},                        // flame rifle, FR:½
        {{"H8", 0}, with(with(weaponItem("Explosive", 12), kStun), bands({{2, 4}, {20, 2}, {40, 1}, {40, 1}}))},
        {{"H9", 0}, with(with(weaponItem("Explosive", 18), kStun), bands({{2, 6}, {4, 5}, {6, 3}, {8, 2}}))},
        {{"H10", 0}, with(weaponItem("Explosive", 15), bands(frag))},
        {{"H11", 0}, with(weaponItem("Explosive", 30), bands({{2, 10}, {8, 8}, {12, 5}, {20, 2}}))},
        {{"P1", 0}, with(weaponItem("Melee", 15), difficulty(kDifficult))},          // lightsaber
        {{"P2", 0}, with(weaponItem("Ranged", 18), kStun)},                         // stun rifle
        {{"P3", 0}, weaponItem("Ranged", 12)},                                      // bowcaster
        {{"P5", 0}, with(with(weaponItem("Melee", 9), kStr), difficulty(kModerate))},
        {{"P6", 0}, with(with(weaponItem("Melee", 10), kStr), difficulty(kModerate))},
        {{"P8", 0}, weaponItem("Ranged", 0)},
        {{"P9", 0}, weaponItem("Ranged", 15)},
        {{"P10", 0}, weaponItem("Ranged", 12)},
        {{"P11", 0}, weaponItem("Ranged", 18)},
        {{"P12", 0}, weaponItem("Ranged", 13)},
        {{"P13", 0}, weaponItem("Ranged", 15)},
        {{"P14", 0}, weaponItem("Ranged", 15)},
        {{"P15", 0}, weaponItem("Ranged", 12)},
        {{"G10", 1}, with(with(weaponItem("Thrown", 3), kMuscle), difficulty(kVeryEasy))},  // spear
        {{"G11", 1}, with(weaponItem("Missile", 3), kMuscle)},                               // bow
        {{"G12", 0}, with(weaponItem("Missile", 3), kMuscle)},
        {{"G13", 0}, with(with(weaponItem("Melee", 4), kStr), difficulty(kVeryEasy))},       // spiked club
        {{"G18", 0}, armourItem(2, 0)},                                                      // animal hide armor
        {{"I7", 0}, with(with(weaponItem("Melee", 3), kStr), difficulty(kVeryEasy))},        // knife
        {{"I8", 0}, with(with(weaponItem("Melee", 6), kStr), difficulty(kEasy))},            // vibrodagger
        {{"I9", 0}, weaponItem("Ranged", 9)},
        {{"I10", 0}, weaponItem("Ranged", 15)},
        {{"I32", 0}, with(with(weaponItem("Melee", 1), kStr), difficulty(kVeryEasy))},       // brass knuckles
        {{"I33", 0}, with(with(weaponItem("Melee", 2), kStr), difficulty(kVeryEasy))},       // spiked glove
        {{"I39", 0}, with(with(with(weaponItem("Melee", 8), kStr), kStun), difficulty(kEasy))},
        {{"I42", 0}, with(with(with(weaponItem("Melee", 6), kStr), kStun), difficulty(kEasy))},
        {{"A1", 0}, armourItem(1, 0)},
        {{"A2", 0}, armourItem(3, 1)},
        {{"A3", 0}, armourItem(3, 1)},
        {{"A4", 0}, armourItem(4, 2)},
        {{"A5", 0}, armourItem(2, 2)},
        {{"A6", 0}, armourItem(3, 2)},
        {{"A7", 0}, armourItem(6, 3)},
        {{"A8", 0}, armourItem(3, 3)},
    };
    std::size_t met = 0;
    test::forEachItemPiece([&](const EquipmentPieceText& piece, int ordinal) {
        const Json item = systemItemOf(piece.text);
        const auto row = expected.find({piece.rule, ordinal});
        if (row == expected.end()) {
            EXPECT_EQ(item["type"], "gear");
            return;
        }
        ++met;
        expectSystemItem(item, row->second);
    });
    EXPECT_EQ(met, expected.size()) << "a row of the expectations names no piece of the table";
}

// Texts edited by hand that the item reader understands, and the game's
// modifiers in front of a weapon.
TEST(FoundryActors, EditedWeaponsAndArmourPlayByTheSystemsRules) {
    const std::pair<std::string_view, SystemItem> cases[] = {
        {"modified (+1D damage) 5 frag grenades (5D/4D/3D/2D, 3-7/20/40, BR: 0-2/4/6/10)",
         with(weaponItem("Explosive", 18), bands({{2, 6}, {4, 5}, {6, 4}, {10, 3}}))},
        {"modified (+1D damage) vibroaxe (mod, STR+3D+1)",
         with(with(weaponItem("Melee", 13), kStr), difficulty(kModerate))},
        {"rocket launcher (6D (BR: 0-2/4), 3-30/100/300, FR: 3)",
         with(with(weaponItem("Explosive", 18), bands({{2, 6}, {4, 6}, {4, 6}, {4, 6}})), rof(3))},
        {"3 stun grenades (6D+2 (stun), 0-8/16/25, BR: 0-3)",
         with(with(weaponItem("Explosive", 20), kStun), bands({{3, 6}, {3, 6}, {3, 6}, {3, 6}}))},
        {"2 thermal detonaters (12D/9D/6D/3D, 3-4/7/12, BR: 0-3/9/13/21)",
         with(weaponItem("Explosive", 36), bands({{3, 12}, {9, 9}, {13, 6}, {21, 3}}))},
        {"vibroblade (difficult, STR+4D)", with(with(weaponItem("Melee", 12), kStr), difficulty(kDifficult))},
        {"Vibrodagger (heroic, STR+2D+1)", with(with(weaponItem("Melee", 7), kStr), difficulty(kHeroic))},
        {"spear (easy, STR+2D, 3-7/20/40)", with(with(weaponItem("Thrown", 6), kMuscle), difficulty(kEasy))},
        {"bow (STR+1D+2, 3-25/50/200)", with(weaponItem("Missile", 5), kMuscle)},
        {"heavy blaster pistol (6D, 3-7/25/50)", weaponItem("Ranged", 18)},
        {"durasteel armor (+2D phy., +1D+2 ene.)", armourItem(6, 5)},
        {"blast vest (+2 phy. and ene.)", armourItem(2, 2)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        expectSystemItem(systemItemOf(std::string(text) + ", "), expected);
    }
}

// A stun-only blast keeps stun_only, its bands drawn out to their edges.
TEST(FoundryActors, StunOnlyBlastsAreDrawnAndStayStun) {
    const Json grenades = systemItemOf("2 stun grenades (6D/5D/3D/2D (stun), 0-8/16/25, BR: 0-2/4/6/8), ")["system"];
    EXPECT_EQ(grenades["stun"]["stun_only"], true);
    EXPECT_EQ(grenades["blast_radius"]["4"]["range"], 8);
    EXPECT_EQ(grenades["quantity"], 2);
}

// A specialization ("Search: tracking 7D") is the system's specialization
// item under the skill it belongs to, rolling the printed dice.
TEST(FoundryActors, SpecializationsAreTheSystemsSpecializationItems) {
    Character c = cast(1, 5, 3)[0];
    const int perception = c.pips(Attribute::Perception);
    const int knowledge = c.pips(Attribute::Knowledge);
    c.skills = {{SheetText(std::string("Search")), perception + 3, Attribute::Perception},
                {SheetText::game("Search: tracking"), perception + 6, Attribute::Perception},
                {SheetText::game("Scholar: jedi lore"), knowledge + 4, Attribute::Knowledge},
                {SheetText::game("(A) Medicine"), 6, std::nullopt},
                {SheetText::game("(A) Medicine: surgery"), 9, std::nullopt},
                {SheetText(std::string("Blaster: heavy blaster pistol")), 14, std::nullopt}};
    const Json actor = Json::parse(foundryActor(c));
    std::map<std::string, Json> items;
    for (const Json& item : actor["items"]) items[item["name"]] = item;
    EXPECT_EQ(items["Search"]["type"], "skill");
    struct Expected {
        std::string name;
        std::string skill;
        std::string attribute;
        int base;
        bool advanced;
    };
    for (const Expected& e : std::vector<Expected>{
             {"Search: tracking", "Search", "per", 6, false},
             {"Scholar: jedi lore", "Scholar", "kno", 4, false},
             {"(A) Medicine: surgery", "(A) Medicine", "tec", 9, true},
             {"Blaster: heavy blaster pistol", "Blaster", "per", 14, true},
         }) {
        SCOPED_TRACE(e.name);
        const Json& item = items[e.name];
        EXPECT_EQ(item["type"], "specialization");
        EXPECT_EQ(item["system"]["skill"], e.skill);
        EXPECT_EQ(item["system"]["attribute"], e.attribute);
        EXPECT_EQ(item["system"]["base"], e.base);
        EXPECT_EQ(item["system"]["isAdvancedSkill"], e.advanced);
    }
}

// The whole sheet shows on the actor, each line kept, and text that looks
// like markup stays text.
TEST(FoundryActors, TheWholeSheetIsTheDescription) {
    Character c = cast(1, 8, 4)[0];
    c.name = "Bo <b>\"Ace\"</b> & O'Neil";
    const Json actor = Json::parse(foundryActor(c));
    const std::string content = actor["system"]["description"]["content"];
    EXPECT_NE(content.find("NAME: Bo &lt;b&gt;&quot;Ace&quot;&lt;/b&gt; &amp; O&#39;Neil <br>\nTYPE: "), std::string::npos)
        << content;
    EXPECT_EQ(content.find("<b>"), std::string::npos);
    std::string text;
    SheetWriter out(text);
    writeSheet(c, false, out);
    while (text.back() == '\n' || text.back() == '\r') text.pop_back();
    std::size_t lineBreaks = 0;
    for (const char ch : text) lineBreaks += ch == '\n' ? 1 : 0;
    std::size_t breaks = 0;
    for (auto at = content.find("<br>\n"); at != std::string::npos; at = content.find("<br>\n", at + 1)) ++breaks;
    EXPECT_EQ(breaks, lineBreaks);
    EXPECT_EQ(actor["_stats"]["coreVersion"], kFoundryCoreVersion);
    EXPECT_EQ(actor["_stats"]["systemId"], kFoundrySystemId);
}

// Notes and a story hold whatever a game master typed: the description is
// their HTML, escaped for JSON exactly as any other string of the actor.
TEST(FoundryActors, TypedNotesAndStoryAreEscapedOnceForHtmlAndOnceForJson) {
    Character c = cast(1, 8, 4)[0];
    Story story;
    story.fields[0] = SheetText(std::string("Scar \"like a\\ slash\""));
    story.fields[4] = SheetText(std::string("Owes\tthe Vossk clan <3"));
    c.story = story;
    c.notes = Notes{"Tab\there, back\\slash, bell\x07, del\x7F, \xC3\xA9t\xC3\xA9\r\nnext line"};
    const std::string written = foundryActor(c);
    const std::string content = Json::parse(written)["system"]["description"]["content"];
    // The hook and the notes are the game master's: secret sections.
    const std::string expectedEnd =
        "</p>\n<section class=\"secret\" id=\"secret-hook\"><p><strong>Hook:</strong> Owes\tthe Vossk clan &lt;3</p></section>"
        "\n<section class=\"secret\" id=\"secret-notes\"><h2>Notes</h2>\n<p>Tab\there, back\\slash, "
        "bell\x07, del\x7F, \xC3\xA9t\xC3\xA9<br>\nnext line</p></section>";
    EXPECT_EQ(content.substr(content.size() - expectedEnd.size()), expectedEnd);
    EXPECT_NE(content.find("<strong>Looks:</strong> Scar &quot;like a\\ slash&quot;</p>\n"), std::string::npos);
    EXPECT_NE(written.find(Json(content).dump()), std::string::npos) << "escaped as nlohmann escapes it";
}

// The secret is the game master's like the hook; the voice is how they play
// the character aloud and stays with the public lines.
TEST(FoundryActors, TheSecretIsKeptFromThePlayersAndTheVoiceIsNot) {
    Character c = cast(1, 8, 4)[0];
    Story story;
    story.fields[static_cast<std::size_t>(StoryField::Wants)] = SheetText(std::string("A ship of their own"));
    story.fields[static_cast<std::size_t>(StoryField::Secret)] = SheetText(std::string("Sold out their <crew>"));
    story.fields[static_cast<std::size_t>(StoryField::Voice)] = SheetText(std::string("Whispers & hisses"));
    c.story = story;
    const std::string content = Json::parse(foundryActor(c))["system"]["description"]["content"];
    EXPECT_NE(content.find("<strong>Voice:</strong> Whispers &amp; hisses</p>"), std::string::npos) << content;
    EXPECT_NE(content.find("<section class=\"secret\" id=\"secret-secret\"><p><strong>Secret:</strong> Sold out "
                           "their &lt;crew&gt;</p></section>"),
              std::string::npos)
        << content;
    EXPECT_LT(content.find("Voice:"), content.find("<section"));
}

// Ids come from the cast's names and each character's place: the same run,
// made again or read back from its text, gives the same ids; edited numbers
// keep them; another cast gets others.
TEST(FoundryActors, IdsAreStableAcrossExportsAndFrontEnds) {
    const std::vector<Character> characters = cast(12, 77, 3);
    const Json actors = Json::parse(foundryActors(characters));
    EXPECT_EQ(Json::parse(foundryActors(cast(12, 77, 3))), actors);
    const Roster read = readSheets(sheetText(characters)).roster;
    EXPECT_EQ(Json::parse(foundryActors(read.characters)), actors);

    std::vector<Character> edited = characters;
    edited[3].skills.at(0).pips += 2;
    const Json editedActors = Json::parse(foundryActors(edited));
    for (std::size_t i = 0; i < actors.size(); ++i) {
        EXPECT_EQ(editedActors[i]["_id"], actors[i]["_id"]);
        EXPECT_EQ(editedActors[i]["items"][0]["_id"], actors[i]["items"][0]["_id"]);
    }
    const std::vector<Character> other = cast(12, 78, 3);
    EXPECT_NE(foundryFolderId(other), foundryFolderId(characters));
    EXPECT_NE(foundryActorId(other, 0), foundryActorId(characters, 0));
    EXPECT_EQ(foundryActorId(characters, 5), actors[5]["_id"]);
    EXPECT_EQ(foundryFolderId(characters), actors[0]["folder"]);
}

// A pack holds the folder, each actor listing its items' ids, and each item
// under its actor, in key order: read back together, the documents the actor files hold.
TEST(FoundryActors, PackEntriesHoldTheSameDocuments) {
    const std::vector<Character> characters = cast(5, 12, 5);
    const std::vector<FoundryPackEntry> entries = foundryPackEntries(characters, "Session 4");
    // In the order of their keys, as the database is written fastest.
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const FoundryPackEntry& a, const FoundryPackEntry& b) { return a.key < b.key; }));
    std::map<std::string, Json> byKey;
    for (const FoundryPackEntry& entry : entries) EXPECT_TRUE(byKey.emplace(entry.key, Json::parse(entry.value)).second);
    const Json& folder = byKey.at("!folders!" + foundryFolderId(characters));
    EXPECT_EQ(folder["name"], "Session 4");
    EXPECT_EQ(folder["type"], "Actor");
    const std::vector<std::string> documents = foundryActorDocuments(characters);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string id = foundryActorId(characters, i);
        Json actor = byKey.at("!actors!" + id);
        for (Json& item : actor["items"]) item = byKey.at("!actors.items!" + id + "." + item.get<std::string>());
        EXPECT_EQ(actor, Json::parse(documents[i]));
    }
}

}  // namespace
}  // namespace npcgen
