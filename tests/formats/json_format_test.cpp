// npcgen's JSON: what it holds, that it reads back to the same sheets, and
// what it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/dice_code.h"
#include "reading/json_reader.h"
#include "writing/character_json.h"
#include "writing/foundry_actors.h"
#include "writing/json_writer.h"
#include "reading/sheet_reader.h"
#include "game/option_captions.h"
#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "writing/run_text.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

using Json = nlohmann::json;

std::string run(const GeneratorOptions& options, std::uint64_t seed) {
    auto random = Pcg32RandomSource::reproducible(seed);
    return generateSheets(options, random);
}

Roster generated(const GeneratorOptions& options, std::uint64_t seed) {
    auto random = Pcg32RandomSource::reproducible(seed);
    return {generateCharacters(options, random), {}};
}

// Text to JSON and back to text gives the bytes it started from, and a run
// written as JSON straight from its characters is the same JSON as that of
// its text read back.
// Every text is written as nlohmann's serializer writes it: the escapes of
// every control character, quotes and backslashes, UTF-8 as it stands; and
// text that is not UTF-8 but needs escaping is refused as it refuses it.
TEST(JsonFormat, TextsAreEscapedAsNlohmannEscapesThem) {
    std::vector<std::string> texts{"", "plain", "a \"quote\"", "back\\slash", "NAME: Bo \r\nTYPE: x\r\n",
                                   "Twi\u00B4lek \u00BD", "\x7F del", "end\\", "\"", "tab\there"};
    for (int c = 0; c < 0x20; ++c) texts.push_back("x" + std::string(1, static_cast<char>(c)) + "y");
    // Every place in texts longer than a few words, for each character
    // that must be escaped and its neighbours that need not.
    for (const char c : std::string("\"\\\n\r\x01\x1F !#[]\x7F")) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text = "twenty plain bytes..";
            text[at] = c;
            texts.push_back(text);
        }
    }
    for (const std::string& text : texts) {
        std::string out;
        JsonWriter json(out);
        json.beginArray(JsonWriter::Layout::Inline);
        json.value(text);
        json.endArray();
        EXPECT_EQ(out, "[" + nlohmann::json(text).dump() + "]\n") << text;
    }
}

// Text that is not UTF-8 is treated one way wherever it stands: each bad
// sequence is written as U+FFFD, as nlohmann writes it when told to
// replace, whether the text needs escaping or not, is short or longer than
// the writer's buffer, stands in a list or as a member deep in objects.
// The JSON made is always valid, and every format written through the
// writer (npcgen's JSON, Foundry actors) reads back as JSON.
TEST(JsonFormat, TextThatIsNotUtf8IsReplacedTheSameWayEverywhere) {
    const std::vector<std::string> bad{"\xFF", "\x80", "\xC3", "\xC3(", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                       "\xC0\xAF", "\xF0\x9F\x98"};
    std::vector<std::string> texts;
    for (const std::string& bytes : bad) {
        for (const std::string& around : {std::string("plain"), std::string("Twi\u00B4lek"), std::string("a \"quote\"\r\n"),
                                          std::string(5000, 'x')}) {
            texts.push_back(bytes);
            texts.push_back(around + bytes);
            texts.push_back(bytes + around);
            texts.push_back(around + bytes + around + bytes);
        }
    }
    for (const std::string& text : texts) {
        const std::string expected =
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        for (const int depth : {0, 1, 20}) {
            std::string out;
            {
                JsonWriter json(out);
                json.beginArray(JsonWriter::Layout::Inline);
                for (int i = 0; i < depth; ++i) {
                    json.beginObject();
                    json.key("k");
                }
                json.value(text);
                for (int i = 0; i < depth; ++i) json.endObject();
                json.endArray();
            }
            if (depth == 0) {
                EXPECT_EQ(out, "[" + expected + "]\n") << testing::PrintToString(text);
            }
            const Json read = Json::parse(out);  // valid JSON, or it throws
            const Json* inner = &read[0];
            for (int i = 0; i < depth; ++i) inner = &(*inner)["k"];
            EXPECT_EQ(Json(inner->get<std::string>()).dump(), expected) << testing::PrintToString(text);
        }
    }

    // Through the formats: a character whose texts are not UTF-8.
    Roster roster = generated({}, 7);
    Character& character = roster.characters.at(0);
    character.name = "Bad\xFF name";
    character.notes = Notes{"a note\r\nwith \xC3( in it"};
    const Json json = Json::parse(toJson(roster));
    EXPECT_EQ(json["characters"][0]["name"], "Bad\uFFFD name");
    EXPECT_EQ(json["characters"][0]["notes"]["text"], "a note\r\nwith \uFFFD( in it");
    const Json actor = Json::parse(foundryActor(character));
    EXPECT_EQ(actor["name"], "Bad\uFFFD name");
    EXPECT_NE(actor["system"]["description"]["content"].get<std::string>().find("with \uFFFD( in it"),
              std::string::npos);
}

// Laid out on lines, a document of any depth and any piece is what
// nlohmann's serializer writes with an indent of two: keys and strings of
// every length (past the writer's buffer too), numbers to their extremes,
// empty objects and arrays, and nesting deeper than the writer writes an
// indent in one go.
TEST(JsonFormat, ADocumentOfAnyDepthIsLaidOutAsNlohmannLaysItOut) {
    std::string out;
    JsonWriter json(out);
    nlohmann::ordered_json expected = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json*> path{&expected};
    const std::string longText(5000, 'x');
    const std::string longKey(4100, 'k');
    const auto values = [&](nlohmann::ordered_json& into, int depth) {
        const auto add = [&](const std::string& key, auto value) {
            if (into.is_object()) {
                json.key(key);
                into[key] = value;
            } else {
                into.push_back(value);
            }
            json.value(value);
        };
        add("s" + std::to_string(depth), std::string_view("plain"));
        add("e", std::string_view("a \"quote\"\n"));
        add(longKey, std::string_view(longText));
        add("min", std::numeric_limits<long long>::min());
        add("max", std::numeric_limits<long long>::max());
        add("yes", true);
        add("", std::string_view(""));
    };
    json.beginObject();
    for (int depth = 1; depth <= 40; ++depth) {
        nlohmann::ordered_json& here = *path.back();
        values(here, depth);
        const bool array = depth % 3 == 0;
        const std::string key = "level" + std::to_string(depth);
        if (depth % 7 == 0) {
            // An empty one before the next level.
            if (here.is_object()) {
                json.key(key + "empty");
                here[key + "empty"] = nlohmann::ordered_json::array();
            } else {
                here.push_back(nlohmann::ordered_json::array());
            }
            json.beginArray();
            json.endArray();
        }
        if (here.is_object()) json.key(key);
        if (array) {
            json.beginArray();
        } else {
            json.beginObject();
        }
        nlohmann::ordered_json next = array ? nlohmann::ordered_json::array() : nlohmann::ordered_json::object();
        if (here.is_object()) {
            here[key] = std::move(next);
            path.push_back(&here[key]);
        } else {
            here.push_back(std::move(next));
            path.push_back(&here.back());
        }
    }
    for (int depth = 40; depth >= 1; --depth) {
        if (depth % 3 == 0) {
            json.endArray();
        } else {
            json.endObject();
        }
    }
    json.endObject();
    EXPECT_EQ(out, expected.dump(2) + "\n");
}

// A document as npcgen writes it is read the quick way, anything else (a \u
// escape, a key twice) the full way: the same characters either way, and a
// document laid out otherwise (tabs, escaped quotes) is read all the same.
TEST(JsonFormat, EveryDocumentReadsTheSameWhicheverWayItIsRead) {
    for (int level = 1; level <= 6; ++level) {
        GeneratorOptions options;
        options.count = 60;
        options.experienceChoice = level;
        auto random = Pcg32RandomSource::reproducible(500 + static_cast<std::uint64_t>(level));
        // As read back from their sheets (a text two rules write names the
        // first of them).
        const Roster roster = readSheets(sheetText(generateCharacters(options, random))).roster;
        const std::vector<Character>& characters = roster.characters;
        const std::string json = toJson(roster);
        const Reading quick = readJson(json);
        ASSERT_FALSE(quick.failure);
        EXPECT_EQ(quick.roster.characters, characters);
        // The same document through nlohmann and back, on one line, with
        // the first letter of a name as a \u escape: the full way.
        nlohmann::ordered_json tree = nlohmann::ordered_json::parse(json);
        std::string compact = tree.dump();
        const std::string name = characters[0].name;
        const std::size_t at = compact.find(name.substr(0, 1));
        compact.insert(at, "\\u00");
        const char first = name[0];
        const char hex[] = "0123456789abcdef";
        compact.replace(at + 4, 1, std::string{hex[(first >> 4) & 0xF], hex[first & 0xF], first});
        compact.erase(at + 6, 1);
        const Reading full = readJson(compact);
        ASSERT_FALSE(full.failure) << *full.failure;
        EXPECT_EQ(full.roster.characters, characters);
        tree["characters"][1]["name"] = "Bo / Ace";
        tree["characters"][2]["species"] = "Kel \"Dor\"";
        std::string reordered = tree.dump(1, '\t');
        Reading both = readJson(reordered);
        ASSERT_FALSE(both.failure);
        ASSERT_EQ(both.roster.characters.size(), characters.size());
        EXPECT_EQ(both.roster.characters[1].name, "Bo / Ace");
        EXPECT_EQ(both.roster.characters[2].species.view(), "Kel \"Dor\"");
        // A key twice: the full reader's choice, whichever it is.
        std::string twice = json;
        twice.insert(twice.find("\"move\": ") , "\"move\": 9999999, ");
        const Reading doubled = readJson(twice);
        EXPECT_FALSE(doubled.failure);
    }
}

TEST(JsonFormat, RunsGoThroughJsonAndBackByteForByte) {
    std::uint64_t seed = 100;
    for (const SpeciesOption& species : SpeciesOptions) {
        for (const ClassOption& type : ClassOptions) {
            GeneratorOptions options;
            options.count = 3;
            options.experienceChoice = static_cast<int>(seed % 6) + 1;
            options.speciesChoice = species.species;
            options.classChoice = type.characterClass;
            const std::string text = run(options, seed);
            const std::string json = toJson(generated(options, seed));
            ++seed;

            const Reading fromText = readSheets(text);
            ASSERT_EQ(toJson(fromText.roster), json) << text;
            const Reading fromJson = readJson(json);
            ASSERT_FALSE(fromJson.failure) << *fromJson.failure;
            ASSERT_TRUE(fromJson.roster.unread.empty()) << describe(fromJson.roster.unread[0]);
            ASSERT_EQ(sheetText(fromJson.roster.characters), text);
            ASSERT_EQ(fromJson.roster, fromText.roster);
        }
    }
}

TEST(JsonFormat, TheLargestRunGoesThroughJsonAndBack) {
    GeneratorOptions options;
    options.count = 32767;
    const std::string text = run(options, 9);
    const Reading back = readJson(toJson(readSheets(text).roster));
    EXPECT_FALSE(back.failure);
    EXPECT_TRUE(sheetText(back.roster.characters) == text);
}

TEST(JsonFormat, WritesPlainFieldsWithDiceAndPips) {
    GeneratorOptions options;
    options.speciesChoice = Species::Aqualish;
    options.classChoice = CharacterClass::Doctor;
    options.experienceChoice = 4;
    const Roster roster = generated(options, 3);
    const Json json = Json::parse(toJson(roster));
    EXPECT_EQ(json["format"], "npcgen-characters");
    EXPECT_EQ(json["version"], 1);
    const Json& character = json["characters"][0];
    const Character& source = roster.characters[0];
    EXPECT_EQ(character["name"], source.name);
    EXPECT_EQ(character["species"], "Aqualish");
    EXPECT_EQ(character["type"], "doctor");
    EXPECT_EQ(character["attributes"]["technical"]["pips"], source.pips(Attribute::Technical));
    EXPECT_EQ(character["attributes"]["technical"]["dice"], DiceCode(source.pips(Attribute::Technical)));
    EXPECT_EQ(character["skills"].size(), source.skills.size());
    for (std::size_t i = 0; i < source.skills.size(); ++i) {
        EXPECT_EQ(character["skills"][i]["name"], source.skills[i].name.view());
        EXPECT_EQ(character["skills"][i]["pips"], source.skills[i].pips);
    }
    EXPECT_EQ(character["credits"], *source.credits);
    EXPECT_EQ(character["swimmingMove"], 5);
    EXPECT_EQ(character["specialAbilities"]["abilities"][0]["name"], "Aquatic");
}

// The items that a sheet does not write as "text, " carry their spelling, so
// the sheet comes back exactly.
TEST(JsonFormat, ItemsSpelledOtherwiseCarryTheirSheetText) {
    Character character;
    character.name = "Test";
    character.equipment = readSheets("NAME: T \r\nTYPE: Human doctor\r\nSEX: Male \r\n"
                                     "DEXTERITY 2D, KNOWLEDGE 2D, MECHANICAL 2D, PERCEPTION 2D, STRENGTH 2D, TECHNICAL 2D.\r\n"
                                     "SKILLS: Dodge 3D\r\n"
                                     "EQUIPMENT: medic-scanner (+1D to first aid), survival kit,modified (+1D damage) "
                                     "vibroaxe (mod, STR+3D+1), comlink, 30 credits.\r\n"
                                     "FORCE SENSITIVE?: No\r\nFORCE POINTS?: 0\r\nCHARACTER POINTS: 3\r\nMOVE: 10\r\n")
                              .roster.characters.at(0)
                              .equipment;
    const Json json = Json::parse(toJson({{character}, {}}));
    EXPECT_EQ(json["characters"][0]["equipment"], Json::parse(R"json([
        {"text": "medic-scanner (+1D to first aid)", "sheetText": " medic-scanner (+1D to first aid), "},
        {"text": "survival kit", "sheetText": "survival kit,"},
        {"text": "modified (+1D damage) vibroaxe (mod, STR+3D+1)"},
        {"text": "comlink"}
    ])json"));
}

TEST(JsonFormat, UnreadPartsTravelWithTheCharacters) {
    Roster roster = readSheets("notes\r\n\r\n" + run({}, 1) + "more notes\r\n").roster;
    // The notes after the sheet are its character's; the one before it is
    // a part of its own.
    ASSERT_EQ(roster.unread.size(), 1U);
    ASSERT_TRUE(roster.characters.at(0).notes);
    EXPECT_EQ(Json::parse(toJson(roster))["characters"][0]["notes"]["text"], "more notes");
    const Reading back = readJson(toJson(roster));
    EXPECT_EQ(back.roster, roster);
}

// Sheet text with parts that are not sheets, read and written again, gives
// back its bytes, and so does its JSON written as sheet text.
TEST(JsonFormat, TextThroughJsonAndBackKeepsEveryByte) {
    GeneratorOptions three;
    three.count = 3;
    const std::string sheets = run(three, 12);
    const std::string separator = "\r\n\r\n" + std::string(77, '-') + "\r\n\r\n";
    const std::size_t second = sheets.find("NAME: ", 1);
    const std::size_t third = sheets.find("NAME: ", second + 1);
    std::string broken = sheets;
    broken.erase(broken.find("SEX: ", second), broken.find("\r\n", broken.find("SEX: ", second)) + 2 -
                                                   broken.find("SEX: ", second));
    std::string notesBetween = sheets;
    notesBetween.insert(third, "Notes: meet at the cantina\r\n  bring credits" + separator);
    std::string titled = sheets;
    titled.insert(0, "\r\nMy cast\r\n\r\n");
    struct Case {
        const char* what;
        std::string text;
        std::size_t unread;
        std::size_t notes;  // characters with notes typed after their sheet
    };
    const std::vector<Case> cases{
        {"notes before and after", "notes\r\n\r\n" + sheets + "more notes\r\n", 1, 1},
        {"a broken sheet between two", broken, 1, 0},
        {"notes between two sheets", notesBetween, 0, 1},
        {"a title after an empty line", titled, 1, 0},
        {"a note without a closing line break", sheets + "the end", 0, 1},
        {"LF line ends around the notes", "notes\n\n" + sheets + "more\nnotes\n\n\n", 1, 1},
        {"nothing but notes", "just a note\r\n\r\n" + std::string(77, '-') + "\r\nand another", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading read = readSheets(c.text);
        ASSERT_FALSE(read.failure);
        EXPECT_EQ(read.roster.unread.size(), c.unread);
        EXPECT_EQ(std::count_if(read.roster.characters.begin(), read.roster.characters.end(),
                                [](const Character& character) { return character.notes.has_value(); }),
                  static_cast<std::ptrdiff_t>(c.notes));
        EXPECT_EQ(rosterSheetText(read.roster), c.text);
        const Reading back = readJson(toJson(read.roster));
        ASSERT_FALSE(back.failure);
        EXPECT_EQ(back.roster, read.roster);
        EXPECT_EQ(rosterSheetText(back.roster), c.text);
    }
    // Without unread parts, the sheets as a run writes them.
    EXPECT_EQ(rosterSheetText(readSheets(sheets).roster), sheets);
}

TEST(JsonFormat, RefusesWhatIsNotItsJson) {
    struct Case {
        const char* what;
        std::string json;
        std::string failure;
    };
    const std::vector<Case> cases{
        {"not JSON", "{\"characters\": [\n  {\"name\": }\n]}", "the input is not valid JSON (line 2, column 12)"},
        {"another kind", R"({"format": "something else", "characters": []})",
         "the input is JSON of another kind than npcgen's characters"},
        {"a newer version", R"({"format": "npcgen-characters", "version": 2, "characters": []})",
         "the input was written by a newer npcgen (format version 2)"},
        {"no characters", R"({"people": []})", "the input is JSON without a list of 'characters'"},
        {"Foundry actors", R"([{"name": "A", "type": "npc", "system": {}, "items": []}])",
         "the input holds Foundry VTT actors; npcgen reads its own JSON (--format json) and sheet text"},
        {"a number", "42", "the input is JSON, but neither npcgen's characters nor a list of them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading reading = readJson(c.json);
        ASSERT_TRUE(reading.failure);
        EXPECT_EQ(*reading.failure, c.failure);
    }
}

// A character that cannot be read is kept, whole, with what was wrong; the
// others are read.
// The options a character was made with go through JSON and back, read the
// quick way and the full way alike; without them a character reads as one
// whose options are unknown.
TEST(JsonFormat, TheOptionsACharacterWasMadeWithTravel) {
    GeneratorOptions three;
    three.count = 3;
    // As read back from their sheets, as in the tests above.
    Roster roster = readSheets(sheetText(generated(three, 12).characters)).roster;
    GeneratorOptions veteranTwilek;
    veteranTwilek.experienceChoice = 4;
    veteranTwilek.speciesChoice = Species::Twilek;
    veteranTwilek.classChoice = CharacterClass::Smuggler;
    GeneratorOptions anyMostlyHuman;
    anyMostlyHuman.experienceChoice = 6;
    anyMostlyHuman.mostlyHumans = true;
    anyMostlyHuman.noShamansOrSavages = true;
    roster.characters[0].madeWith = veteranTwilek;
    roster.characters[1].madeWith = anyMostlyHuman;
    const std::string json = toJson(roster);
    EXPECT_NE(json.find("\"madeWith\": {\"level\": 4, \"species\": \"" + std::string(speciesText(Species::Twilek)) +
                        "\", \"type\": \"smuggler/pirate\", \"mostlyHumans\": false"),
              std::string::npos)
        << json;
    const Reading quick = readJson(json);
    ASSERT_FALSE(quick.failure);
    EXPECT_EQ(quick.roster.characters, roster.characters);
    const Reading full = readJson(Json::parse(json).dump(1, '\t') + "\n");
    ASSERT_FALSE(full.failure);
    EXPECT_EQ(full.roster.characters, roster.characters);
    EXPECT_FALSE(full.roster.characters[2].madeWith);
    // The switches may be left out: a level alone is a run's of any species
    // and type.
    Json levelOnly = Json::parse(json);
    levelOnly["characters"][2]["madeWith"] = Json{{"level", 2}};
    const Reading levelRead = readJson(levelOnly.dump());
    GeneratorOptions levelTwo;
    levelTwo.experienceChoice = 2;
    EXPECT_EQ(levelRead.roster.characters.at(2).madeWith, levelTwo);

    // Made with a story: said only then, and read back by both ways, so a
    // re-roll of the cast opened again draws a story again.
    EXPECT_EQ(json.find("\"story\""), std::string::npos);
    GeneratorOptions storied = veteranTwilek;
    storied.story = true;
    roster.characters[2].madeWith = storied;
    const std::string withStory = toJson(roster);
    EXPECT_NE(withStory.find("\"noShamansOrSavages\": false, \"story\": true}"), std::string::npos) << withStory;
    const Reading quickStory = readJson(withStory);
    ASSERT_FALSE(quickStory.failure);
    EXPECT_EQ(quickStory.roster.characters, roster.characters);
    const Reading fullStory = readJson(Json::parse(withStory).dump(1, '\t') + "\n");
    ASSERT_FALSE(fullStory.failure);
    EXPECT_EQ(fullStory.roster.characters, roster.characters);
}

// A keep mark goes through JSON and back, the quick way and the full way
// alike, and is written only on the kept characters.
TEST(JsonFormat, KeepMarksTravel) {
    GeneratorOptions three;
    three.count = 3;
    Roster roster = readSheets(sheetText(generated(three, 21).characters)).roster;
    const std::string unmarked = toJson(roster);
    EXPECT_EQ(unmarked.find("\"kept\""), std::string::npos) << unmarked;
    roster.characters[1].kept = true;
    const std::string json = toJson(roster);
    const Json tree = Json::parse(json);
    EXPECT_EQ(tree["characters"][1]["kept"], true);
    EXPECT_FALSE(tree["characters"][0].contains("kept"));
    EXPECT_FALSE(tree["characters"][2].contains("kept"));
    const Reading quick = readJson(json);
    ASSERT_FALSE(quick.failure);
    EXPECT_EQ(quick.roster.characters, roster.characters);
    // With a story the quick reader gives up: the full reader reads the mark.
    Json withStory = tree;
    withStory["characters"][1]["story"] = Json{{"wants", "a quiet berth"}};
    const Reading full = readJson(withStory.dump(1, '\t'));
    ASSERT_FALSE(full.failure);
    ASSERT_EQ(full.roster.characters.size(), 3U);
    EXPECT_TRUE(full.roster.characters[1].kept);
    EXPECT_FALSE(full.roster.characters[0].kept);
    // "false" and null read as not kept, both ways.
    for (const Json& value : {Json(false), Json(nullptr)}) {
        Json marked = tree;
        marked["characters"][1]["kept"] = value;
        for (const std::string& text : {marked.dump(), [&] { Json s = marked; s["characters"][0]["story"] = Json{{"wants", "x"}}; return s.dump(); }()}) {
            const Reading reading = readJson(text);
            ASSERT_FALSE(reading.failure);
            ASSERT_EQ(reading.roster.characters.size(), 3U) << text;
            EXPECT_FALSE(reading.roster.characters[1].kept) << text;
        }
    }
}

TEST(JsonFormat, KeepsCharactersItCannotRead) {
    GeneratorOptions four;
    four.count = 4;
    const Json document = Json::parse(toJson(generated(four, 8)));
    const std::string strength = document["characters"][2]["attributes"]["strength"]["dice"];
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        std::string problem;
    };
    const std::vector<Case> cases{
        {"a missing field", [](Json& c) { c.erase("move"); }, "'move' is missing"},
        {"a field of the wrong kind", [](Json& c) { c["skills"] = "many"; }, "'skills' must be a list"},
        {"dice and pips that disagree", [](Json& c) { c["attributes"]["strength"]["pips"] = 40; },
         "attribute 'strength': 'dice' " + strength + " and 'pips' 40 disagree"},
        {"a dice code that is not one", [](Json& c) { c["attributes"]["mechanical"]["dice"] = "lots"; },
         "attribute 'mechanical': 'dice' must be a dice code such as 2D+1"},
        {"a negative rating", [](Json& c) { c["skills"][0].erase("dice"); c["skills"][0]["pips"] = -1; },
         "skill '" + document["characters"][2]["skills"][0]["name"].get<std::string>() +
             "': 'pips' must be a whole number from 0 to 1000000"},
        {"a name on two lines", [](Json& c) { c["name"] = "Two\nlines"; }, "'name' must be one line"},
        // Numbers no sheet holds are refused as what they are, never wrapped
        // round (2^64 - 1 once came back as -1).
        {"an unsigned number past 2^63", [](Json& c) { c["forcePoints"] = 18446744073709551615ULL; },
         "'forcePoints' must be a whole number from -1000000 to 1000000, not 18446744073709551615"},
        {"2^63", [](Json& c) { c["move"] = 9223372036854775808ULL; },
         "'move' must be a whole number from -1000000 to 1000000, not 9223372036854775808"},
        {"one past the limit", [](Json& c) { c["characterPoints"] = 1000001; },
         "'characterPoints' must be a whole number from -1000000 to 1000000, not 1000001"},
        {"money below the limit", [](Json& c) { c["credits"] = -1000001; },
         "'credits' must be a whole number from -1000000 to 1000000, not -1000001"},
        {"a fraction", [](Json& c) { c["swimmingMove"] = 2.5; },
         "'swimmingMove' must be a whole number from -1000000 to 1000000, not 2.5"},
        {"pips of 2^64 - 1", [](Json& c) { c["skills"][0].erase("dice"); c["skills"][0]["pips"] = 18446744073709551615ULL; },
         "skill '" + document["characters"][2]["skills"][0]["name"].get<std::string>() +
             "': 'pips' must be a whole number from 0 to 1000000"},
        {"an unknown attribute", [](Json& c) { c["skills"][0]["attribute"] = "luck"; },
         "skill '" + document["characters"][2]["skills"][0]["name"].get<std::string>() + "': unknown attribute"},
        {"a level past the last", [](Json& c) { c["madeWith"] = Json{{"level", 7}}; },
         "'madeWith' 'level' must be a whole number from 1 to 6"},
        {"a species of no game", [](Json& c) { c["madeWith"] = Json{{"level", 2}, {"species", "Ewok"}}; },
         "'madeWith' 'species' must be one of the game's species, or null for any"},
        {"a type of another kind", [](Json& c) { c["madeWith"] = Json{{"level", 2}, {"type", 3}}; },
         "'madeWith' 'type' must be one of the game's types, or null for any"},
        {"a switch that is not one", [](Json& c) { c["madeWith"] = Json{{"level", 2}, {"mostlyHumans", "yes"}}; },
         "'madeWith' 'mostlyHumans' must be true or false"},
        {"a story switch that is not one", [](Json& c) { c["madeWith"] = Json{{"level", 2}, {"story", 1}}; },
         "'madeWith' 'story' must be true or false"},
        {"a keep mark that is not one", [](Json& c) { c["kept"] = "yes"; }, "'kept' must be true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json spoilt = document;
        c.spoil(spoilt["characters"][2]);
        const Reading reading = readJson(spoilt.dump());
        ASSERT_FALSE(reading.failure);
        EXPECT_EQ(reading.roster.characters.size(), 3U);
        ASSERT_EQ(reading.roster.unread.size(), 1U);
        const UnreadPart& part = reading.roster.unread[0];
        EXPECT_EQ(part.problem, c.problem);
        EXPECT_EQ(describe(part), "character 3: " + c.problem);
        EXPECT_EQ(part.charactersBefore, 2U);
        EXPECT_EQ(Json::parse(part.text), spoilt["characters"][2]);
    }
}

}  // namespace
}  // namespace npcgen
