/*
 * Tests the whole-run entry points. generateSheets turns options and a random source into the text
 * of one or more sheets, and runGeneration writes that text through a SheetWriter into its string.
 * The small helpers count substrings, check endings and pull the two name words out of each sheet.
 * The tests cover counts below one, where separators go, whether earlier output is replaced, how
 * often the source is re-seeded, and whether names repeat more often than chance allows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/generation_run.h"
#include "writing/run_text.h"
#include "game/sheet_layout.h"
#include "random/pcg32_random_source.h"
#include "support/counting_random.h"

namespace npcgen {
namespace {

// Overlapping matches count too, because each search restarts one character after the last hit:
// "aaa" holds "aa" twice.
std::size_t occurrences(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// Only the count differs from the default options, and the PCG32 source is reproducible, so a
// given count and seed always give the same text. The int is narrowed to int16_t, so -32768
// reaches the options unchanged.
std::string run(int count, std::uint64_t seed = 1) {
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    auto random = Pcg32RandomSource::reproducible(seed);
    return generateSheets(options, random);
}

// The size check comes first so the compare's start position cannot underflow when the text is
// shorter than the tail.
bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(GenerationRun, CountsBelowOneMakeExactlyOneSheet) {
    // One, zero, a negative value and the lowest int16_t value must all give the same single-sheet
    // shape.
    for (int count : {1, 0, -5, -32768}) {
        SCOPED_TRACE("count " + std::to_string(count));
        const std::string text = run(count);
        // rfind from position 0 only tests for a prefix: it returns 0 when the text starts with
        // the name line and npos otherwise.
        EXPECT_EQ(text.rfind("NAME: ", 0), 0U) << "the text starts with the name line";
        EXPECT_EQ(occurrences(text, "NAME: "), 1U);
        EXPECT_EQ(occurrences(text, kSheetSeparator), 0U);
        // Taken with the next check, the text must end in exactly three CR LF pairs, not four.
        EXPECT_TRUE(endsWith(text, "\r\n\r\n\r\n"));
        EXPECT_FALSE(endsWith(text, "\r\n\r\n\r\n\r\n"));
    }
}

TEST(GenerationRun, SeparatorStandsBetweenSheetsOnly) {
    const std::string text = run(3);
    EXPECT_EQ(occurrences(text, "NAME: "), 3U);
    EXPECT_EQ(occurrences(text, kSheetSeparator), 2U);
    // Each separator must have two CR LF pairs on each side and be followed at once by the next
    // sheet's name line, so matching this whole pattern twice shows that no separator ends the
    // text.
    const std::string between = "\r\n\r\n" + std::string(kSheetSeparator) + "\r\n\r\nNAME: ";
    EXPECT_EQ(occurrences(text, between), 2U);
    EXPECT_TRUE(endsWith(text, "\r\n\r\n\r\n"));
    EXPECT_FALSE(endsWith(text, "\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(kSheetSeparator.size(), 77U);
    EXPECT_EQ(kSheetSeparator.find_first_not_of('-'), std::string_view::npos);
}

TEST(GenerationRun, ReplacesWhatTheOutputHeld) {
    std::string text = "the previous run";
    SheetWriter out(text);
    GeneratorOptions options;
    auto random = Pcg32RandomSource::reproducible(3);
    // The writer is passed instead of the string; the checks show the string is cleared before
    // writing rather than appended to.
    runGeneration(options, random, out);
    EXPECT_EQ(text.rfind("NAME: ", 0), 0U);
    EXPECT_EQ(text.find("previous"), std::string::npos);
}

TEST(GenerationRun, ReseedsOnlyForARandomSpeciesAndEachNameHalf) {
    for (bool randomSpecies : {false, true}) {
        GeneratorOptions options;
        options.count = 50;
        // Without this line the options keep their default species choice, which the expected
        // count treats as random.
        if (!randomSpecies) options.speciesChoice = Species::Bith;
        auto inner = Pcg32RandomSource::reproducible(5);
        testing::CountingRandom random(inner);
        generateSheets(options, random);
        // With 50 characters, that is 100 re-seeds for a fixed species and 150 for a random one.
        EXPECT_EQ(random.reseeds, 50 * (randomSpecies ? 3 : 2));
    }
}

// The two words of every name line of a run.
std::vector<std::pair<std::string, std::string>> names(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> result;
    for (auto at = text.find("NAME: "); at != std::string::npos; at = text.find("NAME: ", at + 1)) {
        const auto end = text.find("\r\n", at);
        // Adding 6 skips the six characters of "NAME: ".
        const std::string line = text.substr(at + 6, end - at - 6);  // "First Second "
        const auto blank = line.find(' ');
        EXPECT_EQ(line.back(), ' ');
        EXPECT_EQ(line.find(' ', blank + 1), line.size() - 1) << "two words: " << line;
        // The second word runs from just after the first blank up to the trailing blank, so its
        // length is size - blank - 2: for "Ab Cd ", that is 6 - 2 - 2 = 2.
        result.emplace_back(line.substr(0, blank), line.substr(blank + 1, line.size() - blank - 2));
    }
    return result;
}

TEST(GenerationRun, NamesOfALongRunDoNotRepeatEachOtherBeyondChance) {
    // A clock that never advances is the worst case: all re-seeds of the run
    // fall within one tick.
    Pcg32RandomSource stoppedClock(99, [] { return std::uint64_t{1}; });
    GeneratorOptions options;
    options.count = 1000;
    const auto all = names(generateSheets(options, stoppedClock));
    ASSERT_EQ(all.size(), 1000U);

    int sameHalves = 0;
    int sameAsPrevious = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].first == all[i].second) ++sameHalves;
        // The i > 0 guard keeps the first name from being compared with an element that does not
        // exist.
        if (i > 0 && all[i] == all[i - 1]) ++sameAsPrevious;
    }
    // About 900 words are equally likely: chance gives one or two equal
    // halves in 1,000 names and almost never two equal consecutive names.
    EXPECT_LE(sameHalves, 8);
    EXPECT_LE(sameAsPrevious, 1);
}

}  // namespace
}  // namespace npcgen
