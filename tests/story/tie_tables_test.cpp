/*
 * Tests the ties in StoryTables. A tie joins two characters: it has a kind and two ends, where
 * ends[0] is for the one who draws it and ends[1] for the other. The program's own ties are
 * checked for shape. Bad tie files are checked for their file:line refusal and for leaving the
 * ties unchanged. Good files are checked for adding or replacing ties without touching the story
 * fields. A last test loads every file in NPCGEN_TIE_FILES and expects a refusal for exactly the
 * names starting with "bad-".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "story/story_tables.h"

namespace npcgen {
namespace {

TEST(TieTables, TheProgramsOwnTiesLoadWithBothEndsMarked) {
    const StoryTables tables = StoryTables::builtIn();
    const std::vector<TieEntry>& ties = tables.ties().entries();
    // Each built-in tie's first end knows of the tie. This matches the refusal of a "who" end with
    // no text.
    EXPECT_GE(ties.size(), 60U);
    bool kin = false;
    bool bounty = false;
    for (const TieEntry& entry : ties) {
        SCOPED_TRACE(entry.kind + ": " + entry.ends[0].before);
        EXPECT_TRUE(entry.ends[0].knows);
        if (entry.kind == "kin") {
            kin = true;
            EXPECT_TRUE(entry.sameSpecies);
        }
        // An end's types is a bitmask with one bit per CharacterClass. This looks for a bounty tie
        // whose first end is for bounty hunters only.
        if (entry.kind == "bounty" && entry.ends[0].types == 1u << static_cast<unsigned>(CharacterClass::BountyHunter)) {
            bounty = true;
        }
    }
    EXPECT_TRUE(kin);
    EXPECT_TRUE(bounty);
}

// A tie file refused names the file and the line of what is wrong, and
// leaves the tables (ties and fields) as they were.
TEST(TieTables, ABadTieIsRefusedWithItsLineAndWhatIsWrong) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // The cases show the rules for tie words. They must hold "{name}" once and no ';', since ';'
    // separates ties. A tie needs a "whom". The "who" end needs text. One end cannot have both
    // types and notTypes.
    const std::vector<Case> cases = {
        {"no name in the words", "{\"ties\": [\n  {\"kind\": \"debt\",\n   \"who\": {\"text\": \"Owes money\"}, \"whom\": {}}\n]}\n",
         "gm.json:3: 'text' must name the other character once, as '{name}'"},
        {"a separator in the words", "{\"ties\": [\n  {\"kind\": \"debt\", \"who\": {\"text\": \"Owes {name}; a lot\"}, \"whom\": {}}\n]}\n",
         "gm.json:2: 'text' must hold no ';': it parts the ties"},
        {"no whom", "{\"ties\": [\n  {\"kind\": \"debt\", \"who\": {\"text\": \"Owes {name}\"}}\n]}\n",
         "gm.json:2: a tie has no 'whom'"},
        {"who without words", "{\"ties\": [\n  {\"kind\": \"debt\",\n   \"who\": {},\n   \"whom\": {\"text\": \"Is owed by {name}\"}}\n]}\n",
         "gm.json:3: 'who' has no 'text': the one who draws a tie knows of it"},
        {"a type the game does not know",
         "{\"ties\": [\n  {\"kind\": \"debt\", \"who\": {\"text\": \"Owes {name}\",\n    \"types\": [\"wizard\"]}, \"whom\": {}}\n]}\n",
         "gm.json:3: 'wizard' is not a type; the types are Bountyhunter/ Outlaw, Doctor/Medic, Force user, Gambler, "
         "Mechanic, Merchant, Pilot, Savage, Scout, Shaman, Smuggler/pirate, Soldier, Thief/agent (as npcgen --list "
         "types shows them, or either half of a two-part name; case, blanks and punctuation do not matter)"},
        {"an end marked for and against types",
         "{\"ties\": [\n  {\"kind\": \"x\", \"who\": {\"text\": \"Owes {name}\"},\n   \"whom\": {\"types\": [\"pilot\"], "
         "\"notTypes\": [\"scout\"]}}\n]}\n",
         "gm.json:3: 'types' and 'notTypes' cannot both mark one end"},
        {"an unknown key", "{\"ties\": [\n  {\"kind\": \"debt\", \"who\": {\"text\": \"Owes {name}\"}, \"whom\": {}, \"colour\": 1}\n]}\n",
         "gm.json:2: 'colour' is not a key of a tie; a tie has kind, who, whom, sameSpecies and secret"},
        {"ties that are no list", "{\n  \"ties\": {}\n}\n", "gm.json:2: 'ties' must be a list of ties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoryTables tables = StoryTables::builtIn();
        const std::size_t ties = tables.ties().entries().size();
        EXPECT_EQ(tables.addFile("gm.json", c.text), c.message);
        EXPECT_EQ(tables.ties().entries().size(), ties);
        // changed() stays false after a refusal. A good file sets it, as the next test shows.
        EXPECT_FALSE(tables.ties().changed());
    }
}

TEST(TieTables, AFileAddsTiesOrReplacesThemBesideTheFields) {
    StoryTables tables = StoryTables::builtIn();
    const std::size_t ties = tables.ties().entries().size();
    const std::size_t hooks = tables.entries(StoryField::Hook).size();
    ASSERT_EQ(tables.addFile("add.json", "{\"hook\": [{\"text\": \"Knows the old roads\"}], \"ties\": [\n"
                                         "  {\"kind\": \"debt\", \"who\": {\"text\": \"Owes {name} a ship\", \"tags\": [\"debtor\"]},"
                                         " \"whom\": {\"text\": \"Is owed a ship by {name}\"}}\n]}"),
              std::nullopt);
    EXPECT_EQ(tables.ties().entries().size(), ties + 1);
    EXPECT_EQ(tables.entries(StoryField::Hook).size(), hooks + 1);
    EXPECT_TRUE(tables.ties().changed());
    const TieEntry& added = tables.ties().entries().back();
    // words() puts the other character's name in place of "{name}".
    EXPECT_EQ(added.ends[0].words("Dor Qadall"), "Owes Dor Qadall a ship");
    EXPECT_EQ(added.ends[1].words("Yadov Moxrall"), "Is owed a ship by Yadov Moxrall");
    EXPECT_NE(added.ends[0].tags, 0U);

    // Both files are loaded into the same tables. Replacing "ties" swaps only the ties, so the
    // hook added by the first file stays.
    ASSERT_EQ(tables.addFile("replace.json", "{\"replace\": [\"ties\"], \"ties\": [\n"
                                             "  {\"kind\": \"watch\", \"who\": {\"text\": \"Watches {name}\"}, \"whom\": {}}\n]}"),
              std::nullopt);
    ASSERT_EQ(tables.ties().entries().size(), 1U);
    // A "whom" end with no text does not know of the tie.
    EXPECT_FALSE(tables.ties().entries()[0].ends[1].knows);
    EXPECT_EQ(tables.entries(StoryField::Hook).size(), hooks + 1);
}

// One table of files, good and bad, goes through the loader here and through
// the published schema (tie_files_schema_check.py): both give one verdict.
TEST(TieTables, TheLoaderTakesTheGoodFilesAndRefusesTheBad) {
    std::size_t files = 0;
    // Each file is loaded into its own fresh copy of the built-in tables, so neither the order of
    // files nor an earlier file changes a verdict.
    for (const auto& file : std::filesystem::directory_iterator(NPCGEN_TIE_FILES)) {
        const std::string name = file.path().filename().string();
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        StoryTables tables = StoryTables::builtIn();
        const std::optional<std::string> refusal = tables.addFile(name, text.str());
        EXPECT_EQ(refusal.has_value(), name.starts_with("bad-")) << name << ": " << refusal.value_or("taken");
        ++files;
    }
    // An empty or missing directory must not pass with nothing checked.
    EXPECT_GT(files, 0U);
}

}  // namespace
}  // namespace npcgen
