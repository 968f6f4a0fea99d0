#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "rules/species_table.h"
#include "run/generation_run.h"
#include "writing/run_text.h"
#include "random/pcg32_random_source.h"
#include "support/counting_random.h"

namespace npcgen {
namespace {

// Pips of a dice code such as "2D", "4D+1", "11D+2".
int pipsOf(std::string_view code) {
    const auto d = code.find('D');
    int pips = 3 * std::stoi(std::string(code.substr(0, d)));
    if (d + 1 < code.size()) pips += code[d + 2] - '0';
    return pips;
}

// The six ratings of a sheet's attribute line, in sheet order.
std::array<int, 6> attributeLine(const std::string& sheet) {
    static constexpr std::array<std::string_view, 6> kHeaders{
        "DEXTERITY ", " KNOWLEDGE ", " MECHANICAL ", " PERCEPTION ", " STRENGTH ", " TECHNICAL "};
    std::array<int, 6> pips{};
    std::size_t at = sheet.find("\r\n\r\nDEXTERITY ");
    EXPECT_NE(at, std::string::npos);
    for (std::size_t i = 0; i < kHeaders.size(); ++i) {
        at = sheet.find(kHeaders[i], at) + kHeaders[i].size();
        const std::size_t end = sheet.find_first_of(",.", at);
        pips[i] = pipsOf(std::string_view(sheet).substr(at, end - at));
    }
    return pips;
}

std::array<int, 6> baseOf(Species species) {
    const SpeciesEntry& e = speciesEntry(species);
    return {e.dexterityPips, e.knowledgePips, e.mechanicalPips, e.perceptionPips, e.strengthPips, e.technicalPips};
}

// Every class, species and level, seeded: each character takes a bounded
// number of values, re-seeds only where it must, and ends with ratings that
// never fall below the species base nor rise more than the raises allow.
TEST(RunProperties, DrawsAndAttributeRaisesStayWithinTheirBounds) {
    auto inner = Pcg32RandomSource::reproducible(2024);
    for (int level = 1; level <= 6; ++level) {
        for (std::size_t c = 0; c < kClassCount; ++c) {
            for (std::size_t s = 0; s < kSpeciesCount; ++s) {
                for (int repeat = 0; repeat < 8; ++repeat) {
                    GeneratorOptions options;
                    options.experienceChoice = level;
                    options.classChoice = static_cast<CharacterClass>(c);
                    options.speciesChoice = static_cast<Species>(s);
                    testing::CountingRandom random(inner);
                    const std::string sheet = generateSheets(options, random);

                    SCOPED_TRACE(sheet);
                    // Fewest: a level-1 savage whose extra-pip draws are both 0;
                    // most: a level-6 doctor or forceuser with every raise drawn.
                    EXPECT_GE(random.draws, 13);
                    EXPECT_LE(random.draws, 29);
                    EXPECT_EQ(random.reseeds, 2);

                    const std::array<int, 6> pips = attributeLine(sheet);
                    const std::array<int, 6> base = baseOf(static_cast<Species>(s));
                    int raised = 0;
                    for (std::size_t i = 0; i < pips.size(); ++i) {
                        EXPECT_GE(pips[i], base[i]);
                        EXPECT_LE(pips[i], base[i] + 6);
                        raised += pips[i] - base[i];
                    }
                    if (level <= 2) {
                        EXPECT_LE(raised, 2) << "only the two extra pips below level 3";
                    }
                }
            }
        }
    }
}

TEST(RunProperties, RandomChoicesWithBothBoxesNeverGiveTheExcludedOnes) {
    GeneratorOptions options;
    options.count = 2000;
    options.mostlyHumans = true;
    options.noShamansOrSavages = true;
    auto random = Pcg32RandomSource::reproducible(77);
    const std::string text = generateSheets(options, random);
    int humans = 0;
    int sheets = 0;
    for (auto at = text.find("TYPE: "); at != std::string::npos; at = text.find("TYPE: ", at + 1)) {
        const std::string line = text.substr(at, text.find('\r', at) - at);
        ++sheets;
        if (line.rfind("TYPE: Human ", 0) == 0) ++humans;
        EXPECT_EQ(line.find(" shaman"), std::string::npos) << line;
        EXPECT_EQ(line.find(" savage"), std::string::npos) << line;
    }
    ASSERT_EQ(sheets, 2000);
    // Human 53 times in 70: about 1,514 of 2,000, give or take 40.
    EXPECT_NEAR(humans, 1514, 40);
}

}  // namespace
}  // namespace npcgen
