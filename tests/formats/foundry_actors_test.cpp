// Foundry VTT actors as a game master uses them: every skill rolls what the
// sheet prints, weapons and armour carry their numbers, nothing of the sheet
// is lost, and ids stay the same from one export to the next.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
#include "run/generation_run.h"
#include "writing/foundry_actors.h"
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
                    if (item["type"] == "skill") {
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
                        EXPECT_EQ(system["description"], item["name"]);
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
        if (item["type"] != "skill" && item["type"] != "specialability") items.push_back(item["system"]);
    }
    ASSERT_EQ(items.size(), 5U);
    const Json& axe = items[0];
    EXPECT_EQ(axe["subtype"], "Melee");
    EXPECT_EQ(axe["stats"]["skill"], "melee Combat");
    EXPECT_EQ(axe["stats"]["parry_skill"], "Melee parry");
    EXPECT_EQ(axe["stats"]["attribute"], "AGI");
    EXPECT_EQ(axe["damage"], Json::parse(R"({"type": "p", "score": 13, "muscle": true, "str": true})"));
    EXPECT_EQ(axe["difficulty"], "moderate");
    EXPECT_EQ(axe["equipped"]["value"], true);
    const Json& knife = items[1];
    EXPECT_EQ(knife["stun"], Json::parse(R"({"stun_only": false, "score": 12, "type": "p"})"));
    const Json& grenades = items[2];
    EXPECT_EQ(grenades["subtype"], "Thrown");
    EXPECT_EQ(grenades["quantity"], 2);
    EXPECT_EQ(grenades["range"], Json::parse(R"({"short": 8, "medium": 16, "long": 25})"));
    EXPECT_EQ(grenades["stun"]["stun_only"], true);
    EXPECT_EQ(grenades["blast_radius"]["1"], Json::parse(R"({"range": 0, "damage": 0, "stun_range": 2, "stun_damage": 18})"));
    EXPECT_EQ(grenades["blast_radius"]["4"], Json::parse(R"({"range": 0, "damage": 0, "stun_range": 8, "stun_damage": 6})"));
    EXPECT_EQ(items[3]["pr"], 6);
    EXPECT_EQ(items[3]["er"], 3);
    EXPECT_EQ(items[3]["equipped"]["value"], true);
    EXPECT_EQ(items[4], Json::parse(R"({"description": "synthrope"})"));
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
    EXPECT_EQ(actor["_stats"]["coreVersion"], kFoundryOldestCore);
    EXPECT_EQ(actor["_stats"]["systemId"], kFoundrySystemId);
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
// under its actor: read back together, the documents the actor files hold.
TEST(FoundryActors, PackEntriesHoldTheSameDocuments) {
    const std::vector<Character> characters = cast(5, 12, 5);
    const std::vector<FoundryPackEntry> entries = foundryPackEntries(characters, "Session 4");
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
