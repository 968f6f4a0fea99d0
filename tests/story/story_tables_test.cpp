/*
 * Tests how StoryTables loads JSON table files. It covers the program's own file, refused files
 * and their file:line messages, files that add to a field or replace it, and how an entry's marks
 * decide whom it fits. Each test starts from a copy of the built-in tables and calls addFile,
 * which returns nullopt on success and the refusal text otherwise. A refused file must leave the
 * entries as they were. One test reads a shared table of cases so that the loader's verdicts can
 * be set beside the schema's.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/story_tables.h"

namespace npcgen {
namespace {

TEST(StoryTables, TheProgramsOwnTablesLoadAndFillEveryField) {
    StoryTables tables;
    // Loading the program's own JSON text into empty tables must succeed.
    ASSERT_EQ(tables.addFile("story-tables.json", builtInStoryTablesJson()), std::nullopt);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        // Each of the seven fields must hold at least 50 entries.
        EXPECT_GE(tables.entries(static_cast<StoryField>(f)).size(), 50U) << kStoryFieldKeys[f];
    }
    // builtIn() must hold the same number of hooks as loading the same JSON by hand.
    EXPECT_EQ(StoryTables::builtIn().entries(StoryField::Hook).size(), tables.entries(StoryField::Hook).size());
}

// A file refused names itself, the line of what is wrong and what it is,
// and leaves the tables as they were.
TEST(StoryTables, ABadFileIsRefusedWithItsLineAndWhatIsWrong) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"malformed JSON", "{\n  \"looks\": [\n    {\"text\": \"A red coat\"},,\n  ]\n}\n",
         "gm.json:3: not valid JSON: syntax error while parsing value - unexpected ','; expected '[', '{', or a literal"},
        {"not an object", "[1, 2]\n",
         "gm.json:1: expected an object whose members are the fields looks, manner, wants, quirk, hook, secret, "
         "voice"},
        {"a wrong field", "{\n  \"looks\": [],\n  \"accent\": [\n    {\"text\": \"Hoarse\"}\n  ]\n}\n",
         "gm.json:3: 'accent' is not a field; the fields are looks, manner, wants, quirk, hook, secret, voice (and "
         "'replace' names those a file replaces)"},
        {"a field that is no list", "{\n  \"hook\": {\"text\": \"x\"}\n}\n", "gm.json:2: 'hook' must be a list of entries"},
        {"an entry with no text", "{\n  \"quirk\": [\n    {\"text\": \"Hums\"},\n    {\"types\": [\"pilot\"]}\n  ]\n}\n",
         "gm.json:4: an entry of 'quirk' has no 'text'"},
        {"an empty text", "{\"wants\": [\n  {\"text\": \"  \"}\n]}\n", "gm.json:2: 'text' is empty"},
        {"a text of two lines", "{\"wants\": [\n  {\"text\": \"Gold\\nand more\"}\n]}\n",
         "gm.json:2: 'text' must be one line, with no line breaks, tabs or control characters"},
        {"a species the game does not know",
         "{\"looks\": [\n  {\"text\": \"Fur\",\n   \"species\": [\"Wookiee\",\n               \"Wookie\"]}\n]}\n",
         "gm.json:4: 'Wookie' is not a species; the species are Aqualish, Barabel, Bith, Devaronian, Duros, Gamorian, "
         "Givin, Gran, Human, Ithorian, Mon Calamari, Quarren, Rodian, Sullustan, Twi\u00B4lek, Verpine, Weequay, "
         "Wookiee (as npcgen --list species shows them; case, blanks and punctuation do not matter, and any "
         "apostrophe will do)"},
        {"a type the game does not know", "{\"hook\": [\n  {\"text\": \"x\", \"types\": [\"healer\"]}\n]}\n",
         "gm.json:2: 'healer' is not a type; the types are Bountyhunter/ Outlaw, Doctor/Medic, Force user, Gambler, "
         "Mechanic, Merchant, Pilot, Savage, Scout, Shaman, Smuggler/pirate, Soldier, Thief/agent (as npcgen --list "
         "types shows them, or either half of a two-part name; case, blanks and punctuation do not matter)"},
        {"a level out of range", "{\"hook\": [\n  {\"text\": \"x\",\n   \"levels\": [7]}\n]}\n",
         "gm.json:3: 7 is not a level; the levels are 1 to 6"},
        {"an unknown mark", "{\"hook\": [\n  {\"text\": \"x\", \"colour\": \"red\"}\n]}\n",
         "gm.json:2: 'colour' is not a key of an entry; an entry has text, species, notSpecies, types, notTypes, "
         "levels, sheet, notSheet, tags, shuns and theme"},
        {"a replace of no field", "{\n  \"replace\": [\"looks\", \"face\"]\n}\n",
         "gm.json:2: 'face' is not a field; the fields are looks, manner, wants, quirk, hook, secret, voice"},
        {"an empty field for some species",
         "{\n  \"replace\": [\"looks\"],\n  \"looks\": [\n    {\"text\": \"Fur braided with rings\", \"species\": "
         "[\"Wookiee\"]}\n  ]\n}\n",
         "gm.json:3: 'looks' has no entry that fits a Gamorian bountyhunter/outlaw of level 1"},
        {"an empty field for some level",
         "{\"replace\": [\"hook\"],\n \"hook\": [\n  {\"text\": \"Is new here\", \"levels\": [1, 2, 3, 4, 5]}\n]}\n",
         "gm.json:2: 'hook' has no entry that fits a Gamorian bountyhunter/outlaw of level 6"},
        {"a field replaced by nothing", "{\n  \"replace\": [\"manner\"]\n}\n",
         "gm.json:2: 'manner' has no entry that fits a Gamorian bountyhunter/outlaw of level 1 (the file replaces it "
         "and gives none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoryTables tables = StoryTables::builtIn();
        const std::size_t looks = tables.entries(StoryField::Looks).size();
        EXPECT_EQ(tables.addFile("gm.json", c.text), c.message);
        // The Looks count is unchanged even for the file that replaced looks, and manner is not
        // left empty by the file that replaced it with nothing, so a refusal undoes everything.
        EXPECT_EQ(tables.entries(StoryField::Looks).size(), looks);
        EXPECT_FALSE(tables.entries(StoryField::Manner).empty());
    }
}

TEST(StoryTables, AFileAddsToAFieldOrReplacesItWithTheSameMarks) {
    StoryTables tables = StoryTables::builtIn();
    const std::size_t looks = tables.entries(StoryField::Looks).size();
    const std::size_t hooks = tables.entries(StoryField::Hook).size();
    // The looks entry is trimmed and limited to soldiers and pilots of levels 3 and 4, with any
    // species. Replacing hook leaves exactly the file's two hooks, in file order.
    ASSERT_EQ(tables.addFile("gm.json", R"({
      "looks": [{"text": "  Wears the colours of House Varr  ", "types": ["soldier", "pilot"], "levels": [3, 4]}],
      "replace": ["hook"],
      "hook": [{"text": "Was at the siege of Kessa"}, {"text": "Knows the old code", "tags": ["quiet"]}]
    })"),
              std::nullopt);
    ASSERT_EQ(tables.entries(StoryField::Looks).size(), looks + 1);
    const StoryEntry& added = tables.entries(StoryField::Looks).back();
    EXPECT_EQ(added.text, "Wears the colours of House Varr");
    EXPECT_TRUE(added.fits(Species::Human, CharacterClass::Pilot, 3));
    EXPECT_FALSE(added.fits(Species::Human, CharacterClass::Pilot, 5));
    EXPECT_FALSE(added.fits(Species::Human, CharacterClass::Doctor, 3));
    // No species list means the entry fits any species, Wookiee included.
    EXPECT_TRUE(added.fits(Species::Wookiee, CharacterClass::Soldier, 4));
    ASSERT_EQ(tables.entries(StoryField::Hook).size(), 2U);
    // The built-in hook count is not 2, so a count of 2 shows replacement rather than addition.
    EXPECT_NE(hooks, 2U);
    EXPECT_EQ(tables.entries(StoryField::Hook)[0].text, "Was at the siege of Kessa");
}

// One table of good and bad files (tests/story/tables_cases.json), judged
// here by the loader and by the published schema in its own test
// (story.TablesSchemaJudgesTheTableOfFilesAsTheLoaderDoes): the two must agree.
TEST(StoryTables, TheLoaderJudgesTheTableOfFilesAsTheSchemaDoes) {
    // NPCGEN_TABLES_CASES is the path of the case table, which is a JSON array.
    std::ifstream in(NPCGEN_TABLES_CASES, std::ios::binary);
    ASSERT_TRUE(in) << NPCGEN_TABLES_CASES;
    std::stringstream read;
    read << in.rdbuf();
    const nlohmann::json cases = nlohmann::json::parse(read.str());
    ASSERT_TRUE(cases.is_array());
    for (const nlohmann::json& c : cases) {
        SCOPED_TRACE(c.at("case").get<std::string>());
        // A case gives either a "file" object, dumped with two-space indent so its line numbers
        // are fixed, or a raw "text" for input that is not valid JSON.
        const std::string text = c.contains("file") ? c.at("file").dump(2) : c.at("text").get<std::string>();
        StoryTables tables = StoryTables::builtIn();
        const std::optional<std::string> refusal = tables.addFile("gm.json", text);
        if (c.at("verdict") == "good") {
            EXPECT_EQ(refusal, std::nullopt);
            continue;
        }
        ASSERT_NE(refusal, std::nullopt);
        if (c.contains("line")) {
            // "gm.json:" is 8 characters, so searching for ':' from index 8 finds the colon after
            // the line number. For "gm.json:3: ..." this compares "gm.json:3:".
            EXPECT_EQ(refusal->substr(0, refusal->find(':', 8) + 1), "gm.json:" + std::to_string(c.at("line").get<int>()) + ":");
        }
        // A bad case names a phrase that the refusal must contain, not the whole message.
        EXPECT_NE(refusal->find(c.at("says").get<std::string>()), std::string::npos) << *refusal;
    }
}

// Names in a file are matched as the command line matches them, by the
// same function: as --list shows them, and as a player types them.
TEST(StoryTables, NamesAreMatchedAsTheCommandLineMatchesThem) {
    StoryTables tables = StoryTables::builtIn();
    // The names are written loosely on purpose: a straight apostrophe in Twi'lek, a hyphen in
    // mon-calamari, lower case, and both a full two-part type name and a single word.
    ASSERT_EQ(tables.addFile("gm.json", R"({"looks": [
      {"text": "Lekku tied back", "species": ["Twi'lek", "mon-calamari"], "types": ["Doctor/Medic", "Force user"]},
      {"text": "Not for the wild", "notTypes": ["savage", "Shaman"], "notSpecies": ["wookiee"]}
    ]})"),
              std::nullopt);
    // Entries are added at the end in file order, so the second to last is the first of the two.
    const StoryEntry& lekku = tables.entries(StoryField::Looks)[tables.entries(StoryField::Looks).size() - 2];
    EXPECT_TRUE(lekku.fits(Species::Twilek, CharacterClass::Doctor, 1));
    EXPECT_TRUE(lekku.fits(Species::Twilek, CharacterClass::ForceUser, 6));
    EXPECT_FALSE(lekku.fits(Species::Twilek, CharacterClass::Pilot, 1));
    EXPECT_TRUE(lekku.fits(Species::MonCalamari, CharacterClass::Doctor, 1));
    EXPECT_FALSE(lekku.fits(Species::Human, CharacterClass::Doctor, 1));
    // notTypes and notSpecies only exclude. Any species or type not named still fits.
    const StoryEntry& city = tables.entries(StoryField::Looks).back();
    EXPECT_TRUE(city.fits(Species::Human, CharacterClass::Doctor, 1));
    EXPECT_FALSE(city.fits(Species::Human, CharacterClass::Savage, 1));
    EXPECT_FALSE(city.fits(Species::Human, CharacterClass::Shaman, 1));
    EXPECT_FALSE(city.fits(Species::Wookiee, CharacterClass::Doctor, 1));
}

// The one rule of what an entry is written for: a few species, a few types,
// one or two levels, or a sheet mark; an entry that fits nearly everyone is
// general however it is marked.
TEST(StoryTables, AnEntryIsWrittenForAKindOnlyWhenItFitsFewOfThem) {
    struct Case {
        const char* entry;
        std::uint8_t written;
    };
    // The cases show the limits for "written for" a kind. Up to six species count, seven do not.
    // Up to four types count, five do not. Levels [5, 6] count, [1, 2, 3] do not. A sheet mark
    // counts, and no not-mark does. Several marks give their flags OR-ed together.
    const std::vector<Case> cases = {
        {R"({"text": "x"})", 0},
        {R"({"text": "x", "species": ["Wookiee"]})", StoryEntry::ForSpecies},
        {R"({"text": "x", "species": ["Gran", "Bith", "Duros", "Givin", "Human", "Rodian"]})", StoryEntry::ForSpecies},
        {R"({"text": "x", "species": ["Gran", "Bith", "Duros", "Givin", "Human", "Rodian", "Quarren"]})", 0},
        {R"({"text": "x", "notSpecies": ["Wookiee"]})", 0},
        {R"({"text": "x", "types": ["doctor", "pilot", "scout", "soldier"]})", StoryEntry::ForType},
        {R"({"text": "x", "types": ["doctor", "pilot", "scout", "soldier", "merchant"]})", 0},
        {R"({"text": "x", "notTypes": ["savage", "shaman"]})", 0},
        {R"({"text": "x", "levels": [5, 6]})", StoryEntry::ForLevel},
        {R"({"text": "x", "levels": [1, 2, 3]})", 0},
        {R"({"text": "x", "sheet": ["force"]})", StoryEntry::ForSheet},
        {R"({"text": "x", "notSheet": ["force"]})", 0},
        {R"({"text": "x", "species": ["Wookiee"], "types": ["soldier"], "levels": [1]})",
         StoryEntry::ForSpecies | StoryEntry::ForType | StoryEntry::ForLevel},
    };
    for (const Case& c : cases) {
        StoryTables tables = StoryTables::builtIn();
        // The entry is wrapped in a quirk list and appended, so back() is the entry under test.
        ASSERT_EQ(tables.addFile("gm.json", std::string(R"({"quirk": [)") + c.entry + "]}"), std::nullopt) << c.entry;
        EXPECT_EQ(tables.entries(StoryField::Quirk).back().writtenFor(), c.written) << c.entry;
    }
}

// A file may replace a field for some types (or species) only: their
// characters draw the file's entries alone, every other character the
// program's as before.
TEST(StoryTables, AFieldReplacedForSomeTypesOnlyStaysForTheOthers) {
    StoryTables tables = StoryTables::builtIn();
    const std::size_t wants = tables.entries(StoryField::Wants).size();
    // A replace item may be an object naming a field and the types it is replaced for, instead of
    // a bare field name.
    ASSERT_EQ(tables.addFile("gm.json", R"({"replace": [{"field": "wants", "types": ["Doctor/Medic"]}],
      "wants": [{"text": "Wants a clinic of their own", "types": ["doctor"]}]})"),
              std::nullopt);
    std::size_t forDoctors = 0;
    std::size_t forPilots = 0;
    for (const StoryEntry& entry : tables.entries(StoryField::Wants)) {
        forDoctors += entry.fits(Species::Human, CharacterClass::Doctor, 1) ? 1 : 0;
        forPilots += entry.fits(Species::Human, CharacterClass::Pilot, 1) ? 1 : 0;
        if (entry.text == "Wants a clinic of their own") {
            EXPECT_FALSE(entry.fits(Species::Human, CharacterClass::Pilot, 1));
        }
    }
    // A human doctor now draws only the file's clinic entry, while a human pilot still has several
    // built-in entries.
    EXPECT_EQ(forDoctors, 1U);
    EXPECT_GT(forPilots, 1U);
    // The file adds one entry, so the list grows by at most one. Whether built-in entries are
    // dropped or only closed to doctors is left open.
    EXPECT_LE(tables.entries(StoryField::Wants).size(), wants + 1);
}

}  // namespace
}  // namespace npcgen
