#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "random/pcg32_random_source.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "story/cast_ties.h"
#include "story/story_deck.h"
#include "support/counting_random.h"
#include "story/sheet_marks.h"
#include "writing/card_facts.h"
#include "writing/character_json.h"
#include "writing/foundry_actors.h"
#include "writing/markdown.h"
#include "writing/tie_map.h"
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

std::vector<Character> tiedCast(const GeneratorOptions& options, std::uint64_t seed) {
    Pcg32RandomSource random = Pcg32RandomSource::reproducible(seed);
    StoryDeck deck(builtIn(), storySeedFromRunSeed(seed));
    TieDraw ties(builtIn(), storySeedFromRunSeed(seed));
    return generateCharacters(options, random, &deck, &ties);
}

const std::vector<Tie>& tiesOf(const Character& character) {
    static const std::vector<Tie> none;
    return character.story ? character.story->ties : none;
}

// The entry and end whose words a tie is.
std::pair<const TieEntry*, std::size_t> entryOf(const Tie& tie) {
    const std::string_view text = tie.text.view();
    for (const TieEntry& entry : builtIn()->ties().entries()) {
        for (std::size_t end = 0; end < 2; ++end) {
            const TieEnd& words = entry.ends[end];
            if (words.knows && text.substr(0, tie.nameAt) == words.before &&
                text.substr(tie.nameAt + tie.nameSize) == words.after) {
                return {&entry, end};
            }
        }
    }
    return {nullptr, 0};
}

bool standsAt(const TieEnd& end, const Character& character) {
    const auto species = findSpecies(character.species.view());
    const auto type = findClass(character.className.view());
    return species && type && (end.species >> static_cast<unsigned>(*species) & 1u) != 0 &&
           (end.types >> static_cast<unsigned>(*type) & 1u) != 0;
}

// Over seeded casts of 20: most characters have a tie, each names one
// other of the cast by its name, half or more are answered on the other's
// sheet, and both ends fit their entry's marks.
TEST(CastTies, TiesNameOneOtherAreAnsweredAndFitBothEnds) {
    std::size_t characters = 0;
    std::size_t tied = 0;
    std::size_t pairs = 0;
    std::size_t answered = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<Character> cast = tiedCast(randomCast(20, static_cast<int>(seed % 6) + 1), seed);
        std::set<std::pair<std::size_t, std::size_t>> held;
        for (std::size_t i = 0; i < cast.size(); ++i) {
            ++characters;
            if (!tiesOf(cast[i]).empty()) ++tied;
            for (const Tie& tie : tiesOf(cast[i])) {
                ASSERT_TRUE(tie.other);
                ASSERT_LT(*tie.other, cast.size());
                EXPECT_NE(*tie.other, i);
                const std::string& name = cast[*tie.other].name;
                EXPECT_EQ(tie.text.view().substr(tie.nameAt, tie.nameSize), name);
                // No other name of the cast stands in the words.
                for (std::size_t k = 0; k < cast.size(); ++k) {
                    if (k != *tie.other) {
                        EXPECT_EQ(tie.text.view().find(cast[k].name), std::string_view::npos) << tie.text.view();
                    }
                }
                const auto [entry, end] = entryOf(tie);
                ASSERT_NE(entry, nullptr) << tie.text.view();
                EXPECT_EQ(tie.kind, entry->kind);
                EXPECT_TRUE(standsAt(entry->ends[end], cast[i])) << tie.text.view() << " / " << cast[i].className.view();
                EXPECT_TRUE(standsAt(entry->ends[1 - end], cast[*tie.other])) << tie.text.view();
                if (entry->sameSpecies) {
                    EXPECT_EQ(cast[i].species, cast[*tie.other].species) << tie.text.view();
                }
                held.insert({i, *tie.other});
            }
        }
        for (const auto& [a, b] : held) {
            if (a > b && held.contains({b, a})) continue;
            ++pairs;
            if (held.contains({b, a})) ++answered;
        }
    }
    EXPECT_GE(tied * 10, characters * 6) << tied << " of " << characters;
    EXPECT_GE(answered * 2, pairs) << answered << " of " << pairs;
}

// The ties are drawn from the stories' seed: the same seed, the same ties;
// the run's own draws never change, and the sheets are those without ties
// plus their TIES lines; sheets written as the run goes are the sheets of
// the characters made at once, also across the circles of a long run.
TEST(CastTies, TheSameSeedTheSameTiesAndTheRunUntouched) {
    const GeneratorOptions options = randomCast(150, 3);
    const std::vector<Character> tied = tiedCast(options, 42);
    EXPECT_EQ(tied, tiedCast(options, 42));

    Pcg32RandomSource plainSource = Pcg32RandomSource::reproducible(42);
    testing::CountingRandom plain(plainSource);
    StoryDeck plainDeck(builtIn(), storySeedFromRunSeed(42));
    std::vector<Character> untied = generateCharacters(options, plain, &plainDeck);
    Pcg32RandomSource tiedSource = Pcg32RandomSource::reproducible(42);
    testing::CountingRandom counted(tiedSource);
    StoryDeck deck(builtIn(), storySeedFromRunSeed(42));
    TieDraw ties(builtIn(), storySeedFromRunSeed(42));
    std::vector<Character> again = generateCharacters(options, counted, &deck, &ties);
    EXPECT_EQ(counted.draws, plain.draws);
    EXPECT_EQ(again, tied);
    for (std::size_t i = 0; i < again.size(); ++i) {
        // A tie stays within the character's circle.
        const TieDraw::Circle circle = TieDraw::circleOf(again.size(), i);
        for (const Tie& tie : tiesOf(again[i])) {
            EXPECT_GE(*tie.other, circle.first);
            EXPECT_LT(*tie.other, circle.first + circle.size);
        }
        again[i].story->ties.clear();
    }
    EXPECT_EQ(again, untied);

    Pcg32RandomSource sheetsSource = Pcg32RandomSource::reproducible(42);
    StoryDeck sheetsDeck(builtIn(), storySeedFromRunSeed(42));
    TieDraw sheetsTies(builtIn(), storySeedFromRunSeed(42));
    const std::string sheets = generateSheets(options, sheetsSource, &sheetsDeck, &sheetsTies);
    EXPECT_EQ(sheets, sheetText(tied));
    std::string stripped = sheets;
    for (std::size_t at = stripped.find("\r\nTIES: "); at != std::string::npos; at = stripped.find("\r\nTIES: ", at)) {
        stripped.erase(at, stripped.find("\r\n", at + 2) - at);
    }
    // The secret ties end their holders' SECRET lines.
    for (const Character& character : tied) {
        for (const Tie& tie : tiesOf(character)) {
            if (!tie.secret) continue;
            const std::string part = "; " + std::string(tie.text.view()) + "\r\n";
            const std::size_t at = stripped.find(part);
            ASSERT_NE(at, std::string::npos) << part;
            stripped.erase(at, part.size() - 2);
        }
    }
    EXPECT_EQ(stripped, sheetText(untied));
}

TEST(CastTies, CirclesPartALongRunEvenly) {
    for (const std::size_t count : {2UL, 64UL, 65UL, 100UL, 129UL, 32767UL}) {
        SCOPED_TRACE(count);
        std::size_t place = 0;
        while (place < count) {
            const TieDraw::Circle circle = TieDraw::circleOf(count, place);
            ASSERT_EQ(circle.first, place);
            EXPECT_LE(circle.size, TieDraw::kLargestCircle);
            EXPECT_GE(circle.size, std::min<std::size_t>(count, TieDraw::kLargestCircle / 2));
            for (std::size_t k = place; k < place + circle.size; ++k) EXPECT_EQ(TieDraw::circleOf(count, k).first, place);
            place += circle.size;
        }
        EXPECT_EQ(place, count);
    }
}

// Text and JSON carry the ties whole: read back, each names the same
// character, and writing again gives the same bytes.
TEST(CastTies, SheetsAndJsonReadBackTheirTies) {
    const std::vector<Character> cast = tiedCast(randomCast(20), 42);
    const std::string text = sheetText(cast);
    const Reading read = readSheets(text);
    ASSERT_TRUE(read.roster.unread.empty());
    ASSERT_EQ(read.roster.characters.size(), cast.size());
    Roster roster{cast, {}};
    const std::string json = toJson(roster);
    const Reading fromJson = readSheetsOrJson(json);
    ASSERT_TRUE(fromJson.roster.unread.empty());
    ASSERT_EQ(fromJson.roster.characters.size(), cast.size());
    for (std::size_t i = 0; i < cast.size(); ++i) {
        EXPECT_EQ(tiesOf(read.roster.characters[i]), tiesOf(cast[i])) << i;
        EXPECT_EQ(tiesOf(fromJson.roster.characters[i]), tiesOf(cast[i])) << i;
    }
    EXPECT_EQ(sheetText(fromJson.roster.characters), text);
}

// A name typed over leaves the ties that named it pointing at nobody: kept
// as written, and found as loose.
TEST(CastTies, ATieToANameTypedOverNamesNobodyAndIsKept) {
    const std::vector<Character> cast = tiedCast(randomCast(20), 42);
    std::size_t named = cast.size();
    for (std::size_t i = 0; i < cast.size() && named == cast.size(); ++i) {
        for (const Tie& tie : tiesOf(cast[i])) named = *tie.other;
    }
    ASSERT_LT(named, cast.size());
    std::string text = sheetText(cast);
    const std::string old = "NAME: " + cast[named].name + " ";
    text.replace(text.find(old), old.size(), "NAME: Somebody Else ");
    const Reading read = readSheets(text);
    ASSERT_EQ(read.roster.characters.size(), cast.size());
    EXPECT_EQ(sheetText(read.roster.characters), text);
    std::size_t loose = 0;
    for (const Character& character : read.roster.characters) {
        for (const Tie& tie : tiesOf(character)) {
            if (tie.text.view().find(cast[named].name) == std::string_view::npos) {
                EXPECT_TRUE(tie.other);
                continue;
            }
            EXPECT_FALSE(tie.other);
            ++loose;
        }
    }
    EXPECT_GT(loose, 0U);
    EXPECT_FALSE(charactersWithLooseTies(read.roster.characters).empty());
}

// A re-roll: the ties others drew to the character follow the new one (or
// go where they no longer fit), the answers to its own go, it draws its own
// anew, and nothing else of the others' sheets changes.
TEST(CastTies, AReRollMovesTheTiesToTheNewCharacter) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<Character> cast = tiedCast(randomCast(20), seed);
        const std::vector<Character> before = cast;
        std::size_t index = 0;
        const std::string oldName = cast[index].name;
        // The new character: another run's first, with its story.
        std::vector<Character> other = tiedCast(randomCast(1), seed + 1000);
        cast[index] = other[0];
        TieDraw draw(builtIn(), storySeedFromRunSeed(seed));
        draw.reroll(cast, index, 1);
        const std::string& newName = cast[index].name;
        for (std::size_t i = 0; i < cast.size(); ++i) {
            for (const Tie& tie : tiesOf(cast[i])) {
                EXPECT_EQ(tie.text.view().find(oldName), std::string_view::npos) << tie.text.view();
                ASSERT_TRUE(tie.other);
                EXPECT_EQ(tie.text.view().substr(tie.nameAt, tie.nameSize), cast[*tie.other].name);
            }
            if (i == index) continue;
            // What did not name the old character stands as it stood.
            std::vector<Tie> kept;
            for (const Tie& tie : tiesOf(before[i])) {
                if (tie.other != index) kept.push_back(tie);
            }
            std::vector<Tie> now;
            for (const Tie& tie : tiesOf(cast[i])) {
                if (tie.other != index) now.push_back(tie);
            }
            EXPECT_EQ(now, kept);
            // A tie the other drew to the old character names the new one,
            // unless the new one cannot stand at its far end.
            for (const Tie& tie : tiesOf(before[i])) {
                if (tie.other != index || tie.answer) continue;
                const auto [entry, end] = entryOf(tie);
                const bool fits = standsAt(entry->ends[1 - end], cast[index]) &&
                                  (!entry->sameSpecies || cast[index].species == cast[i].species);
                const std::string moved = std::string(tie.text.view().substr(0, tie.nameAt)) + newName +
                                          std::string(tie.text.view().substr(tie.nameAt + tie.nameSize));
                const bool found = std::any_of(tiesOf(cast[i]).begin(), tiesOf(cast[i]).end(),
                                               [&moved](const Tie& t) { return t.text == moved; });
                if (fits && entry->ends[1 - end].shuns == 0) {
                    EXPECT_TRUE(found) << moved;
                }
            }
        }
        // The new character's sheet answers every two-sided tie that names it.
        for (std::size_t i = 0; i < cast.size(); ++i) {
            for (const Tie& tie : tiesOf(cast[i])) {
                if (tie.other != index) continue;
                const auto [entry, end] = entryOf(tie);
                if (!entry->ends[1 - end].knows) continue;
                EXPECT_TRUE(std::any_of(tiesOf(cast[index]).begin(), tiesOf(cast[index]).end(),
                                        [i](const Tie& t) { return t.other == i; }))
                    << tie.text.view();
            }
        }
    }
}

// A tie keeps its holder's story whole: neither end stands beside a line
// of its holder's story (or a mark of its sheet) that it shuns or that
// shuns it, nor beside a line of the same theme; a secret tie ends the
// holder's SECRET line and never stands among the TIES.
TEST(CastTies, TiesNeverContradictTheStoriesTheyJoin) {
    const StoryTables& tables = *builtIn();
    std::size_t secrets = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<Character> cast = tiedCast(randomCast(20, static_cast<int>(seed % 6) + 1), seed);
        for (std::size_t i = 0; i < cast.size(); ++i) {
            const Character& character = cast[i];
            if (!character.story) continue;
            std::uint64_t tags = sheetMarks(character);
            std::uint64_t shuns = 0;
            std::vector<std::uint16_t> themes;
            for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
                const auto& line = character.story->fields[f];
                if (!line) continue;
                for (const StoryEntry& entry : tables.entries(static_cast<StoryField>(f))) {
                    if (entry.text != line->view()) continue;
                    tags |= entry.tags;
                    shuns |= entry.shuns;
                    if (entry.theme != 0) themes.push_back(entry.theme);
                }
            }
            for (const Tie& tie : tiesOf(character)) {
                const auto [entry, end] = entryOf(tie);
                ASSERT_NE(entry, nullptr) << tie.text.view();
                const TieEnd& held = entry->ends[end];
                EXPECT_EQ(held.shuns & tags, 0U) << tie.text.view();
                EXPECT_EQ(held.tags & shuns, 0U) << tie.text.view();
                if (held.theme != 0) {
                    EXPECT_EQ(std::count(themes.begin(), themes.end(), held.theme), 0) << tie.text.view();
                }
                EXPECT_EQ(tie.secret, end == 0 && entry->secret);
                if (!tie.secret) continue;
                ++secrets;
                const std::string sheet = sheetText(std::span<const Character>(&character, 1));
                const std::string secretLine = *secretTiesLine(character);
                EXPECT_NE(sheet.find("\r\n" + secretLine + "\r\n"), std::string::npos);
                EXPECT_TRUE(secretLine.ends_with("; " + std::string(tie.text.view())) ||
                            secretLine.find("; " + std::string(tie.text.view()) + "; ") != std::string::npos);
                const std::optional<std::string> ties = tiesLine(character);
                EXPECT_TRUE(!ties || ties->find(tie.text.view()) == std::string::npos);
            }
        }
    }
    EXPECT_GT(secrets, 0U);
}

// A secret tie is found again on reading, at the end of the SECRET line, in
// text and in JSON; in Foundry it stands in the secret's own secret section
// and not among the ties the players may read.
TEST(CastTies, SecretTiesReadBackAndStayWithTheSecret) {
    std::vector<Character> cast;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        cast = tiedCast(randomCast(20), seed);
        if (std::any_of(cast.begin(), cast.end(), [](const Character& c) {
                return std::any_of(tiesOf(c).begin(), tiesOf(c).end(), [](const Tie& t) { return t.secret; });
            })) {
            break;
        }
    }
    std::size_t holder = 0;
    while (holder < cast.size() &&
           std::none_of(tiesOf(cast[holder]).begin(), tiesOf(cast[holder]).end(), [](const Tie& t) { return t.secret; })) {
        ++holder;
    }
    ASSERT_LT(holder, cast.size());
    const std::string text = sheetText(cast);
    const Reading read = readSheets(text);
    ASSERT_EQ(read.roster.characters.size(), cast.size());
    const Reading fromJson = readSheetsOrJson(toJson(Roster{cast, {}}));
    ASSERT_EQ(fromJson.roster.characters.size(), cast.size());
    EXPECT_EQ(read.roster.characters[holder].story, cast[holder].story);
    EXPECT_EQ(fromJson.roster.characters[holder].story, cast[holder].story);
    EXPECT_EQ(sheetText(read.roster.characters), text);
    const nlohmann::json json = nlohmann::json::parse(toJson(Roster{cast, {}}));
    const nlohmann::json& ties = json["characters"][holder]["story"]["ties"];
    EXPECT_TRUE(std::any_of(ties.begin(), ties.end(), [](const nlohmann::json& tie) { return tie.value("secret", false); }));
    EXPECT_EQ(json["characters"][holder]["story"]["secret"], std::string(cast[holder].story->fields[5]->view()));

    const std::vector<FoundryPackEntry> entries = foundryPackEntries(cast, "Game night", kFoundryTokenFolder, "game-night");
    const std::string name = cast[holder].name;
    for (const FoundryPackEntry& entry : entries) {
        if (!entry.key.starts_with("!actors!")) continue;
        const nlohmann::json actor = nlohmann::json::parse(entry.value);
        if (actor["name"] != name) continue;
        const std::string html = actor["system"]["description"]["content"];
        const std::size_t section = html.find("<section class=\"secret\" id=\"secret-secret\">");
        ASSERT_NE(section, std::string::npos);
        const std::size_t sectionEnd = html.find("</section>", section);
        const std::size_t open = html.find("<h2>Ties</h2>");
        for (const Tie& tie : tiesOf(cast[holder])) {
            const std::string before(tie.text.view().substr(0, tie.nameAt));
            const std::size_t at = html.find(before + "@UUID[");
            ASSERT_NE(at, std::string::npos) << before;
            if (tie.secret) {
                EXPECT_GT(at, section);
                EXPECT_LT(at, sectionEnd);
            } else {
                EXPECT_GT(at, open);
            }
        }
    }
}

// The card of a character shows each tie, the secret ones for the game
// master's eyes only, and says of a tie that names nobody of the cast that
// it does.
TEST(CastTies, CardsShowEachTieAndOneThatNamesNobody) {
    const std::vector<Character> cast = tiedCast(randomCast(20), 42);
    std::size_t named = cast.size();
    for (std::size_t i = 0; i < cast.size() && named == cast.size(); ++i) {
        for (const Tie& tie : tiesOf(cast[i])) named = *tie.other;
    }
    ASSERT_LT(named, cast.size());
    std::string text = sheetText(cast);
    const std::string old = "NAME: " + cast[named].name + " ";
    text.replace(text.find(old), old.size(), "NAME: Somebody Else ");
    const Reading read = readSheets(text);
    ItemStatsMemo memo;
    std::size_t loose = 0;
    for (const Character& character : read.roster.characters) {
        const CardFacts card = cardFacts(character, memo);
        ASSERT_EQ(card.ties.size(), tiesOf(character).size());
        for (std::size_t t = 0; t < card.ties.size(); ++t) {
            const Tie& tie = tiesOf(character)[t];
            EXPECT_EQ(card.ties[t].text, tie.text.view());
            EXPECT_EQ(card.ties[t].other, tie.other);
            EXPECT_EQ(card.ties[t].gameMasterOnly, tie.secret);
            if (!tie.other) ++loose;
        }
    }
    EXPECT_GT(loose, 0U);
    const std::string markdown = toMarkdown(read.roster);
    EXPECT_NE(markdown.find("(" + std::string(kLooseTieNote) + ")"), std::string::npos);
}

// "Re-roll this character": the new character takes the place, the ties the
// others drew to the old one name it, no tie names the old one, and of the
// others only the ties change (and only of those it reports).
TEST(CastTies, RerollTiesMovesTheOthersTiesAndTouchesNothingElse) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<Character> cast = tiedCast(randomCast(20), seed);
        const std::vector<Character> before = cast;
        const std::size_t index = seed % cast.size();
        Character renewed = tiedCast(randomCast(1), seed + 500)[0];
        const std::string oldName = before[index].name;
        TieDraw draw(builtIn(), storySeedFromRunSeed(seed));
        const std::vector<std::size_t> changed = rerollTies(cast, index, renewed, draw, 1);
        ASSERT_EQ(cast.size(), before.size());
        Character stripped = cast[index];
        stripped.story->ties.clear();
        EXPECT_EQ(stripped, renewed);
        for (std::size_t i = 0; i < cast.size(); ++i) {
            for (const Tie& tie : tiesOf(cast[i])) {
                ASSERT_TRUE(tie.other);
                EXPECT_EQ(tie.text.view().substr(tie.nameAt, tie.nameSize), cast[*tie.other].name);
                if (oldName != renewed.name) {
                    EXPECT_EQ(tie.text.view().find(oldName), std::string_view::npos);
                }
            }
            if (i == index) continue;
            Character a = cast[i];
            Character b = before[i];
            if (a.story) a.story->ties.clear();
            if (b.story) b.story->ties.clear();
            EXPECT_EQ(a, b) << i;
            const bool moved = tiesOf(cast[i]) != tiesOf(before[i]);
            EXPECT_EQ(moved, std::find(changed.begin(), changed.end(), i) != changed.end()) << i;
        }
        // The same re-roll again gives the same ties.
        std::vector<Character> again = before;
        TieDraw drawAgain(builtIn(), storySeedFromRunSeed(seed));
        EXPECT_EQ(rerollTies(again, index, renewed, drawAgain, 1), changed);
        EXPECT_EQ(again, cast);
    }
}

// "Re-roll the rest": the kept characters' ties to one another stay as they
// were; every tie names a character of the new cast by its name.
TEST(CastTies, RerollTheRestKeepsTheKeptCharactersTiesToOneAnother) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<Character> cast = tiedCast(randomCast(20), seed);
        const std::vector<Character> before = cast;
        std::vector<bool> kept(cast.size(), false);
        for (std::size_t i = 0; i < cast.size(); i += 3) kept[i] = true;
        const std::vector<Character> fresh = tiedCast(randomCast(20), seed + 900);
        std::vector<std::size_t> rerolled;
        for (std::size_t i = 0; i < cast.size(); ++i) {
            if (kept[i]) continue;
            cast[i] = fresh[i];
            cast[i].story->ties.clear();
            rerolled.push_back(i);
        }
        TieDraw draw(builtIn(), storySeedFromRunSeed(seed));
        const std::vector<std::size_t> changed = rerollTheRestTies(cast, rerolled, draw, 7);
        for (std::size_t i = 0; i < cast.size(); ++i) {
            for (const Tie& tie : tiesOf(cast[i])) {
                ASSERT_TRUE(tie.other);
                EXPECT_EQ(tie.text.view().substr(tie.nameAt, tie.nameSize), cast[*tie.other].name);
            }
            if (!kept[i]) continue;
            std::vector<Tie> among;
            for (const Tie& tie : tiesOf(before[i])) {
                if (kept[*tie.other]) among.push_back(tie);
            }
            std::vector<Tie> now;
            for (const Tie& tie : tiesOf(cast[i])) {
                if (kept[*tie.other]) now.push_back(tie);
            }
            EXPECT_EQ(now, among) << i;
            EXPECT_EQ(tiesOf(cast[i]) != tiesOf(before[i]), std::find(changed.begin(), changed.end(), i) != changed.end());
        }
    }
}

// Several re-rolled at once (Re-roll the rest): no tie names one that went,
// each names the character at its place; the ties among those that stay
// stand as they stood; one made again without a story moves and draws
// nothing.
TEST(CastTies, ReRollsOfSeveralMoveEveryTieToTheNewCharacters) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<Character> cast = tiedCast(randomCast(16), seed);
        const std::vector<Character> before = cast;
        const std::vector<std::size_t> renewed{1, 4, 9};
        std::vector<Character> fresh = tiedCast(randomCast(3), seed + 500);
        std::vector<std::string> oldNames;
        for (std::size_t k = 0; k < renewed.size(); ++k) {
            oldNames.push_back(cast[renewed[k]].name);
            cast[renewed[k]] = fresh[k];
            cast[renewed[k]].story->ties.clear();
        }
        TieDraw draw(builtIn(), storySeedFromRunSeed(seed));
        draw.rerollEach(cast, renewed, 1);
        const auto isRenewed = [&renewed](std::size_t i) {
            return std::find(renewed.begin(), renewed.end(), i) != renewed.end();
        };
        for (std::size_t i = 0; i < cast.size(); ++i) {
            for (const Tie& tie : tiesOf(cast[i])) {
                for (const std::string& gone : oldNames) EXPECT_EQ(tie.text.view().find(gone), std::string_view::npos);
                ASSERT_TRUE(tie.other);
                EXPECT_EQ(tie.text.view().substr(tie.nameAt, tie.nameSize), cast[*tie.other].name);
            }
            if (isRenewed(i)) continue;
            std::vector<Tie> stayed;
            for (const Tie& tie : tiesOf(before[i])) {
                if (!isRenewed(*tie.other)) stayed.push_back(tie);
            }
            std::vector<Tie> now;
            for (const Tie& tie : tiesOf(cast[i])) {
                if (!isRenewed(*tie.other)) now.push_back(tie);
            }
            EXPECT_EQ(now, stayed);
        }
    }
    std::vector<Character> cast = tiedCast(randomCast(12), 3);
    const std::vector<Character> before = cast;
    const std::size_t named = *std::find_if(cast.begin(), cast.end(), [](const Character& c) {
                                   return !tiesOf(c).empty();
                               })->story->ties.front().other;
    Pcg32RandomSource plain = Pcg32RandomSource::reproducible(77);
    cast[named] = generateCharacters(randomCast(1), plain).front();
    TieDraw draw(builtIn(), storySeedFromRunSeed(3));
    const std::vector<std::size_t> renewed{named};
    draw.rerollEach(cast, renewed, 1);
    for (std::size_t i = 0; i < cast.size(); ++i) {
        if (i != named) {
            EXPECT_TRUE(cast[i] == before[i]) << i;
        }
    }
}

// In a module's pack, each tie's name in an actor's description is a link
// to the actor of the same pack it names: read back, the link's id is that
// actor's and its text the actor's name.
TEST(CastTies, FoundryLinksEachTieToTheActorItNames) {
    const std::vector<Character> cast = tiedCast(randomCast(12), 42);
    const std::vector<FoundryPackEntry> entries = foundryPackEntries(cast, "Game night", kFoundryTokenFolder, "game-night");
    std::map<std::string, std::string> names;  // actor id -> name
    std::size_t links = 0;
    std::size_t ties = 0;
    for (const Character& character : cast) ties += tiesOf(character).size();
    for (const FoundryPackEntry& entry : entries) {
        if (!entry.key.starts_with("!actors!")) continue;
        const nlohmann::json actor = nlohmann::json::parse(entry.value);
        names[actor["_id"]] = actor["name"];
    }
    const std::string prefix = "@UUID[Compendium.game-night.characters.Actor.";
    for (const FoundryPackEntry& entry : entries) {
        if (!entry.key.starts_with("!actors!")) continue;
        const nlohmann::json actor = nlohmann::json::parse(entry.value);
        const std::string html = actor["system"]["description"]["content"];
        for (std::size_t at = html.find(prefix); at != std::string::npos; at = html.find(prefix, at + 1)) {
            const std::size_t close = html.find("]{", at);
            const std::string id = html.substr(at + prefix.size(), close - at - prefix.size());
            const std::string name = html.substr(close + 2, html.find('}', close) - close - 2);
            ASSERT_TRUE(names.contains(id)) << id;
            EXPECT_EQ(names[id], name);
            EXPECT_NE(names[id], std::string(actor["name"]));
            ++links;
        }
    }
    EXPECT_EQ(links, ties);
    // Alone (no module), an actor names the others as plain words.
    EXPECT_EQ(foundryActor(cast[0]).find("@UUID"), std::string::npos);
    // Markdown lists the ties under the story.
    const std::string markdown = toMarkdown(Roster{cast, {}});
    for (const Character& character : cast) {
        for (const Tie& tie : tiesOf(character)) EXPECT_NE(markdown.find(std::string(tie.text.view())), std::string::npos);
    }
}

// The map's graph: a node for every character, an edge for every tie (one
// for a tie and its answer), labelled with its kind; around one character,
// it and those tied to it.
TEST(CastTies, TheMapHasANodeForEveryCharacterAndAnEdgeForEveryTie) {
    const std::vector<Character> cast = tiedCast(randomCast(20), 42);
    std::set<std::tuple<std::size_t, std::size_t, std::string>> ties;
    for (std::size_t i = 0; i < cast.size(); ++i) {
        for (const Tie& tie : tiesOf(cast[i])) ties.insert({std::min(i, *tie.other), std::max(i, *tie.other), tie.kind});
    }
    const std::string dot = tieMapDot(cast);
    const auto count = [&dot](const std::string& what) {
        std::size_t found = 0;
        for (std::size_t at = dot.find(what); at != std::string::npos; at = dot.find(what, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("[id=\"character-"), cast.size());
    EXPECT_EQ(count("[id=\"tie-"), ties.size());
    EXPECT_EQ(tieEdges(cast).size(), ties.size());
    for (const Character& character : cast) {
        EXPECT_NE(dot.find("label=\"" + character.name + "\\n" + std::string(character.species.view()) + " " +
                           std::string(character.className.view()) + "\""),
                  std::string::npos)
            << character.name;
    }
    for (const TieEdge& edge : tieEdges(cast)) {
        EXPECT_NE(dot.find("c" + std::to_string(edge.from + 1) + " -> c" + std::to_string(edge.to + 1)), std::string::npos);
        EXPECT_NE(dot.find("label=\"" + edge.kind + "\""), std::string::npos);
    }
    // Around the first character with ties: it and its neighbours only.
    std::size_t focus = 0;
    while (tiesOf(cast[focus]).empty()) ++focus;
    const std::vector<std::size_t> near = mapCharacters(cast, focus);
    EXPECT_TRUE(std::find(near.begin(), near.end(), focus) != near.end());
    for (const Tie& tie : tiesOf(cast[focus])) EXPECT_TRUE(std::find(near.begin(), near.end(), *tie.other) != near.end());
    const std::string around = tieMapDot(cast, focus);
    std::size_t nodes = 0;
    for (std::size_t at = around.find("[id=\"character-"); at != std::string::npos; at = around.find("[id=\"character-", at + 1)) ++nodes;
    EXPECT_EQ(nodes, near.size());
}

}  // namespace
}  // namespace npcgen
