#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/system_random_source.h"
#include "run/option_names.h"
#include "sheet/generation_run.h"

namespace npcgen {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
    bool openedWindow;
};

Outcome runWith(std::vector<std::string> args) {
    args.insert(args.begin(), "npcgen");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream out;
    std::ostringstream err;
    bool opened = false;
    const int status = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, [&] {
        opened = true;
        return 0;
    });
    return {status, out.str(), err.str(), opened};
}

std::size_t sheets(const std::string& text) {
    std::size_t count = 0;
    for (auto at = text.find("NAME: "); at != std::string::npos; at = text.find("NAME: ", at + 1)) ++count;
    return count;
}

TEST(CommandLine, WithoutOptionsOpensTheWindow) {
    const Outcome outcome = runWith({});
    EXPECT_TRUE(outcome.openedWindow);
    EXPECT_EQ(outcome.out, "");
}

TEST(CommandLine, PrintWritesTheSheetsOfOneRun) {
    const Outcome outcome = runWith({"--print", "--count", "3", "--species", "Twi'lek", "--type", "Force user"});
    EXPECT_EQ(outcome.status, kExitOk);
    EXPECT_FALSE(outcome.openedWindow);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(sheets(outcome.out), 3U);
    EXPECT_EQ(outcome.out.rfind("NAME: ", 0), 0U);
    EXPECT_NE(outcome.out.find("TYPE: Twi\u00B4lek forceuser\r\n"), std::string::npos);
}

TEST(CommandLine, SameSeedAndOptionsGiveTheSameBytes) {
    const std::vector<std::string> args{"--print", "-n", "20", "--seed", "1234", "--mostly-humans"};
    const Outcome first = runWith(args);
    const Outcome second = runWith(args);
    EXPECT_EQ(first.status, kExitOk);
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out, runWith({"--print", "-n", "20", "--seed", "1235", "--mostly-humans"}).out);
}

TEST(CommandLine, WithoutASeedTwoRunsDiffer) {
    EXPECT_NE(runWith({"--print", "-n", "5"}).out, runWith({"--print", "-n", "5"}).out);
}

TEST(CommandLine, BadInputGetsOneLineNamingTheValueAndStatusTwo) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--print", "--count", "0"}, "\"0\""},
        {{"--print", "--count", "32768"}, "\"32768\""},
        {{"--print", "--count", "2.5"}, "\"2.5\""},
        {{"--print", "--count", "many"}, "\"many\""},
        {{"--print", "--count", ""}, "\"\""},
        {{"--print", "--level", "7"}, "\"7\""},
        {{"--print", "--species", "Ewok"}, "\"Ewok\""},
        {{"--print", "--type", "wizard"}, "\"wizard\""},
        {{"--print", "--seed", "-1"}, "\"-1\""},
        {{"--bogus"}, "--bogus"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runWith(c.args);
        SCOPED_TRACE(outcome.err);
        EXPECT_EQ(outcome.status, kExitBadInput);
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(outcome.openedWindow);
        EXPECT_NE(outcome.err.find(c.named), std::string::npos);
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "exactly one line";
    }
}

TEST(CommandLine, ListNamesEveryAcceptedValue) {
    const Outcome outcome = runWith({"--list"});
    EXPECT_EQ(outcome.status, kExitOk);
    for (const char* expected : {"Experinced", "Major hero/villan", "Twi\u00B4lek", "Mon Calamari",
                                 "Bountyhunter/ Outlaw", "Doctor/Medic", "Random"}) {
        EXPECT_NE(outcome.out.find(expected), std::string::npos) << expected;
    }
}

TEST(CommandLine, HelpAndVersionNeedNoWindow) {
    const Outcome help = runWith({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("--print"), std::string::npos);
    const Outcome version = runWith({"--version"});
    EXPECT_EQ(version.status, kExitOk);
    EXPECT_EQ(version.out.rfind("npcgen ", 0), 0U);
    EXPECT_FALSE(help.openedWindow || version.openedWindow);
}

TEST(OptionNames, AcceptNamesAsAUserTypesThem) {
    for (const char* name : {"Twi\u00B4lek", "Twi'lek", "twilek", "TWI LEK", "Twi\u2019lek"}) {
        const auto choice = speciesFromName(name);
        ASSERT_TRUE(choice) << name;
        EXPECT_EQ(choice->fixed, Species::Twilek) << name;
    }
    EXPECT_EQ(speciesFromName("mon calamari")->fixed, Species::MonCalamari);
    EXPECT_EQ(speciesFromName("random")->fixed, std::nullopt);
    EXPECT_FALSE(speciesFromName("Twi"));

    const struct {
        const char* name;
        CharacterClass expected;
    } classes[] = {
        {"Force user", CharacterClass::ForceUser},   {"forceuser", CharacterClass::ForceUser},
        {"Bountyhunter/ Outlaw", CharacterClass::BountyHunter},
        {"bountyhunter/outlaw", CharacterClass::BountyHunter},
        {"Doctor/Medic", CharacterClass::Doctor},    {"doctor", CharacterClass::Doctor},
        {"smuggler", CharacterClass::Smuggler},      {"Thief/agent", CharacterClass::Thief},
        // Either half of a caption names its type.
        {"medic", CharacterClass::Doctor},           {"pirate", CharacterClass::Smuggler},
        {"agent", CharacterClass::Thief},            {"Outlaw", CharacterClass::BountyHunter},
    };
    for (const auto& c : classes) {
        const auto choice = classFromName(c.name);
        ASSERT_TRUE(choice) << c.name;
        EXPECT_EQ(choice->fixed, c.expected) << c.name;
    }
    EXPECT_EQ(classFromName("RANDOM")->fixed, std::nullopt);
    EXPECT_FALSE(classFromName("med"));
    EXPECT_FALSE(classFromName("user"));

    EXPECT_EQ(levelFromName("Experinced"), 2);
    EXPECT_EQ(levelFromName("experienced"), 2);
    EXPECT_EQ(levelFromName("Major hero/villan"), 6);
    EXPECT_EQ(levelFromName("3"), 3);
    EXPECT_FALSE(levelFromName("0"));
}

TEST(SystemRandomSource, TwoStartsDifferAndNamesDoNotRepeatBeyondChance) {
    GeneratorOptions options;
    options.count = 1000;
    const auto first = makeSystemRandomSource();
    const auto second = makeSystemRandomSource();
    const std::string a = generateSheets(options, *first);
    EXPECT_NE(a.substr(0, 200), generateSheets(options, *second).substr(0, 200));

    // Re-seeds in a fast run fall within a clock tick of each other; the
    // names must not follow one another all the same.
    int sameAsPrevious = 0;
    std::string previous;
    for (auto at = a.find("NAME: "); at != std::string::npos; at = a.find("NAME: ", at + 1)) {
        const std::string name = a.substr(at, a.find('\r', at) - at);
        if (name == previous) ++sameAsPrevious;
        previous = name;
    }
    EXPECT_LE(sameAsPrevious, 1);
}

}  // namespace
}  // namespace npcgen
