/*
 * Drives runCommandLine from end to end with in-memory streams and a window callback that only
 * records that it was called. The tests cover option parsing and exit statuses, sheet text and the
 * other formats, reading sheets back with --input, and output files and folders. They also cover
 * Foundry actors and modules, name lists, and stories with their tables. Seeded runs make outputs
 * comparable byte for byte. Tests that write to disk work in a TempFolder that is removed when the
 * test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <stdlib.h>

#include "app/command_line.h"
#include "app/system_random_source.h"
#include "export/foundry_pack.h"
#include "writing/character_json.h"
#include "writing/line_ends.h"
#include "reading/sheet_reader.h"
#include "frontend/option_names.h"
#include "random/pcg32_random_source.h"
#include "run/generation_run.h"
#include "writing/run_text.h"

namespace npcgen {
namespace {

// One call's result: the exit status, all that was written to each stream, and whether the window
// callback ran.
struct Outcome {
    int status;
    std::string out;
    std::string err;
    bool openedWindow;
};

// The program name goes in first as argv[0]. argv points into the strings in args, which outlive
// the call. The window stub sets opened and returns 0, as a window that closed normally would.
Outcome runWith(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), "npcgen");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    bool opened = false;
    const int status = runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, [&] {
        opened = true;
        return 0;
    });
    return {status, out.str(), err.str(), opened};
}

// Counts sheets by their "NAME: " lines; each search resumes one byte past the last match.
std::size_t sheets(const std::string& text) {
    std::size_t count = 0;
    for (auto at = text.find("NAME: "); at != std::string::npos; at = text.find("NAME: ", at + 1)) ++count;
    return count;
}

// With no arguments at all, the window opens and nothing is printed.
TEST(CommandLine, WithoutOptionsOpensTheWindow) {
    const Outcome outcome = runWith({});
    EXPECT_TRUE(outcome.openedWindow);
    EXPECT_EQ(outcome.out, "");
}

// The species and type are given as a user would type them; the sheet writes the species with an
// acute accent and the type as "forceuser".
TEST(CommandLine, PrintWritesTheSheetsOfOneRun) {
    const Outcome outcome = runWith({"--print", "--count", "3", "--species", "Twi'lek", "--type", "Force user"});
    EXPECT_EQ(outcome.status, kExitOk);
    EXPECT_FALSE(outcome.openedWindow);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(sheets(outcome.out), 3U);
    EXPECT_EQ(outcome.out.rfind("NAME: ", 0), 0U);
    EXPECT_NE(outcome.out.find("TYPE: Twi\u00B4lek forceuser\r\n"), std::string::npos);
}

// The same seed and options must give identical bytes, and the seed one higher must give different
// bytes.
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

// Each refusal must quote the bad value (--bogus is named bare) and write nothing to standard
// output. A count of 32768 is one more than the std::int16_t that holds the count can take.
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
        // The first line break must be the last byte, which allows neither a second line nor an
        // unended one; the check above already guarantees the text is not empty.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "exactly one line";
    }
}

// The captions must appear exactly as the window spells them, since users copy them from there.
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

// Species names match regardless of case, spacing and the kind of apostrophe (' ´ ’), but only as
// whole names: "Twi" is refused, and "random" gives a choice with no fixed species.
TEST(OptionNames, AcceptNamesAsAUserTypesThem) {
    for (const char* name : {"Twi\u00B4lek", "Twi'lek", "twilek", "TWI LEK", "Twi\u2019lek"}) {
        const auto choice = speciesFromName(name);
        ASSERT_TRUE(choice) << name;
        EXPECT_EQ(choice->fixed, Species::Twilek) << name;
    }
    EXPECT_EQ(speciesFromName("mon calamari")->fixed, Species::MonCalamari);
    EXPECT_EQ(speciesFromName("random")->fixed, std::nullopt);
    EXPECT_FALSE(speciesFromName("Twi"));

    // Type names match a whole caption or either half of one split at '/'; "med" and "user" are
    // not a whole half and are refused.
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

    // Levels are taken by caption, in any case, or by number; "0" is refused.
    EXPECT_EQ(levelFromName("Experinced"), 2);
    EXPECT_EQ(levelFromName("experienced"), 2);
    EXPECT_EQ(levelFromName("Major hero/villan"), 6);
    EXPECT_EQ(levelFromName("3"), 3);
    EXPECT_FALSE(levelFromName("0"));
}

// Two system sources must start differently, which is judged on the first 200 bytes of each run's
// 1000 sheets. Then, within one run, no more than one name may be identical to the name just
// before it.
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
        // Takes the text from "NAME: " up to the '\r' that ends its line.
        const std::string name = a.substr(at, a.find('\r', at) - at);
        if (name == previous) ++sameAsPrevious;
        previous = name;
    }
    EXPECT_LE(sameAsPrevious, 1);
}


// --- formats, files and read-back ---------------------------------------------

namespace fs = std::filesystem;

// A folder of its own for a test, removed afterwards.
class TempFolder {
public:
    // A folder of its own: CTest runs each test as a process of its own,
    // side by side, and a name made up here could meet another's.
    TempFolder() {
        // mkdtemp fills in the XXXXXX and creates the folder in one step, so two test processes
        // running side by side never get the same one. A failure throws, which stops the test
        // before anything is written.
        std::string name = (fs::temp_directory_path() / "npcgen-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder under " + name);
        path_ = name;
    }
    // remove_all takes away the folder and everything the test wrote into it.
    ~TempFolder() { fs::remove_all(path_); }
    // Copying is deleted, because two copies would each try to remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The file is read in binary so that CRLF line ends come back unchanged for byte comparisons.
std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary ofstream is flushed and closed at the end of this statement, so the file is
// complete before the next call reads it.
void store(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// These are the same sheets that runWith gives for "-n count --seed seed", which is what the
// output-file test relies on.
std::string seededRun(int count, std::uint64_t seed) {
    GeneratorOptions options;
    options.count = static_cast<std::int16_t>(count);
    auto random = Pcg32RandomSource::reproducible(seed);
    return generateSheets(options, random);
}

// The names are sorted because directory_iterator gives no fixed order.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each format made straight from a seeded run must equal the same format made by reading that
// run's sheet text back in. JSON made straight from a run also carries madeWith on every
// character, here level 1 with nothing fixed; it is checked and removed before the comparison. The
// last line takes JSON back to sheet text and expects the original sheets.
TEST(TextMode, EveryFormatOfARunReadsBackToItsSheets) {
    const std::string sheets = seededRun(12, 77);
    const std::vector<std::string> run{"-n", "12", "--seed", "77"};
    for (const char* format : {"text", "json", "markdown", "foundry"}) {
        SCOPED_TRACE(format);
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--format", format});
        const Outcome written = runWith(args);
        EXPECT_EQ(written.status, kExitOk) << written.err;
        EXPECT_EQ(written.err, "");
        // The same characters whether made now or read from their sheets;
        // JSON also says what a run's characters were made with, which
        // their sheets do not.
        const std::string readBack = runWith({"--input", "-", "--format", format}, sheets).out;
        if (std::string_view(format) != "json") {
            EXPECT_EQ(written.out, readBack);
            continue;
        }
        nlohmann::json made = nlohmann::json::parse(written.out);
        for (nlohmann::json& character : made["characters"]) {
            EXPECT_EQ(character["madeWith"], nlohmann::json::parse(R"({"level": 1, "species": null, "type": null,
                "mostlyHumans": false, "noShamansOrSavages": false})"));
            character.erase("madeWith");
        }
        EXPECT_EQ(made, nlohmann::json::parse(readBack));
    }
    EXPECT_EQ(runWith({"--input", "-"}, runWith({"-n", "12", "--seed", "77", "--format", "json"}).out).out, sheets);
}

// The default line ends are CRLF. --line-ends lf must give exactly what withLineEnds makes of the
// CRLF output, while cr is refused.
TEST(TextMode, LineEndsAreCrLfUnlessAskedForLf) {
    const Outcome crlf = runWith({"-n", "2", "--seed", "5"});
    const Outcome lf = runWith({"-n", "2", "--seed", "5", "--line-ends", "lf"});
    EXPECT_NE(crlf.out.find("\r\nMOVE: "), std::string::npos);
    EXPECT_EQ(lf.out.find('\r'), std::string::npos);
    EXPECT_EQ(withLineEnds(crlf.out, LineEnds::Lf), lf.out);
    // A line of grep's kind now ends where the number does.
    EXPECT_NE(lf.out.find("\nMOVE: "), std::string::npos);
    const Outcome markdown = runWith({"-n", "2", "--seed", "5", "--format", "markdown"});
    EXPECT_NE(markdown.out.find("\r\n"), std::string::npos);
    // Markdown uses CRLF too: the line break after the first '\n' must be "\r\n", so its '\r' sits
    // one byte before its '\n'.
    EXPECT_EQ(markdown.out.find("\n", markdown.out.find("\n") + 1) - 1, markdown.out.find("\r", markdown.out.find("\n") + 1));
    EXPECT_EQ(runWith({"--line-ends", "cr"}).status, kExitBadInput);
    EXPECT_EQ(runWith({"--format", "yaml"}).status, kExitBadInput);
}

// A line that no sheet starts with is put in front, and the last sheet's SEX: line becomes
// GENDER:. That leaves two unread parts, and of the three characters two are read. Each unread
// part is reported with its line and a caret under it, and the status is kExitUnreadParts.
TEST(TextMode, UnreadPartsAreWrittenWhereTheFormatKeepsThemAndListed) {
    std::string text = seededRun(3, 9);
    text.insert(0, "Cast for session 4\r\n\r\n");
    text.replace(text.rfind("SEX: "), 5, "GENDER: ");
    // The GENDER line's 1-based number in the whole text: the count of '\n' bytes before it, plus
    // one.
    const auto genderLine = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find("GENDER")), '\n') + 1;
    const Outcome json = runWith({"--input", "-", "--format", "json"}, text);
    EXPECT_EQ(json.status, kExitUnreadParts);
    const nlohmann::json document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["characters"].size(), 2U);
    ASSERT_EQ(document["unread"].size(), 2U);
    EXPECT_EQ(document["unread"][0]["text"], "Cast for session 4");
    EXPECT_EQ(json.err,
              "npcgen: standard input: sheet 1, line 1: expected a line starting with 'NAME:' (not read as a "
              "sheet; kept in the output)\n"
              "  Cast for session 4\n"
              "  ^\n"
              "npcgen: standard input: sheet 3, line " + std::to_string(genderLine) +
                  ": expected a line starting with 'SEX:' (not read as a sheet; kept in the output)\n"
              "  GENDER: Male \n"
              "  ^\n"
              "npcgen: 2 parts of standard input not read; 2 characters written\n");
    const Outcome sheets = runWith({"--input", "-"}, text);
    EXPECT_EQ(sheets.status, kExitUnreadParts);
    EXPECT_EQ(readSheets(sheets.out).roster.characters.size(), 2U);
    // Sheet text keeps every part in its place: the input's own bytes, and
    // again after a trip through JSON, whose messages name no line of the
    // JSON (a '{' once stood under the sheet text's line numbers).
    EXPECT_EQ(sheets.out, text);
    EXPECT_EQ(sheets.err, json.err);
    const Outcome back = runWith({"--input", "-", "--format", "text"}, json.out);
    EXPECT_EQ(back.status, kExitUnreadParts);
    EXPECT_EQ(back.out, text);
    // After the trip through JSON, each message names the part as kept from the earlier sheet text
    // and shows no quoted line or caret.
    EXPECT_EQ(back.err,
              "npcgen: standard input: a part kept from the sheet text it was saved from, sheet 1, line 1: expected a "
              "line starting with 'NAME:' (not read as a sheet; kept in the output)\n"
              "npcgen: standard input: a part kept from the sheet text it was saved from, sheet 3, line " +
                  std::to_string(genderLine) +
                  ": expected a line starting with 'SEX:' (not read as a sheet; kept in the output)\n"
                  "npcgen: 2 parts of standard input not read; 2 characters written\n");
}

// 18446744073709551615 is the largest unsigned 64-bit value. It is out of forcePoints' allowed
// range, so the character is refused by number and field name. Its JSON is kept in the text output
// with the number intact, and no "-1" stands in for it.
TEST(TextMode, NumbersOfJsonThatNoSheetHoldsAreRefusedByCharacterAndField) {
    nlohmann::json cast = nlohmann::json::parse(runWith({"-n", "3", "--seed", "4", "--format", "json"}).out);
    cast["characters"][1]["forcePoints"] = 18446744073709551615ULL;
    const Outcome outcome = runWith({"--input", "-", "--format", "text"}, cast.dump(2));
    EXPECT_EQ(outcome.status, kExitUnreadParts);
    EXPECT_EQ(outcome.err,
              "npcgen: standard input: character 2: 'forcePoints' must be a whole number from -1000000 to 1000000, "
              "not 18446744073709551615 (not read as a sheet; kept in the output)\n"
              "npcgen: 1 part of standard input not read; 2 characters written\n");
    EXPECT_EQ(outcome.out.find("FORCE POINTS?: -1"), std::string::npos);
    EXPECT_NE(outcome.out.find("\"forcePoints\": 18446744073709551615"), std::string::npos);
}

// Column 10 in the non-UTF-8 case is the byte after the nine bytes of "NAME: Twi". Each refusal
// has its own status and one exact message, and writes nothing to standard output.
TEST(TextMode, InputThatCannotBeUsedIsRefused) {
    TempFolder folder;
    store(folder / "latin1.txt", "NAME: Twi\xB4lek");
    store(folder / "empty.txt", "");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--input", (folder / "missing.txt").string()}, kExitFileError,
         "npcgen: cannot read " + (folder / "missing.txt").string() + ": No such file or directory\n"},
        {{"--input", folder.path().string()}, kExitFileError,
         "npcgen: cannot read " + folder.path().string() + ": it is a folder\n"},
        {{"--input", (folder / "latin1.txt").string()}, kExitBadInput,
         "npcgen: " + (folder / "latin1.txt").string() + ": the input is not UTF-8 text (line 1, column 10); save it as UTF-8\n"},
        {{"--input", (folder / "empty.txt").string()}, kExitBadInput,
         "npcgen: " + (folder / "empty.txt").string() + ": the input is empty\n"},
        {{"--input", "-", "--count", "3"}, kExitBadInput,
         "npcgen: --input reads sheets; it takes no --print and no options of a run (--count, --level, --species, "
         "--type, --seed, ...)\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runWith(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.message);
        EXPECT_EQ(outcome.out, "");
    }
}

// The file must hold exactly the run's sheets. A second run without --force is refused and leaves
// the first file unchanged, while --force replaces it.
TEST(TextMode, OutputFilesAreWholeAndNeverOverwrittenUnasked) {
    TempFolder folder;
    const fs::path file = folder / "cast.txt";
    EXPECT_EQ(runWith({"-n", "2", "--seed", "3", "--output", file.string()}).status, kExitOk);
    EXPECT_EQ(contents(file), seededRun(2, 3));

    const Outcome again = runWith({"-n", "4", "--seed", "4", "--output", file.string()});
    EXPECT_EQ(again.status, kExitFileError);
    EXPECT_EQ(again.err, "npcgen: " + file.string() + " exists; use --force to overwrite it\n");
    EXPECT_EQ(contents(file), seededRun(2, 3));

    EXPECT_EQ(runWith({"-n", "4", "--seed", "4", "--output", file.string(), "--force"}).status, kExitOk);
    EXPECT_EQ(contents(file), seededRun(4, 4));

    // A path that cannot be written leaves nothing behind.
    const Outcome blocked = runWith({"-n", "1", "--output", (file / "under-a-file.txt").string()});
    EXPECT_EQ(blocked.status, kExitFileError);
    EXPECT_EQ(blocked.err.rfind("npcgen: cannot write " + (file / "under-a-file.txt").string() + ": ", 0), 0U);
    const Outcome onAFolder = runWith({"-n", "1", "--output", folder.path().string(), "--force"});
    EXPECT_EQ(onAFolder.status, kExitFileError);
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"cast.txt"}));
}

// The characters are renamed in JSON and fed back in. One name is a duplicate, which gets " (2)".
// The other contains "../", ':' and quotes; these become underscores, so its file stays inside the
// folder.
TEST(TextMode, FoundryActorsGoOneFilePerCharacterIntoAFolder) {
    TempFolder folder;
    const fs::path actors = folder / "actors";
    std::string sheets = seededRun(3, 21);
    // Two characters of one name, and a name that is no file name.
    const nlohmann::json cast = nlohmann::json::parse(runWith({"--input", "-", "--format", "json"}, sheets).out);
    nlohmann::json renamed = cast;
    renamed["characters"][1]["name"] = cast["characters"][0]["name"];
    renamed["characters"][2]["name"] = "../Boss: the \"Chief\"";
    const Outcome written = runWith({"--input", "-", "--format", "foundry", "--output", actors.string()}, renamed.dump());
    EXPECT_EQ(written.status, kExitOk) << written.err;
    const std::string first = cast["characters"][0]["name"];
    // The tokens the actors name go into a folder beside them.
    EXPECT_EQ(filesIn(actors),
              (std::vector<std::string>{first + " (2).json", first + ".json", "_Boss_ the _Chief_.json", "npcgen-tokens"}));
    const nlohmann::json firstActor = nlohmann::json::parse(contents(actors / (first + ".json")));
    // The actor's img is a path relative to the actors folder and must name a file that was
    // written.
    EXPECT_TRUE(fs::is_regular_file(actors / firstActor["img"].get<std::string>())) << firstActor["img"];
    EXPECT_EQ(nlohmann::json::parse(contents(actors / (first + ".json")))["name"], first);

    // Nothing is written over an existing file unasked, not even the others.
    fs::remove(actors / (first + " (2).json"));
    store(actors / (first + ".json"), "mine");
    const Outcome again = runWith({"--input", "-", "--format", "foundry", "--output", actors.string()}, renamed.dump());
    EXPECT_EQ(again.status, kExitFileError);
    EXPECT_EQ(again.err, "npcgen: " + (actors / (first + ".json")).string() + " exists; use --force to overwrite it\n");
    EXPECT_EQ(contents(actors / (first + ".json")), "mine");
    EXPECT_FALSE(fs::exists(actors / (first + " (2).json")));

    EXPECT_EQ(runWith({"--input", "-", "--format", "foundry", "--output", actors.string(), "--force"}, renamed.dump())
                  .status,
              kExitOk);
    EXPECT_NE(contents(actors / (first + ".json")), "mine");

    // A name of a JSON file is refused, and nothing is made.
    for (const std::string name : {"one.json", "Cast.JSON"}) {
        const Outcome file = runWith({"-n", "2", "--format", "foundry", "--output", (folder / name).string()});
        EXPECT_EQ(file.status, kExitBadInput);
        EXPECT_EQ(file.err, "npcgen: --output \"" + (folder / name).string() +
                                "\" names a file, but the actors go into a folder, one file each: name the folder "
                                "(for example --output actors/)\n");
        EXPECT_FALSE(fs::exists(folder / name));
    }

    // A folder that cannot be made.
    store(folder / "plain", "x");
    const Outcome blocked = runWith({"-n", "1", "--format", "foundry", "--output", (folder / "plain").string()});
    EXPECT_EQ(blocked.status, kExitFileError);
    EXPECT_EQ(blocked.err, "npcgen: cannot write into " + (folder / "plain").string() + ": it is not a folder\n");
}

// The pack's documents as Foundry's import sees them: each actor with its
// items in place of their ids, and the folders.
struct PackDocuments {
    std::vector<nlohmann::json> actors;
    std::vector<nlohmann::json> folders;
};

// Entries are gathered into a map by key. Keys starting "!folders!" are folders and keys starting
// "!actors!" are actors, and an actor's key must be "!actors!" plus its _id. Each item id in an
// actor is replaced by the document under "!actors.items!<actor id>.<item id>". Actors come back
// in key order.
PackDocuments packDocuments(const fs::path& pack) {
    const FoundryPackReading reading = readFoundryPack(pack);
    EXPECT_FALSE(reading.problem) << *reading.problem;
    std::map<std::string, nlohmann::json> byKey;
    for (const FoundryPackEntry& entry : reading.entries) byKey[entry.key] = nlohmann::json::parse(entry.value);
    PackDocuments documents;
    for (auto& [key, value] : byKey) {
        if (key.rfind("!folders!", 0) == 0) documents.folders.push_back(value);
        if (key.rfind("!actors!", 0) != 0) continue;
        EXPECT_EQ(key, "!actors!" + value["_id"].get<std::string>());
        nlohmann::json actor = value;
        for (nlohmann::json& item : actor["items"]) {
            const std::string itemKey = "!actors.items!" + value["_id"].get<std::string>() + "." + item.get<std::string>();
            EXPECT_TRUE(byKey.contains(itemKey)) << itemKey;
            item = byKey[itemKey];
        }
        documents.actors.push_back(actor);
    }
    return documents;
}

// A module holds the cast's actors exactly as --format foundry writes them,
// in one folder named after the run or the input file; its folder is made
// whole or not at all, and replaced only with --force.
TEST(TextMode, FoundryModuleIsWrittenWholeAndNeverOverAFolderUnasked) {
    // The module's id comes from the folder name. Its first pack holds the actors, bound to the
    // system the manifest requires, and its second holds the journal.
    TempFolder folder;
    const fs::path module = folder / "my-cast";
    const std::vector<std::string> run{"-n", "6", "--seed", "31"};
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--format", "foundry-module", "--output", module.string()});
    const Outcome written = runWith(args);
    ASSERT_EQ(written.status, kExitOk) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"my-cast"});

    const nlohmann::json manifest = nlohmann::json::parse(contents(module / "module.json"));
    EXPECT_EQ(manifest["id"], "my-cast");
    // The cast's actors, then the game master's journal.
    ASSERT_EQ(manifest["packs"].size(), 2U);
    EXPECT_EQ(manifest["packs"][0]["type"], "Actor");
    EXPECT_EQ(manifest["packs"][1]["type"], "JournalEntry");
    EXPECT_EQ(manifest["packs"][0]["system"], manifest["relationships"]["systems"][0]["id"]);
    const PackDocuments pack = packDocuments(module / manifest["packs"][0]["path"].get<std::string>());
    std::vector<std::string> actorArgs = run;
    actorArgs.insert(actorArgs.end(), {"--format", "foundry"});
    const nlohmann::json actors = nlohmann::json::parse(runWith(actorArgs).out);
    ASSERT_EQ(pack.actors.size(), actors.size());
    std::map<std::string, nlohmann::json> actorById;
    for (const nlohmann::json& actor : pack.actors) actorById[actor["_id"]] = actor;
    // The same actors, their tokens in the module's own folder. On standard
    // output no token is written, so none is named there.
    const std::string tokens = "modules/my-cast/tokens/";
    // Each actor from standard output has no img and no token texture. Once both are set to the
    // packed actor's token path under modules/my-cast/tokens/, it must equal the packed actor
    // exactly, and the token file must exist in the module's tokens folder.
    for (nlohmann::json actor : actors) {
        EXPECT_FALSE(actor.contains("img"));
        EXPECT_FALSE(actor["prototypeToken"].contains("texture"));
        const nlohmann::json& packed = actorById[actor["_id"]];
        const std::string img = packed["img"];
        ASSERT_TRUE(img.starts_with(tokens)) << img;
        EXPECT_TRUE(fs::is_regular_file(module / "tokens" / img.substr(tokens.size()))) << img;
        actor["img"] = img;
        actor["prototypeToken"]["texture"]["src"] = img;
        EXPECT_EQ(packed, actor);
    }
    ASSERT_EQ(pack.folders.size(), 1U);
    EXPECT_EQ(pack.folders[0]["name"], "run of seed 31");
    EXPECT_EQ(pack.folders[0]["_id"], actors[0]["folder"]);
    // The cores the OpenD6 Space system runs on, 12 and 13: no warning on
    // either; every document names a build of the verified core.
    EXPECT_EQ(manifest["compatibility"], nlohmann::json::parse(R"({"minimum": "12", "verified": "13"})"));
    EXPECT_EQ(manifest["relationships"]["systems"], nlohmann::json::parse(R"([{"id": "od6s", "type": "system"}])"));
    for (const nlohmann::json& actor : actors) EXPECT_TRUE(actor["_stats"]["coreVersion"].get<std::string>().starts_with("13."));
    EXPECT_TRUE(pack.folders[0]["_stats"]["coreVersion"].get<std::string>().starts_with("13."));

    // Not over a folder that holds anything, without --force; nothing is left
    // beside it either.
    store(module / "notes.txt", "mine");
    const std::string before = contents(module / "module.json");
    std::vector<std::string> other{"-n", "3", "--seed", "32", "--format", "foundry-module", "--output", module.string()};
    const Outcome again = runWith(other);
    EXPECT_EQ(again.status, kExitFileError);
    EXPECT_EQ(again.err, "npcgen: " + module.string() + " exists and is not empty; use --force to replace it\n");
    EXPECT_EQ(contents(module / "notes.txt"), "mine");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"my-cast"});
    other.push_back("--force");
    EXPECT_EQ(runWith(other).status, kExitOk);
    EXPECT_FALSE(fs::exists(module / "notes.txt"));
    EXPECT_EQ(packDocuments(module / "packs/characters").actors.size(), 3U);
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"my-cast"});

    // An empty folder is filled; a file is never replaced; a folder that
    // cannot be made leaves nothing behind.
    fs::create_directory(folder / "empty");
    store(folder / "session-4.txt", seededRun(2, 8));
    const Outcome fromFile = runWith({"--input", (folder / "session-4.txt").string(), "--format", "foundry-module",
                                      "--output", (folder / "empty").string()});
    EXPECT_EQ(fromFile.status, kExitOk) << fromFile.err;
    EXPECT_EQ(packDocuments(folder / "empty/packs/characters").folders.at(0)["name"], "session-4");
    store(folder / "plain", "x");
    // A plain file as the output, or a path below one, fails even with --force, and the file keeps
    // its contents.
    for (const std::string& place : {(folder / "plain").string(), (folder / "plain" / "under").string()}) {
        const Outcome blocked = runWith({"-n", "1", "--format", "foundry-module", "--output", place, "--force"});
        EXPECT_EQ(blocked.status, kExitFileError) << place;
        EXPECT_NE(blocked.err.find(place), std::string::npos) << blocked.err;
    }
    EXPECT_EQ(contents(folder / "plain"), "x");
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"empty", "my-cast", "plain", "session-4.txt"}));

    // A folder name Foundry would not load, or no folder at all: a bad value.
    const Outcome badName = runWith({"-n", "1", "--format", "foundry-module", "--output", (folder / "My Cast").string()});
    EXPECT_EQ(badName.status, kExitBadInput);
    EXPECT_NE(badName.err.find("try \"my-cast\""), std::string::npos) << badName.err;
    EXPECT_EQ(runWith({"-n", "1", "--format", "foundry-module"}).status, kExitBadInput);
    EXPECT_FALSE(fs::exists(folder / "My Cast"));
}

// Lists are written one name per line, in the window's order. Every type and level listed must be
// taken back by its parser, and an unknown list name is refused.
TEST(TextMode, ListsOneNamePerLineInTheWindowsOrder) {
    EXPECT_EQ(runWith({"--list", "formats"}).out, "text\nmarkdown\njson\nfoundry\nfoundry-module\n");
    const std::string species = runWith({"--list", "species"}).out;
    EXPECT_EQ(species.rfind("Random\nAqualish\nBarabel\nBith\nDevaronian\n", 0), 0U);
    EXPECT_NE(species.find("\nMon Calamari\nQuarren\n"), std::string::npos);
    EXPECT_EQ(runWith({"--list", "types"}).out.rfind("Random\nBountyhunter/ Outlaw\nDoctor/Medic\nForce user\n", 0), 0U);
    EXPECT_EQ(runWith({"--list", "levels"}).out.rfind("Trained\nExperinced\n", 0), 0U);
    // Every name listed is a name the options take.
    std::istringstream types(runWith({"--list", "types"}).out);
    for (std::string type; std::getline(types, type);) EXPECT_TRUE(classFromName(type)) << type;
    std::istringstream levels(runWith({"--list", "levels"}).out);
    for (std::string level; std::getline(levels, level);) EXPECT_TRUE(levelFromName(level)) << level;
    const Outcome bad = runWith({"--list", "planets"});
    EXPECT_EQ(bad.status, kExitBadInput);
}

// A story run must be the plain run's sheets with one block added per sheet; each block is cut out
// here and the rest compared. The same seed must give the same stories, and JSON read back to text
// must give the same bytes.
TEST(TextMode, StoriesAreTheRunsSheetsPlusTheirBlocksAndComeBackWithTheSeed) {
    const Outcome plain = runWith({"--seed", "42", "-n", "20"});
    const Outcome story = runWith({"--seed", "42", "-n", "20", "--story"});
    ASSERT_EQ(story.status, kExitOk) << story.err;
    EXPECT_EQ(story.out, runWith({"--seed", "42", "-n", "20", "--story"}).out);
    std::string stripped = story.out;
    std::size_t blocks = 0;
    // The search resumes at the same place, because the block that started there has just been
    // erased.
    for (std::size_t at = stripped.find("\r\n\r\nLOOKS: "); at != std::string::npos;
         at = stripped.find("\r\n\r\nLOOKS: ", at)) {
        // Erases from the empty line before "LOOKS: " up to the CRLF that ends the "VOICE: " line,
        // leaving that CRLF as the sheet's next line break.
        stripped.erase(at, stripped.find("\r\n", stripped.find("\r\nVOICE: ", at) + 2) - at);
        // The ties to others of the cast close the block.
        if (stripped.compare(at, 8, "\r\nTIES: ") == 0) stripped.erase(at, stripped.find("\r\n", at + 2) - at);
        ++blocks;
    }
    EXPECT_EQ(blocks, 20U);
    EXPECT_EQ(stripped, plain.out);
    // JSON carries the stories, and back to text gives the same bytes.
    const Outcome json = runWith({"--seed", "42", "-n", "20", "--story", "--format", "json"});
    const nlohmann::json fields = nlohmann::json::parse(json.out)["characters"][3]["story"];
    // Every story field except the optional ties must be present.
    EXPECT_EQ(fields.size() - fields.count("ties"), kStoryFieldCount);
    EXPECT_EQ(runWith({"--input", "-"}, json.out).out, story.out);
    // Without a seed, stories are new every run.
    EXPECT_NE(runWith({"-n", "5", "--story"}).out, runWith({"-n", "5", "--story"}).out);
}

// A table file replaces only the tables it names. Here only "hook" is replaced, so the expected
// output is the built-in story run with each HOOK line's text swapped for the file's.
TEST(TextMode, StoryTablesOfTheGameMastersOwnOrARefusalNamingTheFileAndLine) {
    TempFolder folder;
    store(folder / "hooks.json", "{\n  \"replace\": [\"hook\"],\n  \"hook\": [{\"text\": \"Was at the siege of Kessa\"}]\n}\n");
    store(folder / "fur.json", "{\n  \"replace\": [\"looks\"],\n  \"looks\": [\n    {\"text\": \"Fur\", \"species\": [\"Wookiee\"]}\n  ]\n}\n");
    store(folder / "broken.json", "{\n  \"hook\": [\n    {\"text\": \"x\"\n  ]\n}\n");
    const std::string hooks = (folder / "hooks.json").string();
    const Outcome own = runWith({"--seed", "3", "-n", "4", "--story-tables", hooks});
    ASSERT_EQ(own.status, kExitOk) << own.err;
    const Outcome builtIn = runWith({"--seed", "3", "-n", "4", "--story"});
    // The hook is the file's; every other line is as without it.
    std::string expected = builtIn.out;
    for (std::size_t at = expected.find("HOOK: "); at != std::string::npos; at = expected.find("HOOK: ", at + 1)) {
        // The text from just after "HOOK: " (six bytes) up to the line's CRLF is replaced.
        expected.replace(at + 6, expected.find("\r\n", at) - at - 6, "Was at the siege of Kessa");
    }
    EXPECT_EQ(own.out, expected);

    const struct {
        std::string file;
        std::string message;
    } refusals[] = {
        {(folder / "fur.json").string(), ":3: 'looks' has no entry that fits a Gamorian bountyhunter/outlaw of level 1 "
                                         "(no sheets were made)\n"},
        {(folder / "broken.json").string(), ":4: not valid JSON: syntax error while parsing object - unexpected ']'; "
                                            "expected '}' (no sheets were made)\n"},
        {(folder / "missing.json").string(), ""},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.file);
        const Outcome refused = runWith({"--seed", "3", "--story-tables", hooks, "--story-tables", refusal.file});
        EXPECT_EQ(refused.status, kExitBadInput);
        EXPECT_EQ(refused.out, "");
        if (!refusal.message.empty()) {
            EXPECT_EQ(refused.err, "npcgen: " + refusal.file + refusal.message);
        }
        EXPECT_NE(refused.err.find(refusal.file), std::string::npos) << refused.err;
    }
    // Stories are made only for a new run, so --story is refused with --input.
    EXPECT_EQ(runWith({"--input", "-", "--story"}, builtIn.out).status, kExitBadInput);
}

}  // namespace
}  // namespace npcgen
