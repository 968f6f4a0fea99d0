#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "game/sheet_layout.h"
#include "writing/sheet_text.h"

namespace npcgen {
namespace {

std::vector<Character> characters(int count, std::uint64_t seed) {
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    auto random = Pcg32RandomSource::reproducible(seed);
    return generateCharacters(options, random);
}

// A run added after a whole run reads as one run of all their sheets.
TEST(TextWithRunAdded, JoinsAsSheetsOfOneRunAreJoined) {
    const std::vector<Character> all = characters(5, 7);
    const std::span<const Character> sheets(all);
    for (std::size_t split = 1; split < all.size(); ++split) {
        SCOPED_TRACE("split after " + std::to_string(split));
        EXPECT_EQ(textWithRunAdded(sheetText(sheets.first(split)), sheetText(sheets.subspan(split))),
                  sheetText(sheets));
    }
}

TEST(TextWithRunAdded, TrailingBlanksGiveWayAndBlankTextsGiveTheRun) {
    const std::string run = "NAME: B \r\nMOVE: 10\r\n\r\n\r\n";
    const std::string between = "\r\n\r\n" + std::string(kSheetSeparator) + "\r\n\r\n";
    const struct {
        std::string text;
        std::string added;
    } cases[] = {
        {"", run},
        {" \r\n\t\n", run},
        {"MOVE: 10", "MOVE: 10" + between + run},
        {"MOVE: 10\n\n\n", "MOVE: 10" + between + run},
        {"MOVE: 10\r\n  \r\n\t\r\n\r\n", "MOVE: 10" + between + run},
        // Nothing of the text is lost, not even its last line's blanks.
        {"notes  \r\n\r\n", "notes  " + between + run},
        {"  typed by hand", "  typed by hand" + between + run},
        // A separator at the end is not written twice.
        {("MOVE: 10\r\n\r\n" + std::string(kSheetSeparator) + "\r\n").c_str(),
         "MOVE: 10\r\n\r\n" + std::string(kSheetSeparator) + "\r\n\r\n" + run},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textWithRunAdded(c.text, run), c.added);
    }
}

}  // namespace
}  // namespace npcgen
