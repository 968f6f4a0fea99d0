/*
 * Checks that character sheets generated with or without a story block read into a roster and
 * write back byte for byte, both directly and after a trip through JSON. A helper generates a run
 * from a fixed seed, so each test gets the same text each time and can cut it at positions found
 * in it. The tests then edit that text: they rewrite story fields, add notes between or after
 * sheets, and put a note before the first sheet or half a sheet at the end. They check which
 * character each piece goes to, what stays unread, and how Markdown and a Foundry actor show the
 * story and notes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "reading/json_reader.h"
#include "reading/sheet_reader.h"
#include "story/story_deck.h"
#include "writing/character_json.h"
#include "writing/foundry_actors.h"
#include "writing/markdown.h"
#include "writing/run_text.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

// With stories off, the deck pointer is null and generateSheets writes sheets with no story block.
// The seed defaults to 5.
std::string run(int count, bool stories, std::uint64_t seed = 5) {
    GeneratorOptions options;
    // The counts used here (1, 2 and 12) fit the int16 field, so the narrowing cast loses nothing.
    options.count = static_cast<std::int16_t>(count);
    Pcg32RandomSource random = Pcg32RandomSource::reproducible(seed);
    // The deck's seed comes from storySeedFromRunSeed(seed), so the stories repeat for a given run
    // seed just as the sheets do.
    StoryDeck deck(std::make_shared<const StoryTables>(StoryTables::builtIn()), storySeedFromRunSeed(seed));
    return generateSheets(options, random, stories ? &deck : nullptr);
}

// Text, and the same text through JSON, give back the same bytes.
void expectRoundTrips(const std::string& text, const std::string& written) {
    // Two paths must give the same bytes: text to roster to text, and text to roster to JSON to
    // roster to text. The JSON roster must also equal the text roster, so toJson and readJson lose
    // nothing between them.
    const Reading read = readSheets(text);
    ASSERT_FALSE(read.failure);
    EXPECT_EQ(rosterSheetText(read.roster), written);
    const Reading json = readJson(toJson(read.roster));
    ASSERT_FALSE(json.failure);
    EXPECT_EQ(json.roster, read.roster);
    EXPECT_EQ(rosterSheetText(json.roster), written);
}

TEST(StorySheet, ARunsStoriesReadBackExactly) {
    const std::string text = run(12, true);
    const Reading read = readSheets(text);
    // describe is only called when the assertion fails, which is when unread has at least one
    // element, so index 0 exists.
    ASSERT_TRUE(read.roster.unread.empty()) << describe(read.roster.unread[0]);
    ASSERT_EQ(read.roster.characters.size(), 12U);
    for (const Character& character : read.roster.characters) {
        // Each generated character has a story with every field set. It has no notes, because
        // nothing was typed after its sheet.
        ASSERT_TRUE(character.story);
        for (const auto& field : character.story->fields) EXPECT_TRUE(field);
        EXPECT_FALSE(character.notes);
    }
    // Generated text is already in the writer's form, so it must come back unchanged.
    expectRoundTrips(text, text);
}

TEST(StorySheet, AnEditedStoryIsKeptAsTyped) {
    const std::string sheet = run(1, false);
    // A sheet with no story ends in three CRLFs after its move line. Cutting them off gives a body
    // that a typed block can follow, and the writer puts them back after the story.
    const std::string moveLineEnd = "\r\n\r\n\r\n";
    ASSERT_TRUE(sheet.ends_with(moveLineEnd));
    const std::string body = sheet.substr(0, sheet.size() - moveLineEnd.size());
    struct Case {
        const char* what;
        std::string block;  // typed after the move line
        // Seven slots in field order: looks, manner, wants, quirk, hook, secret, voice. A label
        // typed with nothing after it gives an empty string, not nullopt.
        std::vector<std::optional<std::string>> fields;
        std::string written;  // the block as the writer writes it back
    };
    // The cases show how the reader normalises a story. Labels are matched in any case and blanks
    // around values are trimmed. Fields are written back upper case, in field order, after an
    // empty line and with CRLF line ends. An empty field is written as the label, a colon and one
    // space. Non-ASCII text is kept.
    const std::vector<Case> cases = {
        {"a field rewritten and one taken out",
         "\r\n\r\nLOOKS: A green coat, always\r\nMANNER: Sings\r\nWANTS: Home\r\nHOOK: Owes the party a favour",
         {"A green coat, always", "Sings", "Home", std::nullopt, "Owes the party a favour", std::nullopt, std::nullopt},
         "\r\n\r\nLOOKS: A green coat, always\r\nMANNER: Sings\r\nWANTS: Home\r\nHOOK: Owes the party a favour"},
        {"labels in lower case, blanks around, fields out of order and an empty one",
         "\r\n\r\n  hook:   Knows too much  \r\nlooks: Tall\r\nQuirk:\r\n",
         {"Tall", std::nullopt, std::nullopt, "", "Knows too much", std::nullopt, std::nullopt},
         "\r\n\r\nLOOKS: Tall\r\nQUIRK: \r\nHOOK: Knows too much"},
        {"LF line ends and no empty line before it", "\nWANTS: Revenge\nQUIRK: Hums\n",
         {std::nullopt, std::nullopt, "Revenge", "Hums", std::nullopt, std::nullopt, std::nullopt},
         "\r\n\r\nWANTS: Revenge\r\nQUIRK: Hums"},
        {"a secret and a voice rewritten, the hook taken out",
         "\r\n\r\nLOOKS: Tall\r\nSECRET: Works for the other side \u00B4 still\r\nVOICE: Whispers, then shouts",
         {"Tall", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Works for the other side \u00B4 still",
          "Whispers, then shouts"},
         "\r\n\r\nLOOKS: Tall\r\nSECRET: Works for the other side \u00B4 still\r\nVOICE: Whispers, then shouts"},
        {"a voice before a secret, in lower case, and an empty secret",
         "\r\n\r\nvoice:  Rolls every r\r\nHOOK: Lost\r\nsecret:\r\n",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Lost", "", "Rolls every r"},
         "\r\n\r\nHOOK: Lost\r\nSECRET: \r\nVOICE: Rolls every r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = body + c.block;
        const Reading read = readSheets(text);
        ASSERT_EQ(read.roster.characters.size(), 1U);
        ASSERT_TRUE(read.roster.unread.empty()) << describe(read.roster.unread[0]);
        const Character& character = read.roster.characters[0];
        ASSERT_TRUE(character.story);
        for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
            // Presence is compared first, so the value is only read when both sides hold one.
            ASSERT_EQ(character.story->fields[f].has_value(), c.fields[f].has_value()) << f;
            if (c.fields[f]) {
                EXPECT_EQ(character.story->fields[f]->view(), *c.fields[f]);
            }
        }
        EXPECT_FALSE(character.notes);
        // The expected sheet is the body, then the block in the writer's form, then the three
        // CRLFs that end the sheet.
        const std::string written = body + c.written + moveLineEnd;
        expectRoundTrips(text, written);
        // The written form must itself be a fixed point of reading and writing.
        expectRoundTrips(written, written);
    }
}

// Lines typed after a sheet (or its story), before the next sheet, are that
// character's notes, kept as typed with what stood around them.
TEST(StorySheet, NotesAfterASheetBelongToItsCharacter) {
    // Two characters, both with stories, so the cases can place notes between sheets and after the
    // last one.
    const std::string two = run(2, true);
    // Searching from position 1 passes over a NAME: at the very start and finds the second sheet's
    // name line.
    const std::size_t second = two.find("NAME: ", 1);
    const std::size_t firstEnd = two.rfind("\r\nHOOK: ", second);
    // first ends at the end of the first sheet's HOOK line, with no line break. rest starts at the
    // second sheet's NAME line.
    const std::size_t afterFirst = two.find("\r\n", firstEnd + 2);
    const std::string first = two.substr(0, afterFirst);
    const std::string rest = two.substr(second);
    const std::string separator = "-----------------------------------------------------------------------------";
    struct Case {
        const char* what;
        std::string text;
        std::size_t owner;
        std::string notes;
    };
    // The cases show the note rules. Indentation and empty lines inside a note are kept, but empty
    // lines around it are dropped. A note needs no separator after it. Cutting the last four
    // characters from two removes its final two CRLFs.
    const std::vector<Case> cases = {
        {"between two sheets", first + "\r\n\r\nMet at the cantina.\r\n  Owes the moneylender 300.\r\n\r\n" + separator + "\r\n\r\n" + rest, 0,
         "Met at the cantina.\r\n  Owes the moneylender 300."},
        {"with no empty line before, and three after", first + "\r\nMet at the cantina.\r\n\r\n\r\n\r\n" + separator + "\r\n\r\n" + rest,
         0, "Met at the cantina."},
        {"with no separator before the next sheet", first + "\r\n\r\nBetrays them in act two\r\n" + rest, 0,
         "Betrays them in act two"},
        {"after the last sheet, with no line break at the end", two.substr(0, two.size() - 4) + "\r\n\r\nDies in the end", 1,
         "Dies in the end"},
        {"LF line ends and an empty line inside", first + "\n\nOne.\n\nTwo.\n\n" + separator + "\n\n" + rest, 0, "One.\n\nTwo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading read = readSheets(c.text);
        ASSERT_TRUE(read.roster.unread.empty()) << describe(read.roster.unread[0]);
        ASSERT_EQ(read.roster.characters.size(), 2U);
        ASSERT_TRUE(read.roster.characters[c.owner].notes);
        EXPECT_EQ(read.roster.characters[c.owner].notes->text, c.notes);
        // With two characters, 1 - owner is the other one, and it must get no notes.
        EXPECT_FALSE(read.roster.characters[1 - c.owner].notes);
        EXPECT_TRUE(read.roster.characters[0].story);
        // For layouts the writer would not produce, the writer's own output is checked as the
        // fixed point instead of the input.
        expectRoundTrips(c.text, rosterSheetText(read.roster));
    }
    // A run's own layout around the notes writes them back byte for byte.
    expectRoundTrips(cases[0].text, cases[0].text);
    // Case 1 has one line break before its note and three empty lines after, yet its text also
    // comes back byte for byte.
    expectRoundTrips(cases[1].text, cases[1].text);
}

// The text is a note line before any sheet, then one sheet without its last four characters, a
// separator, and a half sheet with one CRLF after it.
TEST(StorySheet, ANoteBeforeTheFirstSheetAndABrokenSheetStayUnread) {
    const std::string one = run(1, false);
    const std::string separator = "-----------------------------------------------------------------------------";
    const std::string broken = "NAME: Half a sheet\r\nTYPE: Human pilot\r\nWhat comes next?";
    const std::string text = "Session 4 cast\r\n\r\n" + one.substr(0, one.size() - 4) + "\r\n\r\n" + separator +
                             "\r\n\r\n" + broken + "\r\n";
    const Reading read = readSheets(text);
    ASSERT_EQ(read.roster.characters.size(), 1U);
    // The opening line belongs to no character, because no sheet comes before it.
    EXPECT_FALSE(read.roster.characters[0].notes);
    ASSERT_EQ(read.roster.unread.size(), 2U);
    EXPECT_EQ(read.roster.unread[0].text, "Session 4 cast");
    // Unread pieces are stored without their surrounding line breaks. The round trip below shows
    // they are written back in place.
    EXPECT_EQ(read.roster.unread[1].text, broken);
    expectRoundTrips(text, text);
}

// The story and the notes are sections of their own in Markdown and in a
// Foundry actor's description; the sheet above them is the sheet alone.
TEST(StorySheet, MarkdownAndFoundryActorsShowTheStoryAndNotes) {
    // The angle brackets test escaping: Markdown keeps them inside a code block, and the Foundry
    // HTML escapes them.
    const std::string text = run(1, true) + "Owes the moneylender <300> credits.\r\n";
    const Reading read = readSheets(text);
    ASSERT_TRUE(read.roster.unread.empty());
    const Character& character = read.roster.characters.at(0);
    ASSERT_TRUE(character.story && character.notes);
    // Slot 4 is the hook.
    const std::string hook(character.story->fields[4]->view());

    const std::string markdown = toMarkdown(read.roster);
    EXPECT_NE(markdown.find("\n**Story:**\n\n- **Looks:** "), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("- **Hook:** " + hook + "\n"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("**Notes:**\n\n```text\nOwes the moneylender <300> credits.\n```\n"), std::string::npos)
        << markdown;

    const nlohmann::json actor = nlohmann::json::parse(foundryActor(character));
    const std::string description = actor["system"]["description"]["content"];
    // In the actor's HTML, the story follows the sheet's paragraph as its own h2 section with bold
    // labels.
    const std::size_t story = description.find("</p>\n<h2>Story</h2>\n<p><strong>Looks:</strong> ");
    // The notes are the game master's: a secret section of their own.
    const std::size_t notes = description.find(
        "\n<section class=\"secret\" id=\"secret-notes\"><h2>Notes</h2>\n<p>Owes the moneylender &lt;300&gt; credits.</p>"
        "</section>");
    ASSERT_NE(story, std::string::npos) << description;
    ASSERT_NE(notes, std::string::npos) << description;
    EXPECT_LT(story, notes);
    // The sheet's upper-case story labels must not leak into the HTML description.
    EXPECT_EQ(description.find("LOOKS:"), std::string::npos);
    EXPECT_NE(description.find("<strong>Hook:</strong> " + hook), std::string::npos);
}

}  // namespace
}  // namespace npcgen
