// Markdown for campaign notes and actors for a virtual tabletop: what they
// hold, checked against the sheets they come from.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/dice_code.h"
#include "reading/equipment_items.h"
#include "writing/foundry_actors.h"
#include "writing/markdown.h"
#include "reading/sheet_reader.h"
#include "reading/special_abilities_names.h"
#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "writing/run_text.h"

namespace npcgen {
namespace {

using Json = nlohmann::json;

// Builds a cast from a seeded PCG32 source, so the same count, seed and level give the same
// characters on each call. The count is narrowed to int16_t, and the callers' counts of 1, 30 and
// 60 fit in it.
std::vector<Character> characters(int count, std::uint64_t seed, int level = 3) {
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    options.experienceChoice = level;
    auto random = Pcg32RandomSource::reproducible(seed);
    return generateCharacters(options, random);
}

// Counts matches that may overlap, because each search resumes one byte past the previous match's
// start: "aaa" holds "aa" twice.
std::size_t occurrences(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// --- Markdown ----------------------------------------------------------------

TEST(Markdown, ASectionPerCharacterWithEverythingOfItsSheet) {
    const std::vector<Character> cast = characters(30, 11, 5);
    const std::string markdown = toMarkdown({cast, {}});
    // Every heading but the first follows a line break, and the first opens the text, so 30
    // characters give 29 "\n## " and one heading at offset 0.
    EXPECT_EQ(occurrences(markdown, "\n## "), cast.size() - 1);
    EXPECT_EQ(markdown.rfind("## ", 0), 0U);
    // Sections are parted by rule lines, one fewer than the characters, and no carriage return
    // appears anywhere in the output.
    EXPECT_EQ(occurrences(markdown, "\n---\n"), cast.size() - 1);
    EXPECT_EQ(markdown.find('\r'), std::string::npos);
    for (const Character& c : cast) {
        SCOPED_TRACE(c.name);
        // Everything of a character stands in its own section.
        const std::size_t start = markdown.find("## " + c.name + "\n");
        ASSERT_NE(start, std::string::npos);
        // The last section has no following heading: find returns npos, npos - start is still
        // huge, and substr stops at the end of the text.
        const std::string section = markdown.substr(start, markdown.find("\n## ", start) - start);
        std::string dice = "|";
        // Builds the attribute row of a table, one cell per attribute in the sheet's order; 7
        // pips, for example, become the cell "| 2D+1 |".
        for (const int pips : c.attributes) dice += " " + DiceCode(pips) + " |";
        EXPECT_NE(section.find(dice), std::string::npos);
        for (const Skill& skill : c.skills) {
            EXPECT_NE(section.find(std::string(skill.name.view()) + " " + DiceCode(skill.pips)), std::string::npos);
        }
        // Each item, without the ", " that parts it from the next, must stand as a list line of
        // its own.
        for (const EquipmentItem& item : equipmentItems(c)) {
            EXPECT_NE(section.find("- " + item.text + "\n"), std::string::npos) << item.text;
        }
    }
}

TEST(Markdown, TextOfTheUsersIsNeverMarkup) {
    Character c = characters(1, 2)[0];
    // Every markup sign in a name is escaped. A '<' becomes &lt;, while a lone '>' opens no tag
    // and stays. The signs *, _, [, ], # and | each get a backslash, as the expected heading
    // shows.
    c.name = "<script>alert(1)</script> *bold* _it_ [link](x) #1 |";
    // The species begins a line, so its leading '-' would start a list unless escaped.
    c.species = SheetText(std::string("- Elf"));
    // Two pieces whose texts begin like an ordered list and a quote. Each carries its ", "
    // separator, which the item's text leaves out.
    c.equipment = {{SheetText(std::string("1. a `tick`, ")), {}}, {SheetText(std::string("> quoted, ")), {}}};
    const std::string markdown = toMarkdown({{c}, {}});
    EXPECT_NE(markdown.find("## &lt;script>alert(1)&lt;/script> \\*bold\\* \\_it\\_ \\[link\\](x) \\#1 \\|\n"),
              std::string::npos)
        << markdown;
    EXPECT_NE(markdown.find("\n\\- Elf "), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("\n- 1\\. a \\`tick\\`\n"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("\n- \\> quoted\n"), std::string::npos) << markdown;
}

TEST(Markdown, UnreadPartsStandVerbatimWhereTheyStood) {
    // These are CRLF notes holding a triple-backtick fence. The Markdown must fence them with four
    // backticks so the inner ones stay text, and must turn each CRLF into LF.
    const std::string notes = "Session 3:\r\n  ```ambush``` at the cantina\r\n";
    // The empty line parts the notes from the first sheet, so the reader keeps them as one unread
    // part.
    std::string text = notes + "\r\n";
    GeneratorOptions options;
    options.count = 2;
    auto random = Pcg32RandomSource::reproducible(4);
    text += generateSheets(options, random);
    const Roster roster = readSheets(text).roster;
    ASSERT_EQ(roster.unread.size(), 1U);
    const std::string markdown = toMarkdown(roster);
    // The part is quoted with the reader's place and problem. Its text is fenced as given, without
    // its closing empty line.
    const std::size_t part = markdown.find("> **Not read as a sheet** (sheet 1, line 1: expected a line starting with "
                                           "'NAME:'):\n\n````text\nSession 3:\n  ```ambush``` at the cantina\n````\n");
    // Offset 0: the unread part leads the document because it preceded the sheets.
    EXPECT_EQ(part, 0U) << markdown;
    EXPECT_LT(part, markdown.find("## " + roster.characters[0].name));
}

// --- actors ------------------------------------------------------------------

// Every actor holds its sheet: the attributes' pips, each skill rated by its
// own base plus its attribute's score (so the roll is the printed rating),
// the points, the money, the abilities and the gear.
TEST(FoundryActors, EachActorHoldsItsSheet) {
    // Maps the actor's attribute keys to indexes in Character::attributes, whose order follows the
    // sheet: Dexterity, Knowledge, Mechanical, Perception, Strength, Technical.
    const std::map<std::string, std::size_t> keyOf{{"agi", 0}, {"kno", 1}, {"mec", 2},
                                                   {"per", 3}, {"str", 4}, {"tec", 5}};
    for (int level = 1; level <= 6; ++level) {
        // Sixty characters for each level from 1 to 6, with seeds 41 to 46.
        const std::vector<Character> cast = characters(60, 40 + static_cast<std::uint64_t>(level), level);
        const Json actors = Json::parse(foundryActors(cast));
        ASSERT_EQ(actors.size(), cast.size());
        for (std::size_t i = 0; i < cast.size(); ++i) {
            const Character& c = cast[i];
            const Json& actor = actors[i];
            SCOPED_TRACE(c.name);
            // foundryActors writes all actors as one JSON array, and each element equals the
            // document foundryActorDocuments gives for that character alone.
            EXPECT_EQ(actor, Json::parse(foundryActorDocuments(cast)[i]));
            EXPECT_EQ(actor["name"], c.name);
            EXPECT_EQ(actor["type"], "npc");
            const Json& system = actor["system"];
            for (const auto& [key, index] : keyOf) EXPECT_EQ(system["attributes"][key]["base"], c.attributes[index]);
            // "met" has no counterpart on a sheet, so its base is 0.
            EXPECT_EQ(system["attributes"]["met"]["base"], 0);
            EXPECT_EQ(system["move"]["value"], c.move);
            EXPECT_EQ(system["species"]["content"], c.species.view());
            EXPECT_EQ(system["chartype"]["content"], c.className.view());
            EXPECT_EQ(system["characterpoints"]["value"], c.characterPoints);
            // Force points are stored as the actor's fatepoints, and a character without money
            // gets 0 credits.
            EXPECT_EQ(system["fatepoints"]["value"], c.forcePoints);
            EXPECT_EQ(system["credits"]["value"], c.credits.value_or(0));
            // Force sensitivity has no field under system, so it travels in the npcgen flags.
            EXPECT_EQ(actor["flags"]["npcgen"]["forceSensitive"], c.forceSensitive);

            std::vector<const Json*> skills;
            std::vector<const Json*> abilities;
            std::vector<const Json*> gear;
            for (const Json& item : actor["items"]) {
                // A specialization ("Search: tracking") rolls as a skill does.
                // (A skill added untrained for a specialization is no sheet's
                // skill: FoundryActors.EverySpecializationStandsUnderASkillOfItsActor.)
                if ((item["type"] == "skill" || item["type"] == "specialization") &&
                    !(item.contains("flags") && item["flags"]["npcgen"]["untrainedSkill"] == true)) {
                    skills.push_back(&item);
                }
                if (item["type"] == "specialability") abilities.push_back(&item);
                if (item["type"] == "gear" || item["type"] == "weapon" || item["type"] == "armor") gear.push_back(&item);
            }
            ASSERT_EQ(skills.size(), c.skills.size());
            for (std::size_t s = 0; s < skills.size(); ++s) {
                const Json& skill = *skills[s];
                EXPECT_EQ(skill["name"], c.skills[s].name.view());
                const std::string attribute = skill["system"]["attribute"];
                const bool advanced = skill["system"]["isAdvancedSkill"];
                // An advanced skill carries its whole rating in base. Any other skill stores its
                // rating minus its attribute's score: Grenade at 10 pips under Dexterity 7 gives
                // base 3.
                const int score = advanced ? 0 : c.attributes[keyOf.at(attribute)];
                EXPECT_EQ(skill["system"]["base"].get<int>() + score, c.skills[s].pips) << skill.dump();
                // A skill rated without an attribute rolls its own rating,
                // shown under an attribute the NPC sheet lists.
                EXPECT_EQ(advanced, !c.skills[s].attribute) << skill.dump();
                // Even an advanced skill names one of the six keys.
                EXPECT_TRUE(keyOf.contains(attribute)) << skill.dump();
            }
            // There is one specialability item per named ability, and none when the character has
            // no special abilities text.
            const std::size_t named = c.specialAbilities ? namedAbilities(c.specialAbilities->view()).size() : 0;
            EXPECT_EQ(abilities.size(), named);
            const std::vector<EquipmentItem> items = equipmentItems(c);
            ASSERT_EQ(gear.size(), items.size());
            // Gear, weapons and armor together follow the order and texts of equipmentItems.
            for (std::size_t g = 0; g < gear.size(); ++g) EXPECT_EQ((*gear[g])["name"], items[g].text);
        }
    }
}

TEST(FoundryActors, SkillsTheGameDoesNotKnowKeepTheirRating) {
    Character c = characters(1, 3)[0];
    // Sabacc has no attribute, so its 14 pips cannot be split. It becomes an advanced skill with
    // base 14, shown under per.
    c.skills = {{SheetText(std::string("Sabacc")), 14, std::nullopt}};
    // This text has no "Name:" part and so names no ability. It becomes one item called "Special
    // abilities" holding the whole text.
    c.specialAbilities = SheetText(std::string("Can hold its breath for an hour."));
    const Json actor = Json::parse(foundryActor(c));
    // The skill stands first and the ability second among the items. The _id fields are removed so
    // the rest can be compared as whole objects.
    Json skill = actor["items"][0];
    Json ability = actor["items"][1];
    skill.erase("_id");
    ability.erase("_id");
    EXPECT_EQ(skill, Json::parse(R"({"name": "Sabacc", "type": "skill", "effects": [],
                                    "system": {"attribute": "per", "base": 14, "isAdvancedSkill": true}})"));
    EXPECT_EQ(ability, Json::parse(R"({"name": "Special abilities", "type": "specialability", "effects": [],
                                      "system": {"description": "Can hold its breath for an hour."}})"));
}

TEST(FoundryActors, FileNamesAreSafeAndUnique) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> files;
    };
    // Long enough to force a cut: the expected names fill exactly 100 bytes, as 95 + ".json" and
    // 91 + " (2).json".
    const std::string longName(300, 'a');
    // Duplicates are counted regardless of case, so "dromrall tordor" is the third. Separators and
    // reserved signs become '_' and leading dots go. A name left empty or blank becomes
    // "character", and device names such as CON get a leading '_'. Control characters become '_',
    // and trailing dots are dropped.
    const std::vector<Case> cases{
        {{"Dromrall Tordor", "Dromrall Tordor", "dromrall tordor"},
         {"Dromrall Tordor.json", "Dromrall Tordor (2).json", "dromrall tordor (3).json"}},
        {{"../../etc/passwd", "a/b\\c:d*e?f\"g<h>i|j", ".hidden", "..", "", "  "},
         {"_.._etc_passwd.json", "a_b_c_d_e_f_g_h_i_j.json", "hidden.json", "character.json", "character (2).json",
          "character (3).json"}},
        {{"CON", "com1", "lpt9", "Line\nbreak\ttab", "Ends with dots..."},
         {"_CON.json", "_com1.json", "_lpt9.json", "Line_break_tab.json", "Ends with dots.json"}},
        // A device name is one whatever follows its first dot.
        {{"nul.txt", "COM1.x", "aux.tar.gz", "Prn .md", "console.txt", "COM10.x"},
         {"_nul.txt.json", "_COM1.x.json", "_aux.tar.gz.json", "_Prn .md.json", "console.txt.json", "COM10.x.json"}},
        {{longName, longName}, {std::string(95, 'a') + ".json", std::string(91, 'a') + " (2).json"}},
        {{"Twi\u00B4lek \u00E9\u00E9"}, {"Twi\u00B4lek \u00E9\u00E9.json"}},
    };
    for (const Case& c : cases) {
        // Default characters with only their names set, so the file names depend on the names
        // alone.
        std::vector<Character> cast(c.names.size());
        for (std::size_t i = 0; i < cast.size(); ++i) cast[i].name = c.names[i];
        EXPECT_EQ(actorFileNames(cast), c.files);
    }
    // Cutting a long name never splits a character.
    std::vector<Character> accents(1);
    // Eighty two-byte é make 160 bytes. The cut must fall between characters, so the last 7 bytes
    // must be a whole é followed by ".json".
    for (int i = 0; i < 80; ++i) accents[0].name += "\u00E9";
    const std::string file = actorFileNames(accents)[0];
    EXPECT_LE(file.size(), 100U);
    EXPECT_EQ(file.substr(file.size() - 7), "\u00E9.json");
}

}  // namespace
}  // namespace npcgen
