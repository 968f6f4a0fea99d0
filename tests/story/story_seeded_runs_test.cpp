// The stories of seeded runs, pinned: a change to how a deck is kept or
// walked must give every run the very stories it gave before. The tables
// are a small file of our own in place of every field, so that new entries
// in the program's tables (which change what a run draws, as they should)
// leave these runs alone.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "story/story_deck.h"

namespace npcgen {
namespace {

// Every field, each line named by its field's letter and number so that a
// story reads as seven names; general lines, lines written for species,
// types, levels and sheet marks, and lines that carry or shun tags and
// share themes, so that every way a deck draws is walked.
constexpr std::string_view kTablesFile = R"({
  "replace": ["looks", "manner", "wants", "quirk", "hook", "secret", "voice"],
  "looks": [
    {"text": "L1 a coat patched at both elbows"},
    {"text": "L2 boots polished to a mirror", "tags": ["neat"]},
    {"text": "L3 hair tied back with wire", "theme": "hair"},
    {"text": "L4 a grin missing two teeth", "shuns": ["neat"]},
    {"text": "L5 fur braided with beads", "species": ["Wookiee"], "theme": "hair"},
    {"text": "L6 green skin gone pale with age", "species": ["Rodian", "Gran"]},
    {"text": "L7 head tails wrapped in silk", "species": ["Twi'lek"], "tags": ["neat"]},
    {"text": "L8 armour scuffed from drills", "types": ["Soldier", "Bountyhunter/ Outlaw"]},
    {"text": "L9 a scanner worn on the belt", "types": ["Doctor/Medic"], "sheet": ["medical"]},
    {"text": "L10 a robe with a frayed hem", "sheet": ["force"]},
    {"text": "L11 a face nobody remembers", "notSpecies": ["Wookiee"], "levels": [1, 2]},
    {"text": "L12 the bearing of an old commander", "levels": [5, 6]}
  ],
  "manner": [
    {"text": "M1 speaks only when spoken to", "tags": ["quiet"]},
    {"text": "M2 laughs at their own jokes", "shuns": ["quiet"]},
    {"text": "M3 counts every coin twice", "theme": "money"},
    {"text": "M4 watches the doors", "notTypes": ["Savage", "Shaman"]},
    {"text": "M5 hums while working", "types": ["Mechanic", "Pilot"]},
    {"text": "M6 gentle with the wounded", "types": ["Doctor/Medic"]},
    {"text": "M7 barks orders at everyone", "types": ["Soldier"], "levels": [4, 5, 6]},
    {"text": "M8 flinches at loud noises", "levels": [1]},
    {"text": "M9 keeps a hand near the blaster", "sheet": ["blaster"]}
  ],
  "wants": [
    {"text": "W1 a ship of their own", "theme": "ship"},
    {"text": "W2 to pay off an old debt", "theme": "money", "tags": ["debt"]},
    {"text": "W3 a quiet life far from here", "tags": ["quiet"]},
    {"text": "W4 revenge on a former partner"},
    {"text": "W5 a cure for a sick sibling", "types": ["Doctor/Medic", "Shaman"]},
    {"text": "W6 a faster engine", "types": ["Pilot", "Mechanic", "Smuggler/pirate"], "theme": "ship"},
    {"text": "W7 a place in the next campaign", "types": ["Soldier"]},
    {"text": "W8 to be noticed at last", "levels": [1, 2]},
    {"text": "W9 a sector to rule", "levels": [6]},
    {"text": "W10 to understand the voice they hear", "sheet": ["force"]},
    {"text": "W11 a buyer for the stolen droid", "sheet": ["droid"], "notSheet": ["rich"]}
  ],
  "quirk": [
    {"text": "Q1 collects buttons"},
    {"text": "Q2 never sits with their back to a door"},
    {"text": "Q3 names every tool they own", "types": ["Mechanic"]},
    {"text": "Q4 bets on anything", "sheet": ["gambling"], "theme": "money"},
    {"text": "Q5 talks to animals", "sheet": ["animal"]},
    {"text": "Q6 sleeps with the lights on", "levels": [1]},
    {"text": "Q7 hoards rations", "shuns": ["debt"]},
    {"text": "Q8 sings off key", "species": ["Human", "Bith"], "shuns": ["quiet"]}
  ],
  "hook": [
    {"text": "H1 owes the party a favour", "tags": ["debt"]},
    {"text": "H2 saw something at the spaceport"},
    {"text": "H3 is followed by a bounty hunter", "notTypes": ["Bountyhunter/ Outlaw"]},
    {"text": "H4 sells maps of the old mines"},
    {"text": "H5 needs an escort through the wastes", "types": ["Scout", "Merchant"]},
    {"text": "H6 carries orders nobody may read", "types": ["Soldier", "Thief/agent"]},
    {"text": "H7 offers a job too good to be true", "levels": [5, 6]},
    {"text": "H8 lost their first ship last week", "levels": [1], "theme": "ship"},
    {"text": "H9 asks about a missing droid", "sheet": ["droid"]}
  ],
  "secret": [
    {"text": "S1 is not who their papers say"},
    {"text": "S2 once betrayed a friend"},
    {"text": "S3 works for the other side", "notTypes": ["Savage"]},
    {"text": "S4 is broke", "sheet": ["poor"], "theme": "money"},
    {"text": "S5 is richer than they look", "sheet": ["rich"], "theme": "money"},
    {"text": "S6 fears the dark side", "sheet": ["force"]},
    {"text": "S7 forged their licence", "types": ["Doctor/Medic", "Pilot"]},
    {"text": "S8 is dying", "levels": [6]},
    {"text": "S9 ran from their first fight", "levels": [1, 2]}
  ],
  "voice": [
    {"text": "V1 slow and careful"},
    {"text": "V2 quick and clipped"},
    {"text": "V3 a whisper", "tags": ["quiet"]},
    {"text": "V4 a roar that shakes the room", "species": ["Wookiee"], "shuns": ["quiet"]},
    {"text": "V5 wet clicks between words", "species": ["Rodian", "Quarren", "Aqualish"]},
    {"text": "V6 clipped drill-yard shouts", "types": ["Soldier"]},
    {"text": "V7 soft, for patients", "types": ["Doctor/Medic"]},
    {"text": "V8 a child's eager rush", "levels": [1]}
  ]
})";

// A second file of many more lines a field, marked in turn every way a
// line can be, so that a field spans many words of a deck's sets.
std::string manyMoreLines() {
    // Each table is indexed by `i % 4`, so the species, types and marks handed to the lines rotate
    // as `i` grows.
    constexpr const char* kSpecies[] = {"Wookiee", "Human", "Twi'lek", "Rodian"};
    constexpr const char* kTypes[] = {"Pilot", "Doctor/Medic", "Smuggler/pirate", "Soldier"};
    constexpr const char* kMarks[] = {"force", "blaster", "droid", "poor"};
    // The JSON is built by hand with no "replace", so its lines are added to the fixed file's
    // lines rather than taking their place.
    std::string text = "{";
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        // Each field's letter is the upper-cased first letter of its key: L, M, W, Q, H, S, V. The
        // new lines read as names like "W57", in the same form as the fixed file's names.
        const char letter = static_cast<char>(std::toupper(kStoryFieldKeys[f][0]));
        // Commas go only between fields and between lines, never before the first of either, so
        // the text stays valid JSON.
        text += std::string(f == 0 ? "" : ",") + "\n\"" + std::string(kStoryFieldKeys[f]) + "\": [";
        // Lines are numbered 20 to 159, 140 a field. They never share a name with the fixed file's
        // lines, which stop at 12.
        for (int i = 20; i < 160; ++i) {
            text += std::string(i == 20 ? "" : ",") + "\n{\"text\": \"" + letter + std::to_string(i) + " one more line\"";
            if (i % 5 == 1) text += std::string(", \"species\": [\"") + kSpecies[i % 4] + "\"]";
            if (i % 5 == 2) text += std::string(", \"types\": [\"") + kTypes[i % 4] + "\"]";
            if (i % 7 == 3) text += i % 2 == 0 ? ", \"levels\": [1]" : ", \"levels\": [5, 6]";
            if (i % 11 == 4) text += std::string(", \"sheet\": [\"") + kMarks[i % 4] + "\"]";
            // The Savage and Shaman exclusion is skipped on lines that already name types, so no
            // line both names types and excludes some.
            if (i % 13 == 5 && i % 5 != 2) text += ", \"notTypes\": [\"Savage\", \"Shaman\"]";
            if (i % 6 == 0) text += ", \"tags\": [\"quiet\"]";
            if (i % 17 == 6) text += ", \"shuns\": [\"quiet\"]";
            if (i % 9 == 0) text += ", \"theme\": \"money\"";
            text += "}";
        }
        text += "]";
    }
    // Closes the object and ends with a newline.
    return text + "\n}\n";
}

// Read once from an empty `StoryTables`. `addFile` gives no value on success, so the `EXPECT_EQ`
// records a failure if the file does not read.
std::shared_ptr<const StoryTables> fixedTables() {
    static const auto tables = [] {
        StoryTables read;
        EXPECT_EQ(read.addFile("fixed.json", kTablesFile), std::nullopt);
        return std::make_shared<const StoryTables>(std::move(read));
    }();
    return tables;
}

// A copy of the fixed tables with the second file added. The copy leaves the fixed tables as they
// were for the smaller runs. Each field of these tables holds the fixed lines plus 140 more.
std::shared_ptr<const StoryTables> largerTables() {
    static const auto tables = [] {
        StoryTables read = *fixedTables();
        EXPECT_EQ(read.addFile("more.json", manyMoreLines()), std::nullopt);
        return std::make_shared<const StoryTables>(std::move(read));
    }();
    return tables;
}

// A run's stories as one line of the lines' names per character.
std::vector<std::string> storyNames(const GeneratorOptions& options, std::uint64_t seed,
                                    const std::shared_ptr<const StoryTables>& tables) {
    // As in a real run, one seed sets both the random source and the deck, the deck through
    // `storySeedFromRunSeed`.
    Pcg32RandomSource random = Pcg32RandomSource::reproducible(seed);
    StoryDeck deck(tables, storySeedFromRunSeed(seed));
    std::vector<std::string> names;
    for (const Character& character : generateCharacters(options, random, &deck)) {
        std::string line;
        // `value()` throws `std::bad_optional_access` when a story or one of its lines is missing,
        // so such a character fails the test rather than yielding a shorter name line.
        for (const auto& field : character.story.value().fields) {
            const std::string_view text = field.value().view();
            // Keeps each line's text up to its first space, which is its name, and joins the names
            // in field order with single spaces, giving for example "L2 M4 W4 Q2 H4 S1 V1".
            line += std::string(line.empty() ? "" : " ") + std::string(text.substr(0, text.find(' ')));
        }
        names.push_back(line);
    }
    return names;
}

// `larger` picks the tables with many more lines. `stories` holds one name line per character,
// twelve to match the run's count.
struct SeededRun {
    const char* what;
    bool larger;
    std::uint64_t seed;
    int level;
    std::optional<Species> species;
    std::optional<CharacterClass> type;
    std::vector<std::string> stories;
};

TEST(StorySeededRuns, GiveTheStoriesTheyAlwaysGave) {
    // In the first run, the fifth character's M6 and V7 are lines the file writes only for
    // Doctor/Medic. In the Wookiee runs, L5 and V4 are Wookiee lines and V6 a Soldier line, while
    // L11, which excludes Wookiees, never comes up.
    const std::vector<SeededRun> runs = {
        {"a random cast of level 1", false, 7, 1, std::nullopt, std::nullopt,
         {"L2 M4 W4 Q2 H4 S1 V1", "L4 M3 W1 Q7 H3 S9 V8", "L1 M8 W3 Q6 H2 S4 V3",
          "L10 M2 W8 Q5 H8 S2 V2", "L3 M6 W11 Q1 H1 S7 V7", "L8 M1 W7 Q2 H6 S3 V6",
          "L11 M4 W2 Q6 H4 S6 V1", "L7 M9 W6 Q7 H3 S1 V8", "L2 M3 W10 Q8 H5 S9 V2",
          "L4 M8 W4 Q1 H2 S4 V3", "L1 M5 W1 Q4 H1 S2 V5", "L3 M2 W8 Q5 H8 S3 V1"}},
        {"a random cast of level 6", false, 8, 6, std::nullopt, std::nullopt,
         {"L4 M9 W3 Q2 H6 S8 V1", "L1 M2 W6 Q1 H4 S3 V2", "L12 M1 W1 Q7 H7 S1 V3",
          "L8 M4 W4 Q2 H1 S2 V6", "L3 M3 W9 Q1 H2 S8 V1", "L2 M5 W2 Q3 H9 S3 V5",
          "L10 M2 W10 Q7 H3 S6 V2", "L5 M9 W3 Q2 H5 S1 V3", "L4 M1 W11 Q1 H4 S2 V1",
          "L1 M4 W6 Q4 H7 S8 V2", "L6 M3 W1 Q5 H1 S6 V3", "L12 M2 W4 Q7 H2 S3 V1"}},
        {"Wookiee soldiers of level 3", false, 9, 3, Species::Wookiee, CharacterClass::Soldier,
         {"L5 M2 W7 Q7 H2 S1 V6", "L3 M1 W4 Q2 H3 S3 V3", "L2 M4 W1 Q1 H4 S2 V2",
          "L8 M3 W3 Q7 H6 S1 V1", "L1 M2 W11 Q2 H1 S3 V4", "L4 M9 W2 Q1 H2 S6 V6",
          "L5 M1 W7 Q7 H3 S4 V3", "L3 M4 W4 Q2 H4 S2 V2", "L2 M3 W1 Q1 H6 S1 V1",
          "L8 M2 W2 Q2 H1 S3 V4", "L1 M9 W3 Q4 H2 S2 V6", "L10 M1 W10 Q7 H3 S6 V3"}},
        {"doctors of level 2", false, 10, 2, std::nullopt, CharacterClass::Doctor,
         {"L1 M6 W5 Q1 H1 S3 V7", "L9 M4 W2 Q8 H3 S7 V1", "L11 M1 W4 Q7 H4 S1 V2",
          "L4 M2 W8 Q2 H2 S9 V5", "L3 M3 W3 Q1 H1 S2 V3", "L2 M6 W1 Q8 H9 S3 V7",
          "L5 M4 W5 Q7 H3 S4 V4", "L1 M1 W11 Q2 H4 S7 V1", "L9 M2 W2 Q1 H2 S1 V2",
          "L11 M3 W4 Q7 H9 S9 V3", "L4 M6 W8 Q2 H1 S2 V7", "L6 M9 W3 Q1 H3 S3 V5"}},
        {"a random cast of level 1, many lines", true, 11, 1, std::nullopt, std::nullopt,
         {"L34 M54 W10 Q120 H138 S84 V118", "L64 M40 W63 Q65 H148 S113 V159", "L119 M65 W119 Q71 H33 S91 V20",
          "L124 M2 W82 Q104 H65 S125 V79", "L108 M116 W94 Q7 H29 S93 V64", "L30 M63 W93 Q123 H75 S134 V95",
          "L155 M119 W133 Q35 H109 S6 V93", "L80 M153 W5 Q85 H25 S69 V55", "L83 M78 W120 Q155 H135 S154 V50",
          "L23 M147 W88 Q75 H83 S35 V99", "L55 M95 W30 Q39 H155 S80 V33", "L60 M100 W25 Q5 H89 S104 V38"}},
        {"a random cast of level 6, many lines", true, 12, 6, std::nullopt, std::nullopt,
         {"L74 M118 W153 Q59 H113 S103 V55", "L73 M129 W127 Q83 H148 S107 V47", "L152 M99 W35 Q133 H2 S98 V130",
          "L28 M113 W129 Q113 H45 S89 V84", "L113 M74 W88 Q100 H140 S119 V58", "L100 M106 W95 Q4 H134 S154 V70",
          "L60 M54 W139 Q68 H73 S105 V113", "L119 M42 W73 Q118 H99 S35 V119", "L83 M92 W65 Q126 H28 S106 V65",
          "L105 M130 W143 Q144 H68 S30 V133", "L101 M61 W101 Q33 H84 S148 V93", "L125 M45 W140 Q55 H55 S115 V44"}},
        {"Wookiee soldiers of level 1, many lines", true, 13, 1, Species::Wookiee, CharacterClass::Soldier,
         {"L10 M108 W80 Q75 H127 S140 V130", "L154 M47 W138 Q147 H107 S83 V98", "L127 M150 W147 Q67 H47 S127 V107",
          "L110 M120 W47 Q27 H98 S38 V49", "L156 M147 W133 Q95 H34 S47 V67", "L43 M96 W150 Q107 H150 S68 V156",
          "L33 M53 W68 Q113 H80 S147 V103", "L83 M29 W149 Q98 H155 S1 V79", "L155 M2 W103 Q7 H94 S107 V83",
          "L65 M36 W118 Q53 H68 S25 V20", "L1 M148 W125 Q116 H64 S103 V6", "L150 M116 W90 Q88 H33 S60 V116"}},
        {"Rodian pilots of level 5, many lines", true, 14, 5, Species::Rodian, CharacterClass::Pilot,
         {"L43 M109 W145 Q72 H123 S138 V44", "L72 M119 W3 Q51 H88 S51 V131", "L74 M123 W100 Q91 H79 S31 V51",
          "L91 M154 W93 Q148 H50 S73 V124", "L143 M128 W25 Q152 H115 S34 V30", "L120 M98 W128 Q115 H20 S152 V49",
          "L30 M72 W6 Q32 H55 S43 V104", "L145 M45 W118 Q124 H93 S125 V74", "L129 M31 W73 Q2 H120 S132 V152",
          "L135 M28 W151 Q159 H92 S130 V73", "L78 M83 W84 Q131 H54 S1 V89", "L110 M132 W148 Q73 H145 S114 V113"}},
    };
    // Each run's whole list is compared at once, so one changed line in any character fails, and
    // the trace names the run it came from.
    for (const SeededRun& run : runs) {
        SCOPED_TRACE(run.what);
        GeneratorOptions options;
        options.count = 12;
        options.experienceChoice = run.level;
        options.speciesChoice = run.species;
        options.classChoice = run.type;
        const std::vector<std::string> names = storyNames(options, run.seed, run.larger ? largerTables() : fixedTables());
        // Equality covers order as well, so stories that were right but came out shifted to other
        // characters also fail.
        EXPECT_EQ(names, run.stories);
    }
}

}  // namespace
}  // namespace npcgen
