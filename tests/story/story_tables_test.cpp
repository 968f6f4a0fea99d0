#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/story_tables.h"

namespace npcgen {
namespace {

TEST(StoryTables, TheProgramsOwnTablesLoadAndFillEveryField) {
    StoryTables tables;
    ASSERT_EQ(tables.addFile("story-tables.json", builtInStoryTablesJson()), std::nullopt);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        EXPECT_GE(tables.entries(static_cast<StoryField>(f)).size(), 50U) << kStoryFieldKeys[f];
    }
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
         "gm.json:1: expected an object whose members are the fields looks, manner, wants, quirk, hook"},
        {"a wrong field", "{\n  \"looks\": [],\n  \"voice\": [\n    {\"text\": \"Hoarse\"}\n  ]\n}\n",
         "gm.json:3: 'voice' is not a field; the fields are looks, manner, wants, quirk, hook (and 'replace' names "
         "those a file replaces)"},
        {"a field that is no list", "{\n  \"hook\": {\"text\": \"x\"}\n}\n", "gm.json:2: 'hook' must be a list of entries"},
        {"an entry with no text", "{\n  \"quirk\": [\n    {\"text\": \"Hums\"},\n    {\"types\": [\"pilot\"]}\n  ]\n}\n",
         "gm.json:4: an entry of 'quirk' has no 'text'"},
        {"an empty text", "{\"wants\": [\n  {\"text\": \"  \"}\n]}\n", "gm.json:2: 'text' is empty"},
        {"a text of two lines", "{\"wants\": [\n  {\"text\": \"Gold\\nand more\"}\n]}\n",
         "gm.json:2: 'text' must be one line, with no line breaks, tabs or control characters"},
        {"a species the game does not know",
         "{\"looks\": [\n  {\"text\": \"Fur\",\n   \"species\": [\"Wookiee\",\n               \"Wookie\"]}\n]}\n",
         "gm.json:4: 'Wookie' is not a species; the species are Gamorian, Human, Rodian, Ithorian, Mon Calamari, "
         "Sullustan, Twi\u00B4lek, Wookiee, Aqualish, Barabel, Duros, Verpine, Devaronian, Bith, Givin, Gran, Quarren, "
         "Weequay"},
        {"a type the game does not know", "{\"hook\": [\n  {\"text\": \"x\", \"types\": [\"medic\"]}\n]}\n",
         "gm.json:2: 'medic' is not a type; the types are bountyhunter/outlaw, forceuser, mechanic, merchant, pilot, "
         "savage, scout, shaman, smuggler/pirate, soldier, thief/agent, gambler, doctor"},
        {"a level out of range", "{\"hook\": [\n  {\"text\": \"x\",\n   \"levels\": [7]}\n]}\n",
         "gm.json:3: 7 is not a level; the levels are 1 to 6"},
        {"an unknown mark", "{\"hook\": [\n  {\"text\": \"x\", \"colour\": \"red\"}\n]}\n",
         "gm.json:2: 'colour' is not a mark; an entry has text, species, types, levels, tags and shuns"},
        {"a replace of no field", "{\n  \"replace\": [\"looks\", \"face\"]\n}\n",
         "gm.json:2: 'face' is not a field; the fields are looks, manner, wants, quirk, hook"},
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
        EXPECT_EQ(tables.entries(StoryField::Looks).size(), looks);
        EXPECT_FALSE(tables.entries(StoryField::Manner).empty());
    }
}

TEST(StoryTables, AFileAddsToAFieldOrReplacesItWithTheSameMarks) {
    StoryTables tables = StoryTables::builtIn();
    const std::size_t looks = tables.entries(StoryField::Looks).size();
    const std::size_t hooks = tables.entries(StoryField::Hook).size();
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
    EXPECT_TRUE(added.fits(Species::Wookiee, CharacterClass::Soldier, 4));
    ASSERT_EQ(tables.entries(StoryField::Hook).size(), 2U);
    EXPECT_NE(hooks, 2U);
    EXPECT_EQ(tables.entries(StoryField::Hook)[0].text, "Was at the siege of Kessa");
}

}  // namespace
}  // namespace npcgen
