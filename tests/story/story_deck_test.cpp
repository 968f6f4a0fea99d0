#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "story/story_deck.h"
#include "support/counting_random.h"
#include "writing/run_text.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

std::shared_ptr<const StoryTables> builtIn() {
    static const auto tables = std::make_shared<const StoryTables>(StoryTables::builtIn());
    return tables;
}

GeneratorOptions randomCast(int count, int level = 1) {
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    options.experienceChoice = static_cast<std::int16_t>(level);
    return options;
}

std::vector<Character> cast(const GeneratorOptions& options, std::uint64_t seed,
                            const std::shared_ptr<const StoryTables>& tables = builtIn()) {
    Pcg32RandomSource random = Pcg32RandomSource::reproducible(seed);
    StoryDeck deck(tables, storySeedFromRunSeed(seed));
    return generateCharacters(options, random, &deck);
}

// The entry of a field whose text a story holds.
const StoryEntry& entryOf(const StoryTables& tables, StoryField field, std::string_view text) {
    for (const StoryEntry& entry : tables.entries(field)) {
        if (entry.text == text) return entry;
    }
    ADD_FAILURE() << "no entry " << text;
    return tables.entries(field).front();
}

TEST(StoryDeck, TheSameSeedGivesTheSameStoriesAndTheRunsDrawsNeverChange) {
    const GeneratorOptions options = randomCast(40);
    const std::vector<Character> withStories = cast(options, 42);
    EXPECT_EQ(withStories, cast(options, 42));
    EXPECT_NE(withStories, cast(options, 43));

    Pcg32RandomSource plainSource = Pcg32RandomSource::reproducible(42);
    testing::CountingRandom plain(plainSource);
    const std::vector<Character> without = generateCharacters(options, plain);
    Pcg32RandomSource storySource = Pcg32RandomSource::reproducible(42);
    testing::CountingRandom counted(storySource);
    StoryDeck deck(builtIn(), storySeedFromRunSeed(42));
    std::vector<Character> stories = generateCharacters(options, counted, &deck);
    EXPECT_EQ(counted.draws, plain.draws);
    EXPECT_EQ(counted.reseeds, plain.reseeds);
    for (Character& character : stories) {
        ASSERT_TRUE(character.story);
        for (const auto& field : character.story->fields) EXPECT_TRUE(field && !field->empty());
        character.story.reset();
    }
    EXPECT_EQ(stories, without);
}

TEST(StoryDeck, SheetsWithStoriesAreTheSheetsWithoutPlusTheBlocks) {
    const GeneratorOptions options = randomCast(20);
    Pcg32RandomSource plain = Pcg32RandomSource::reproducible(42);
    const std::string without = generateSheets(options, plain);
    Pcg32RandomSource random = Pcg32RandomSource::reproducible(42);
    StoryDeck deck(builtIn(), storySeedFromRunSeed(42));
    std::string with = generateSheets(options, random, &deck);
    // Take every block out again: what is left is the run without stories.
    std::size_t blocks = 0;
    for (std::size_t at = with.find("\r\n\r\nLOOKS: "); at != std::string::npos; at = with.find("\r\n\r\nLOOKS: ", at)) {
        std::size_t end = with.find("\r\nVOICE: ", at);
        ASSERT_NE(end, std::string::npos);
        end = with.find("\r\n", end + 2);
        with.erase(at, end - at);
        ++blocks;
    }
    EXPECT_EQ(blocks, 20U);
    EXPECT_EQ(with, without);
}

// A run draws its stories a batch of characters at a time: they must be
// the stories drawn one character at a time, in the run's order, across
// the batches and into the last, shorter one.
TEST(StoryDeck, ARunDrawsTheStoriesOfOneCharacterAtATime) {
    const GeneratorOptions options = randomCast(100, 4);
    Pcg32RandomSource random = Pcg32RandomSource::reproducible(7);
    StoryDeck deck(builtIn(), storySeedFromRunSeed(7));
    std::vector<Character> oneAtATime(100);
    NpcRecord record;
    for (std::size_t place = 0; place < oneAtATime.size(); ++place) {
        record.resetForNextCharacter();
        makeCharacter(options, record, random, oneAtATime[place]);
        addStory(deck, place, record, oneAtATime[place]);
    }
    EXPECT_EQ(cast(options, 7), oneAtATime);

    Pcg32RandomSource again = Pcg32RandomSource::reproducible(7);
    StoryDeck sheetsDeck(builtIn(), storySeedFromRunSeed(7));
    EXPECT_EQ(generateSheets(options, again, &sheetsDeck), sheetText(oneAtATime));
}

// Over many seeded casts of 20 of random species and types, of every level,
// no entry comes up more than twice in one field of a cast.
TEST(StoryDeck, ACastOfTwentyMeetsNoEntryMoreThanTwiceInAField) {
    for (std::uint64_t seed = 1; seed <= 600; ++seed) {
        const std::vector<Character> characters = cast(randomCast(20, static_cast<int>(seed % 6) + 1), seed);
        for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
            std::map<std::string_view, int> seen;
            for (const Character& character : characters) {
                const std::string_view text = character.story->fields[f]->view();
                ASSERT_LE(++seen[text], 2) << "seed " << seed << ", " << kStoryFieldKeys[f] << ": " << text;
            }
        }
    }
}

// Every field a character draws fits its species, type and level, and the
// entries marked for them come up: a Wookiee's looks speak of fur, a
// doctor's wants fit a doctor, a shaman's manner fits a shaman.
TEST(StoryDeck, EachCharacterDrawsOnlyEntriesThatFitIt) {
    struct Case {
        Species species;
        CharacterClass type;
        int level;
        StoryField field;  // where entries marked for this character must come up
        std::string_view markedWord;  // a word one of those entries holds
    };
    const std::vector<Case> cases = {
        {Species::Wookiee, CharacterClass::Soldier, 1, StoryField::Looks, "fur"},
        {Species::Twilek, CharacterClass::Gambler, 3, StoryField::Looks, "ead-tail"},
        {Species::Quarren, CharacterClass::Pilot, 2, StoryField::Looks, "entacles"},
        {Species::Human, CharacterClass::Doctor, 2, StoryField::Wants, "clinic"},
        {Species::Rodian, CharacterClass::Shaman, 4, StoryField::Manner, "spirits"},
        {Species::Gran, CharacterClass::Savage, 1, StoryField::Quirk, "kill"},
        {Species::Human, CharacterClass::Mechanic, 6, StoryField::Manner, "repair"},
        {Species::Bith, CharacterClass::Merchant, 5, StoryField::Hook, "cargo"},
    };
    const StoryTables& tables = *builtIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(speciesText(c.species)) + " " + std::string(classText(c.type)));
        bool markedCameUp = false;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            StoryDeck deck(builtIn(), seed);
            for (std::size_t place = 0; place < 5; ++place) {
                const Story story = deck.draw(place, c.species, c.type, c.level);
                for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
                    ASSERT_TRUE(story.fields[f]);
                    const StoryEntry& entry = entryOf(tables, static_cast<StoryField>(f), story.fields[f]->view());
                    EXPECT_TRUE(entry.fits(c.species, c.type, c.level)) << story.fields[f]->view();
                }
                markedCameUp |= story[c.field]->view().find(c.markedWord) != std::string_view::npos;
            }
        }
        EXPECT_TRUE(markedCameUp);
    }
    // Savages and shamans carry no blasters, ships or credits in their story.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (const CharacterClass type : {CharacterClass::Savage, CharacterClass::Shaman}) {
            StoryDeck deck(builtIn(), seed);
            const Story story = deck.draw(0, Species::Human, type, 1);
            for (const auto& field : story.fields) {
                for (const std::string_view word : {"blaster", "credits", "datapad", "comlink", "holster"}) {
                    EXPECT_EQ(field->view().find(word), std::string_view::npos) << field->view();
                }
            }
        }
    }
}

// Entries that contradict each other (a rich look and a poor man's debt,
// a quiet manner and a loud one) never stand in one story.
TEST(StoryDeck, NoTwoFieldsOfAStoryContradictEachOther) {
    const StoryTables& tables = *builtIn();
    int tagged = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        for (const Character& character : cast(randomCast(20), seed)) {
            std::vector<const StoryEntry*> entries;
            for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
                entries.push_back(&entryOf(tables, static_cast<StoryField>(f), character.story->fields[f]->view()));
            }
            for (const StoryEntry* a : entries) {
                tagged += a->tags != 0 ? 1 : 0;
                for (const StoryEntry* b : entries) {
                    EXPECT_EQ(a->tags & b->shuns, 0U) << a->text << " / " << b->text;
                }
            }
        }
    }
    EXPECT_GT(tagged, 1000);  // the marks are there to be met
}

// A game master's file that replaces or extends one field changes that
// field only, whichever it is: the others are drawn as without the file,
// even where its entries' tags would have let them draw another.
TEST(StoryDeck, AFileThatChangesOneFieldChangesThatFieldOnly) {
    const std::vector<Character> before = cast(randomCast(30), 7);
    for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
        SCOPED_TRACE(kStoryFieldKeys[f]);
        auto tables = std::make_shared<StoryTables>(StoryTables::builtIn());
        const std::string key(kStoryFieldKeys[f]);
        ASSERT_EQ(tables->addFile("gm.json", "{\"replace\": [\"" + key + "\"], \"" + key +
                                                 "\": [{\"text\": \"Ours one\"}, {\"text\": \"Ours two\"}]}"),
                  std::nullopt);
        const std::vector<Character> after = cast(randomCast(30), 7, tables);
        auto extended = std::make_shared<StoryTables>(StoryTables::builtIn());
        ASSERT_EQ(extended->addFile("gm.json", "{\"" + key + "\": [{\"text\": \"Ours three\", \"tags\": [\"calm\"]}]}"),
                  std::nullopt);
        const std::vector<Character> added = cast(randomCast(30), 7, extended);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::string_view replaced = after[i].story->fields[f]->view();
            EXPECT_TRUE(replaced == "Ours one" || replaced == "Ours two");
            changed += added[i].story->fields[f] != before[i].story->fields[f] ? 1 : 0;
            for (std::size_t g = 0; g < kStoryFieldCount; ++g) {
                if (g == f) continue;
                EXPECT_EQ(after[i].story->fields[g], before[i].story->fields[g]) << i << " " << kStoryFieldKeys[g];
                EXPECT_EQ(added[i].story->fields[g], before[i].story->fields[g]) << i << " " << kStoryFieldKeys[g];
            }
        }
        EXPECT_GT(changed, 0U);  // the added entry is drawn
    }
}

}  // namespace
}  // namespace npcgen
