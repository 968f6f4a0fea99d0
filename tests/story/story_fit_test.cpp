// Stories that fit who each character is, drawn from the program's own
// tables over seeded casts of one kind: lines written for the character
// first, none that contradicts the story or the sheet, and the next cast of
// the same kind meets other people.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "story/sheet_marks.h"
#include "story/story_deck.h"

namespace npcgen {
namespace {

// Built once and kept for the whole test program, so every cast draws from one set of tables and
// the entry pointers that `Entries` holds keep pointing into the very tables the decks drew from.
std::shared_ptr<const StoryTables> builtIn() {
    static const auto tables = std::make_shared<const StoryTables>(StoryTables::builtIn());
    return tables;
}

// A cast of `count` made with stories from the program's tables.
std::vector<Character> cast(std::optional<Species> species, std::optional<CharacterClass> type, int level,
                            std::uint64_t seed, int count = 20) {
    // The count is narrowed to `int16_t`. An empty species or type is passed on unset, and
    // `kindName` prints it as "any species" or "any type".
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    options.experienceChoice = level;
    options.speciesChoice = species;
    options.classChoice = type;
    // The run's random source and the deck both come from `seed`, the deck through
    // `storySeedFromRunSeed`, so one seed fixes both the sheets and the stories of a cast.
    Pcg32RandomSource random = Pcg32RandomSource::reproducible(seed);
    StoryDeck deck(builtIn(), storySeedFromRunSeed(seed));
    return generateCharacters(options, random, &deck);
}

// The entry each line of a story was drawn from, by field.
class Entries {
public:
    // Indexes each field's built-in entries by their text. The keys are views into the static
    // tables, so they stay valid. If two entries of a field shared a text, the later one would
    // replace the earlier in the map.
    Entries() {
        for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
            for (const StoryEntry& entry : builtIn()->entries(static_cast<StoryField>(f))) byText_[f][entry.text] = &entry;
        }
    }
    // Expects the character to carry a story. Gives null when the story has no line for the field,
    // or when the line's text matches no built-in entry of that field.
    const StoryEntry* of(const Character& character, StoryField field) const {
        const auto& line = (*character.story)[field];
        if (!line) return nullptr;
        const auto& byText = byText_[static_cast<std::size_t>(field)];
        const auto found = byText.find(line->view());
        return found == byText.end() ? nullptr : found->second;
    }

private:
    // One map per field, indexed by the field's number, so a text is only ever looked up among the
    // entries of its own field.
    std::array<std::unordered_map<std::string_view, const StoryEntry*>, kStoryFieldCount> byText_;
};

// Built on first use and kept, so the seven maps are filled once for all tests rather than once
// per character.
const Entries& entries() {
    static const Entries all;
    return all;
}

// `way` is a mask of `StoryEntry`'s `For…` bits. A missing entry counts as not written for the
// character.
bool writtenFor(const StoryEntry* entry, std::uint8_t way) { return entry != nullptr && (entry->writtenFor() & way) != 0; }

// Only feeds `SCOPED_TRACE`, so a failure names the kind it was checking, for example "Wookiee
// Soldier, level 2".
std::string kindName(std::optional<Species> species, std::optional<CharacterClass> type, int level) {
    return std::string(species ? speciesText(*species) : "any species") + " " +
           std::string(type ? classText(*type) : "any type") + ", level " + std::to_string(level);
}

// Twelve casts of 20 give 240 characters behind each share.
constexpr std::uint64_t kCasts = 12;  // seeded casts of 20 a kind

// The share of a kind's characters whose line of `field` is written for them
// in `way`.
double share(std::optional<Species> species, std::optional<CharacterClass> type, int level, StoryField field,
             std::uint8_t way) {
    // `written` counts characters whose line carries the asked `way` bit, and `all` counts every
    // character drawn, so the result is a fraction from 0 to 1.
    int written = 0;
    int all = 0;
    for (std::uint64_t seed = 1; seed <= kCasts; ++seed) {
        // A level of 0 walks the levels: seed % 6 + 1 gives level 2 for seed 1 through level 6 for
        // seed 5, then level 1 for seed 6, and so on. Over seeds 1 to 12 each level comes up
        // twice.
        for (const Character& character : cast(species, type, level == 0 ? static_cast<int>(seed % 6) + 1 : level, seed)) {
            written += writtenFor(entries().of(character, field), way) ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(written) / all;
}

// Humans are skipped. Every other species must have at least half of its looks lines written for
// its species, over every type and level.
TEST(StoryFit, EverySpeciesButHumanLooksAsItsOwnKind) {
    for (std::size_t s = 0; s < kSpeciesCount; ++s) {
        const auto species = static_cast<Species>(s);
        if (species == Species::Human) continue;
        EXPECT_GE(share(species, std::nullopt, 0, StoryField::Looks, StoryEntry::ForSpecies), 0.5)
            << speciesText(species);
    }
}

// Over every species and level, at least half of a type's wants, and at least 40% of its hooks,
// must be lines written for that type.
TEST(StoryFit, EveryTypeWantsAndMeetsThePlayersAsItsOwnTrade) {
    for (std::size_t t = 0; t < kClassCount; ++t) {
        const auto type = static_cast<CharacterClass>(t);
        EXPECT_GE(share(std::nullopt, type, 0, StoryField::Wants, StoryEntry::ForType), 0.5) << classText(type);
        EXPECT_GE(share(std::nullopt, type, 0, StoryField::Hook, StoryEntry::ForType), 0.4) << classText(type);
    }
}

// A novice's small stakes; a major hero's or villain's reach.
TEST(StoryFit, NovicesAndMajorFiguresHaveStakesOfTheirLevel) {
    // A character counts when any of its wants, hook or secret is written for levels and its
    // `levels` mask holds this level. `>>` binds tighter than `&`, so for level 6 the check reads
    // bit 5. `writtenFor` is checked first, so a null entry is never dereferenced.
    for (const int level : {1, 6}) {
        int written = 0;
        int all = 0;
        for (std::uint64_t seed = 1; seed <= kCasts; ++seed) {
            for (const Character& character : cast(std::nullopt, std::nullopt, level, seed)) {
                bool any = false;
                for (const StoryField field : {StoryField::Wants, StoryField::Hook, StoryField::Secret}) {
                    const StoryEntry* entry = entries().of(character, field);
                    any = any || (writtenFor(entry, StoryEntry::ForLevel) && entry->levels >> (level - 1) & 1u);
                }
                written += any ? 1 : 0;
                ++all;
            }
        }
        EXPECT_GE(static_cast<double>(written) / all, 0.5) << "level " << level;
    }
}

TEST(StoryFit, ForceSensitiveCharactersAreTouchedByTheForce) {
    // The force mark is taken to be bit 0. The assert stops the test if the name table disagrees,
    // rather than counting a different mark.
    const SheetMarks force = SheetMarks{1} << 0;
    ASSERT_EQ(kSheetMarkNames[0], "force");
    int touched = 0;
    int sensitive = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (const Character& character : cast(std::nullopt, std::nullopt, static_cast<int>(seed % 6) + 1, seed)) {
            // Only force-sensitive characters count toward the share. Over 40 casts of 20 at
            // cycling levels, more than 20 must turn up, or the 40% below would rest on too few.
            if (!character.forceSensitive) continue;
            ++sensitive;
            bool any = false;
            for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
                const StoryEntry* entry = entries().of(character, static_cast<StoryField>(f));
                // `sheet` is the mask of sheet marks an entry is written for. Any one of the seven
                // lines carrying the force bit makes the character touched.
                any = any || (entry != nullptr && (entry->sheet & force) != 0);
            }
            touched += any ? 1 : 0;
        }
    }
    ASSERT_GT(sensitive, 20);
    EXPECT_GE(static_cast<double>(touched) / sensitive, 0.4);
}

// Over ten thousand seeded characters of every kind and level: every line
// comes from an entry that fits the character and its sheet; no line shuns
// a tag of another line or of the sheet; no two lines share a theme.
TEST(StoryFit, NoStoryContradictsItselfOrItsSheet) {
    // 500 seeds of 20 characters give the ten thousand characters, with the level cycling by seed
    // % 6 + 1.
    for (std::uint64_t seed = 1; seed <= 500; ++seed) {
        const int level = static_cast<int>(seed % 6) + 1;
        for (const Character& character : cast(std::nullopt, std::nullopt, level, seed)) {
            // The marks come from the finished sheet. Species and type are read back from the
            // sheet's text, and the `*` assumes both names are found.
            const SheetMarks marks = sheetMarks(character);
            const Species species = *findSpecies(character.species.view());
            const CharacterClass type = *findClass(character.className.view());
            std::vector<const StoryEntry*> lines;
            for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
                const StoryEntry* entry = entries().of(character, static_cast<StoryField>(f));
                ASSERT_NE(entry, nullptr) << "seed " << seed << ": no " << kStoryFieldKeys[f];
                // This overload of `fits` also weighs the sheet's marks, unlike the three-argument
                // one used in the deck test.
                EXPECT_TRUE(entry->fits(species, type, level, marks)) << entry->text;
                // `shuns` is compared bit for bit with the sheet's marks here and with other
                // lines' `tags` below, so a line can shun something the sheet carries.
                EXPECT_EQ(entry->shuns & marks, 0U) << "seed " << seed << ": " << entry->text;
                lines.push_back(entry);
            }
            // Every ordered pair is checked, so a tag on either line against a shun on the other
            // is caught. Theme 0 means no theme and may repeat; any two lines with the same
            // non-zero theme fail.
            for (std::size_t a = 0; a < lines.size(); ++a) {
                for (std::size_t b = 0; b < lines.size(); ++b) {
                    if (a == b) continue;
                    EXPECT_EQ(lines[a]->tags & lines[b]->shuns, 0U) << lines[a]->text << " / " << lines[b]->text;
                    EXPECT_TRUE(lines[a]->theme == 0 || lines[a]->theme != lines[b]->theme)
                        << lines[a]->text << " / " << lines[b]->text;
                }
            }
        }
    }
}

// Two game nights with casts of the same kind meet new people: two seeded
// casts of 20 share at most half their lines in any field, and no line
// stands more than twice in one field of a cast.
TEST(StoryFit, TheNextCastOfOneKindMeetsOtherPeople) {
    // A kind fixes species, type and level. An empty species leaves it open, as in the savage
    // kind.
    struct Kind {
        std::optional<Species> species;
        std::optional<CharacterClass> type;
        int level;
    };
    const std::vector<Kind> kinds = {
        {Species::Wookiee, CharacterClass::Soldier, 2},      {Species::Rodian, CharacterClass::Smuggler, 3},
        {Species::Human, CharacterClass::Doctor, 1},         {Species::Twilek, CharacterClass::ForceUser, 4},
        {std::nullopt, CharacterClass::Savage, 1},           {Species::Gran, CharacterClass::Shaman, 5},
        {Species::Duros, CharacterClass::Pilot, 6},          {Species::Bith, CharacterClass::Merchant, 2},
        {Species::Givin, CharacterClass::Mechanic, 3},       {Species::Barabel, CharacterClass::BountyHunter, 4},
        {Species::Sullustan, CharacterClass::Gambler, 1},    {Species::Quarren, CharacterClass::Scout, 6},
        {Species::Gamorian, CharacterClass::Thief, 2},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kindName(kind.species, kind.type, kind.level));
        // Each seed is paired with seed + 1000. Seeds 1001 to 1006 never meet the first casts'
        // seeds 1 to 6, so the two casts are independent nights.
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            const std::vector<Character> first = cast(kind.species, kind.type, kind.level, seed);
            const std::vector<Character> second = cast(kind.species, kind.type, kind.level, seed + 1000);
            for (std::size_t f = 0; f < kStoryFieldCount; ++f) {
                std::map<std::string_view, int> inFirst;
                std::map<std::string_view, int> inSecond;
                for (const Character& character : first) ++inFirst[character.story->fields[f]->view()];
                for (const Character& character : second) ++inSecond[character.story->fields[f]->view()];
                // `count` is 0 or 1, so `shared` counts distinct lines of the first cast found in
                // the second, not how often they occur. With casts of 20 the bound is 10.
                std::size_t shared = 0;
                for (const auto& [line, times] : inFirst) {
                    EXPECT_LE(times, 2) << kStoryFieldKeys[f] << ": " << line;
                    shared += inSecond.count(line);
                }
                for (const auto& [line, times] : inSecond) EXPECT_LE(times, 2) << kStoryFieldKeys[f] << ": " << line;
                EXPECT_LE(shared, first.size() / 2) << "seed " << seed << ", " << kStoryFieldKeys[f];
            }
        }
    }
}

TEST(SheetMarks, TheSheetSaysWhatItsCharacterCarries) {
    // Builds a mask from mark names by their place in `kSheetMarkNames`. A name not in the table
    // adds nothing.
    const auto named = [](std::initializer_list<std::string_view> names) {
        SheetMarks marks = 0;
        for (const std::string_view name : names) {
            for (std::size_t i = 0; i < kSheetMarkNames.size(); ++i) {
                if (kSheetMarkNames[i] == name) marks |= SheetMarks{1} << i;
            }
        }
        return marks;
    };
    struct Case {
        std::string_view rule;
        SheetMarks marks;
    };
    // Equipment rule codes map to marks. An empty code, an unknown letter, an out-of-range number
    // and some known codes all give no mark.
    const std::vector<Case> cases = {
        {"P1", named({"lightsaber"})},          {"P10", named({"blaster"})},
        {"I9", named({"blaster"})},             {"H11", named({"explosives"})},
        {"H3", 0},                              {"I8", named({"blade"})},
        {"P6", named({"blade"})},               {"G10", named({"animal", "primitive"})},
        {"G13", named({"primitive"})},          {"G17", named({"hides"})},
        {"G18", named({"hides"})},              {"G20", named({"droid", "medical"})},
        {"I18", named({"droid"})},              {"G31", named({"speeder"})},
        {"G27", named({"medical"})},            {"G24", named({"gambling"})},
        {"G2", named({"security"})},            {"G33", 0},
        {"", 0},                                {"X1", 0},
        {"G999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(equipmentMarks(c.rule), c.marks) << c.rule;

    // The equipment carries rule code P1, which the table above maps to the lightsaber mark.
    Character character;
    character.forceSensitive = true;
    character.equipment.push_back({SheetText::game("lightsaber (difficult, 5D), "), "P1"});
    // 50 credits mark the sheet poor. 2000 marks it rich and 1999 marks it neither, so rich starts
    // at exactly 2000. Force sensitivity adds the force mark.
    character.credits = 50;
    EXPECT_EQ(sheetMarks(character), named({"force", "lightsaber", "poor"}));
    character.forceSensitive = false;
    character.credits = 2000;
    EXPECT_EQ(sheetMarks(character), named({"lightsaber", "rich"}));
    character.credits = 1999;
    EXPECT_EQ(sheetMarks(character), named({"lightsaber"}));
    // A sheet with no credits value at all reads as poor, the same as one holding few credits.
    character.credits.reset();  // savages and shamans carry no money
    EXPECT_EQ(sheetMarks(character), named({"lightsaber", "poor"}));
}

}  // namespace
}  // namespace npcgen
