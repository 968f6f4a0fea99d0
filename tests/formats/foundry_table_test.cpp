// Foundry VTT actors as a game master puts them on the table: every
// specialization stands under a skill of its actor, the game master's lines
// are secret, no typed markup comes to life in any output, the journal says
// how to set the system up and links the cast, and each actor has a token.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "character/story_audience.h"
#include "export/export_service.h"
#include "random/pcg32_random_source.h"
#include "reading/game_vocabulary.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "writing/foundry_actors.h"
#include "writing/foundry_journal.h"
#include "writing/foundry_module.h"
#include "writing/html_text.h"
#include "writing/sheet_text.h"
#include "writing/token_art.h"

namespace npcgen {
namespace {

using Json = nlohmann::json;

std::vector<Character> cast(int count, std::uint64_t seed, int level, bool story = false) {
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    options.experienceChoice = level;
    auto random = Pcg32RandomSource::reproducible(seed);
    std::vector<Character> characters = generateCharacters(options, random);
    if (story) {
        for (Character& c : characters) {
            Story s;
            for (std::size_t i = 0; i < kStoryFieldCount; ++i) s.fields[i] = SheetText("line of " + std::string(kStoryFieldKeys[i]));
            c.story = s;
            c.notes = Notes{"the game master's own note"};
        }
    }
    return characters;
}

bool untrained(const Json& item) {
    return item.contains("flags") && item["flags"]["npcgen"]["untrainedSkill"] == true;
}

// Over thousands of actors of every level: each specialization names a skill
// item of its own actor, on the same attribute; a skill the sheet lacks is
// added once, untrained (rolling its attribute alone), before its first
// specialization, and only where the sheet lacks it.
TEST(FoundryActors, EverySpecializationStandsUnderASkillOfItsActor) {
    std::size_t added = 0;
    std::size_t specializations = 0;
    for (int level = 1; level <= 6; ++level) {
        const std::vector<Character> characters = cast(600, 700 + static_cast<std::uint64_t>(level), level);
        const Json actors = Json::parse(foundryActors(characters));
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const Character& c = characters[i];
            SCOPED_TRACE(c.name);
            std::map<std::string, const Json*> skills;
            for (const Json& item : actors[i]["items"]) {
                if (item["type"] == "skill") {
                    // A sheet may print a skill twice; an added one is the only one of its name.
                    const bool fresh = skills.emplace(item["name"], &item).second;
                    EXPECT_TRUE(fresh || (!untrained(item) && !untrained(*skills[item["name"]]))) << item["name"];
                }
                if (item["type"] == "specialization") {
                    ++specializations;
                    const auto parent = skills.find(item["system"]["skill"]);
                    ASSERT_NE(parent, skills.end()) << item.dump();
                    EXPECT_EQ((*parent->second)["system"]["attribute"], item["system"]["attribute"]) << item.dump();
                }
            }
            for (const auto& [name, item] : skills) {
                if (!untrained(*item)) continue;
                ++added;
                bool onSheet = false;
                for (const Skill& skill : c.skills) onSheet = onSheet || skill.name.view() == name;
                EXPECT_FALSE(onSheet) << name;
                EXPECT_EQ((*item)["system"]["base"], 0);
            }
        }
    }
    // The runs reach both cases.
    EXPECT_GT(specializations, added);
    EXPECT_GT(added, 0U);
}

// The hook, the secret and the notes are the game master's: each stands in
// a secret section of its own, with an id unique within the actor and the
// same in every export; the fields the players may read stand outside them.
TEST(FoundryActors, TheGameMastersLinesAreSecretSections) {
    const std::vector<Character> characters = cast(20, 31, 3, true);
    const Json actors = Json::parse(foundryActors(characters));
    EXPECT_EQ(Json::parse(foundryActors(characters)), actors);
    const std::regex section(R"x(<section class="secret" id="(secret-[a-z0-9-]+)">([\s\S]*?)</section>)x");
    for (const Json& actor : actors) {
        const std::string content = actor["system"]["description"]["content"];
        std::set<std::string> ids;
        std::string secret;
        std::string open = content;
        for (std::sregex_iterator it(content.begin(), content.end(), section), end; it != end; ++it) {
            EXPECT_TRUE(ids.insert((*it)[1]).second) << (*it)[1];
            secret += (*it)[2];
            open.replace(open.find((*it)[0]), (*it)[0].length(), "");
        }
        std::size_t gameMasters = 1;  // the notes
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) gameMasters += isGameMastersOnly(static_cast<StoryField>(i));
        EXPECT_EQ(ids.size(), gameMasters) << content;
        EXPECT_NE(secret.find("the game master&#39;s own note"), std::string::npos);
        EXPECT_EQ(open.find("the game master"), std::string::npos);
        for (std::size_t i = 0; i < kStoryFieldCount; ++i) {
            const std::string line = "line of " + std::string(kStoryFieldKeys[i]);
            const bool hidden = isGameMastersOnly(static_cast<StoryField>(i));
            EXPECT_EQ(secret.find(line) != std::string::npos, hidden) << line;
            EXPECT_EQ(open.find(line) != std::string::npos, !hidden) << line;
        }
    }
}

// A sheet edited by hand to hold markup in every field it has.
std::string markedUpSheet(std::string_view payload) {
    const std::vector<Character> one = cast(1, 5, 4, true);
    Character c = one[0];
    const std::string p(payload);
    c.name = "Bo " + p + " {Kel}";
    c.skills.push_back({SheetText("Sabacc " + p), 9, std::nullopt});
    c.skills.push_back({SheetText("Scholar: " + p), 9, Attribute::Knowledge});
    c.equipment.insert(c.equipment.begin(), EquipmentPiece{SheetText("holo" + p + ", "), {}});
    c.specialAbilities = SheetText("Glow: " + p);
    for (std::size_t i = 0; i < kStoryFieldCount; ++i) c.story->fields[i] = SheetText(std::string(kStoryFieldCaptions[i]) + p);
    c.notes = Notes{"note " + p};
    std::string text = sheetText(std::vector<Character>{c});
    // The species and type lines, as a game master may type them.
    const std::size_t type = text.find("TYPE: ");
    text.insert(type + 6, p);
    return text;
}

// HTML or SVG that holds no element, attribute or script of the payload.
void expectNothingLive(const std::string& html, const std::string& where) {
    for (const char* live : {"<img", "<script", "<svg onload", "<a href", "<iframe", "<b>"}) {
        EXPECT_EQ(html.find(live), std::string::npos) << where << " holds " << live << ":\n" << html;
    }
}

// Entities undone once, as a browser leaves a text node.
std::string unescapedOnce(std::string text) {
    for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#123;", "{"}, {"&#125;", "}"}, {"&amp;", "&"}}) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + c.size())) {
            text.replace(at, entity.size(), c);
        }
    }
    return text;
}

// Markup typed into every field of a sheet reaches every Foundry output as
// text: the actors' descriptions and items, the module's pack, the journal
// (whose links Foundry writes back as HTML once more) and the tokens.
TEST(FoundryActors, MarkupTypedIntoAnyFieldNeverComesToLife) {
    for (const std::string payload : {R"x(<img src=x onerror=alert(1)>)x", R"x(<script>alert(1)</script>)x",
                                      R"x("><svg onload=alert(1)>)x", R"x(<a href="javascript:alert(1)">x</a>)x",
                                      R"x(<iframe src=//x>)x", R"x(<b>&amp;</b>)x", R"x('}]{@UUID[x]{<img src=y>})x"}) {
        SCOPED_TRACE(payload);
        const std::string text = markedUpSheet(payload);
        const TextExport exported = exportFromText(text, ExportFormat::FoundryActors);
        ASSERT_EQ(exported.files.size(), 1U);
        const Reading reading = readSheets(text);
        ASSERT_EQ(reading.roster.characters.size(), 1U);
        const Character& c = reading.roster.characters[0];
        EXPECT_NE(c.name.find(payload), std::string::npos) << "the payload is in the sheet as typed";

        std::vector<Json> actors{Json::parse(exported.files[0].bytes)};
        Json packed;
        for (const FoundryPackEntry& entry : foundryPackEntries(reading.roster.characters, "cast", "modules/m/tokens")) {
            const Json document = Json::parse(entry.value);
            if (entry.key.starts_with("!actors.items!")) packed["items"].push_back(document);
            if (entry.key.starts_with("!actors!")) actors.push_back(document);
            if (entry.key.starts_with("!folders!")) {
                EXPECT_EQ(document["description"], "");
            }
        }
        for (Json& actor : actors) {
            expectNothingLive(actor["system"]["description"]["content"], "the description");
            EXPECT_NE(actor["system"]["description"]["content"].get<std::string>().find(htmlText(payload)), std::string::npos);
        }
        for (const Json& item : actors[0]["items"]) {
            if (item["system"].contains("description")) expectNothingLive(item["system"]["description"], item["name"]);
        }
        for (const Json& item : packed["items"]) {
            if (item["system"].contains("description")) expectNothingLive(item["system"]["description"], item["name"]);
        }
        forEachFoundryJournalEntry(reading.roster.characters, "cast", "m", kFoundryPackName, [&](FoundryPackEntry&& entry) {
            if (!entry.key.starts_with("!journal.pages!")) return;
            const std::string content = Json::parse(entry.value)["text"]["content"];
            expectNothingLive(content, "the journal");
            if (content.find("@UUID") == std::string::npos) return;
            // Foundry takes a link's label from the text (entities undone)
            // and writes it as HTML: that too holds nothing live, and the
            // label is the name, whole.
            const std::regex link(R"x(@UUID\[([^\]]+)\]\{([^}]*)\})x");
            std::smatch match;
            const std::string asText = unescapedOnce(content);
            ASSERT_TRUE(std::regex_search(asText, match, link)) << asText;
            expectNothingLive(match[2], "a link's label");
            EXPECT_EQ(unescapedOnce(match[2]), c.name);
        });
        for (const ExportedFile& picture : exported.pictures) expectNothingLive(picture.bytes, picture.name);
    }
}

// A tie's name in a module's actor is a link whose label Foundry writes
// back as HTML, as the journal's are: a name typed with markup or braces
// stays text there too, and the label is the name, whole.
TEST(FoundryActors, MarkupInATiedNameNeverComesToLifeInItsLink) {
    for (const std::string payload : {R"x(<img src=x onerror=alert(1)>)x", R"x('}]{@UUID[x]{<b>&amp;</b>})x"}) {
        SCOPED_TRACE(payload);
        std::vector<Character> two = cast(2, 9, 2, true);
        two[1].name = "Bo " + payload + " {Kel}";
        const std::string words = "Owes " + two[1].name + " a favour";
        two[0].story->ties.push_back({SheetText(words), 5, two[1].name.size(), 1, "debt", false, false});
        bool linked = false;
        const auto put = [&](FoundryPackEntry&& entry) {
            if (!entry.key.starts_with("!actors!")) return;
            const std::string content = Json::parse(entry.value)["system"]["description"]["content"];
            expectNothingLive(content, "the description");
            const std::size_t tie = content.find("Owes @UUID[");
            if (tie == std::string::npos) return;
            linked = true;
            const std::regex link(R"x(@UUID\[([^\]]+)\]\{([^}]*)\})x");
            std::smatch match;
            const std::string asText = unescapedOnce(content.substr(tie));
            ASSERT_TRUE(std::regex_search(asText, match, link)) << asText;
            expectNothingLive(match[2], "a link's label");
            EXPECT_EQ(unescapedOnce(match[2]), two[1].name);
        };
        forEachFoundryPackEntry(two, "cast", "modules/m/tokens", put, "m");
        EXPECT_TRUE(linked);
    }
}

// The journal: its entry holds two text pages; the first says which system
// settings the actors assume, where to set them and what differs if left;
// the second lists the cast, a line a character, each linking its actor in
// the module's Actor pack.
TEST(FoundryJournal, SaysHowToSetUpAndLinksEveryActor) {
    const std::vector<Character> characters = cast(40, 12, 2);
    std::map<std::string, Json> byKey;
    std::vector<std::string> keys;
    forEachFoundryJournalEntry(characters, "Session 4", "my-cast", kFoundryPackName, [&](FoundryPackEntry&& entry) {
        keys.push_back(entry.key);
        byKey[entry.key] = Json::parse(entry.value);
    });
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    ASSERT_EQ(keys.size(), 3U);
    const Json& entry = byKey.at(keys[0]);
    EXPECT_EQ(keys[0], "!journal!" + entry["_id"].get<std::string>());
    ASSERT_EQ(entry["pages"].size(), 2U);
    std::vector<Json> pages;
    for (const Json& id : entry["pages"]) {
        pages.push_back(byKey.at("!journal.pages!" + entry["_id"].get<std::string>() + "." + id.get<std::string>()));
        EXPECT_EQ(pages.back()["type"], "text");
        EXPECT_EQ(pages.back()["text"]["format"], 1);
    }
    const std::string settings = pages[0]["text"]["content"];
    for (const char* said : {"Strength", "in full", "half", "zone", "halved", "Configure Settings", "Left as"}) {
        EXPECT_NE(settings.find(said), std::string::npos) << said;
    }
    const std::string listed = pages[1]["text"]["content"];
    const std::vector<std::string> ids = foundryActorIds(characters);
    std::size_t lines = 0;
    for (auto at = listed.find("<li>"); at != std::string::npos; at = listed.find("<li>", at + 1)) ++lines;
    EXPECT_EQ(lines, characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        EXPECT_NE(listed.find("@UUID[Compendium.my-cast.characters.Actor." + ids[i] + "]{" + htmlText(htmlText(characters[i].name)) + "}"),
                  std::string::npos)
            << characters[i].name;
    }
}

// Every actor's picture is its token, named as it; the tokens are SVG of
// their own for each species, type and level, one file each.
TEST(FoundryActors, EachActorHasATokenOfItsSpeciesTypeAndLevel) {
    const std::vector<Character> characters = cast(400, 9, 5);
    const Json actors = Json::parse(foundryActors(characters, "modules/m/tokens"));
    std::map<std::string, std::string> svgOf;
    for (const FoundryToken& token : foundryTokens(characters)) EXPECT_TRUE(svgOf.emplace(token.fileName, token.svg).second);
    std::map<std::string, std::string> speciesOfFile;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Json& actor = actors[i];
        const std::string img = actor["img"];
        EXPECT_EQ(actor["prototypeToken"]["texture"]["src"], img);
        EXPECT_EQ(actor["prototypeToken"]["name"], characters[i].name);
        ASSERT_TRUE(img.starts_with("modules/m/tokens/")) << img;
        const std::string file = img.substr(17);
        ASSERT_TRUE(svgOf.contains(file)) << file;
        EXPECT_EQ(svgOf[file], tokenSvg(tokenArtOf(characters[i])));
        const auto [at, fresh] = speciesOfFile.emplace(file, std::string(characters[i].species.view()));
        EXPECT_EQ(at->second, characters[i].species.view()) << "two species share " << file;
        EXPECT_NE(svgOf[file].find(">" + std::to_string(tokenArtOf(characters[i]).level) + "</text>"), std::string::npos);
    }
    EXPECT_EQ(svgOf.size(), speciesOfFile.size()) << "every token is named by an actor";
    // Each species' emblem is its own drawing: no two species' tokens of one
    // type and level are alike but for their titles.
    std::set<std::string> drawings;
    for (std::string_view species : SpeciesTexts) {
        std::string svg = tokenSvg({species, "soldier", 3});
        svg.erase(svg.find("<title>"), svg.find("</title>") + 8 - svg.find("<title>"));
        EXPECT_TRUE(drawings.insert(svg).second) << species;
    }
    std::string unknown = tokenSvg({"Morrowfolk", "soldier", 3});
    unknown.erase(unknown.find("<title>"), unknown.find("</title>") + 8 - unknown.find("<title>"));
    EXPECT_TRUE(drawings.insert(unknown).second);
    EXPECT_NE(tokenFileName({"Twi'lek", "soldier", 3}), tokenFileName({"Twi\u00B4lek", "soldier", 3}));
}

// The actor files come with the tokens they name, each once, in the folder
// they name beside them; no other format has pictures.
TEST(ExportService, ActorFilesComeWithTheTokensTheyName) {
    const std::string text = sheetText(cast(30, 44, 2));
    const TextExport exported = exportFromText(text, ExportFormat::FoundryActors);
    std::map<std::string, std::string> pictures;
    for (const ExportedFile& picture : exported.pictures) EXPECT_TRUE(pictures.emplace(picture.name, picture.bytes).second);
    std::set<std::string> named;
    for (const ExportedFile& file : exported.files) {
        const Json actor = Json::parse(file.bytes);
        named.insert(actor["img"]);
        ASSERT_TRUE(pictures.contains(actor["img"])) << actor["img"];
        EXPECT_TRUE(pictures[actor["img"]].starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    }
    EXPECT_EQ(named.size(), pictures.size());
    for (const ExportFormat format : {ExportFormat::SheetText, ExportFormat::Json, ExportFormat::Markdown}) {
        EXPECT_TRUE(exportFromText(text, format).pictures.empty());
    }
}

}  // namespace
}  // namespace npcgen
