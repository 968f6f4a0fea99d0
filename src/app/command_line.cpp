/*
 * Parses the command line with CLI11 and takes one of three paths: --list prints accepted names;
 * no text-mode option at all opens the window; otherwise a text-mode call either makes a run or
 * reads sheets or npcgen's JSON, then writes the roster through an Output. Mistakes in what the
 * user gave are thrown as BadInput and failures to write as FileTrouble, each caught in one place
 * and turned into its own exit code with an "npcgen: " message on err. The Output is built before
 * the run or the reading, so a bad format, output path or module folder name is refused before any
 * work. After writing, each unread part of the input is reported with its line and a caret, and
 * the exit code tells that parts were not read.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "app/file_io.h"
#include "app/system_random_source.h"
#include "export/export_service.h"
#include "frontend/option_names.h"
#include "reading/sheet_reader.h"
#include "run/generation_run.h"
#include "story/story_deck.h"
#include "writing/foundry_module.h"
#include "writing/line_ends.h"
#include "writing/run_text.h"

namespace npcgen {
namespace {

// Thrown for whatever the user gave wrong (options, names, story table files, input text);
// runCommandLine turns it into kExitBadInput.
struct BadInput {
    std::string message;
};

// Thrown only when writing the result fails; kept apart from BadInput so the caller can return
// kExitFileError instead of kExitBadInput.
struct FileTrouble {
    std::string message;
};

// Puts ", " only between names: {"text", "json"} gives "text, json", and an empty list gives an
// empty string.
std::string joined(const std::vector<std::string_view>& names) {
    std::string list;
    for (const std::string_view name : names) list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

// In the order exportFormats() lists them; used both by --list and by the refusal of an unknown
// format.
std::vector<std::string_view> formatNames() {
    std::vector<std::string_view> names;
    for (const ExportFormatFacts& format : exportFormats()) names.push_back(format.name);
    return names;
}

// A path that names a JSON file (any case), not a folder.
bool endsWithJson(std::string_view path) {
    constexpr std::string_view kJson = ".json";
    if (path.size() < kJson.size()) return false;
    const std::string_view end = path.substr(path.size() - kJson.size());
    // Only the path's characters are lowered, and only ASCII capitals, since kJson is already
    // lower case: "Actors.JSON" matches, while a path shorter than five characters never does.
    return std::equal(end.begin(), end.end(), kJson.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

GeneratorOptions optionsFrom(const OptionNames& names) {
    NamedOptions named = optionsFromNames(names);
    // optionsFromNames gives either options or a refusal message, and the refusal becomes the
    // user's error.
    if (!named.options) throw BadInput{std::move(named.refusal)};
    return *named.options;
}

ExportFormat formatFrom(const std::string& name) {
    if (const std::optional<ExportFormat> format = exportFormatFromName(name)) return *format;
    // The refusal lists every accepted format name, so the user need not run --list.
    throw BadInput{"unknown format " + inQuotes(name) + "; accepted: " + joined(formatNames())};
}

// Only the exact lower-case words are accepted; "CRLF" is refused.
LineEnds lineEndsFrom(const std::string& name) {
    if (name == "crlf") return LineEnds::CrLf;
    if (name == "lf") return LineEnds::Lf;
    throw BadInput{"unknown line ends " + inQuotes(name) + "; accepted: crlf, lf"};
}

// The stories' deck of a run: the built-in tables and the game master's
// files in the order given, drawn from the seed's own story seed or, for a
// run without one, from the system's entropy.
std::unique_ptr<StoryDeck> storyDeckFrom(const std::vector<std::string>& files, const std::string& seed, bool seeded,
                                         std::istream& in) {
    // Starts from the built-in tables and adds each file in the order given; the tables are shared
    // because the run's TieDraw also takes them through tablesShared().
    auto tables = std::make_shared<StoryTables>(StoryTables::builtIn());
    for (const std::string& path : files) {
        InputFile file = readInputFile(path, in, kLargestInput);
        if (file.problem) throw BadInput{"--story-tables: " + *file.problem};
        // A path of "-" reads standard input and is named "standard input" in the table's
        // messages.
        if (auto problem = tables->addFile(path == "-" ? "standard input" : path, file.text)) {
            throw BadInput{*problem + " (no sheets were made)"};
        }
    }
    // The seed is dereferenced without a check; this holds because the caller calls randomFrom
    // first, which throws BadInput for a seed seedFromName cannot read, so that order must stay.
    const std::uint64_t storySeed = seeded ? storySeedFromRunSeed(*seedFromName(seed)) : entropySeed();
    return std::make_unique<StoryDeck>(std::move(tables), storySeed);
}

std::unique_ptr<RandomSource> randomFrom(const std::string& seed, bool seeded) {
    // Without --seed the system's random source is used; a seed is turned into a seeded source or
    // refused with seedRefusal's message.
    if (!seeded) return makeSystemRandomSource();
    const std::optional<std::uint64_t> value = seedFromName(seed);
    if (!value) throw BadInput{seedRefusal(seed)};
    return makeSeededRandomSource(*value);
}

// The one-line-per-name lists that --list WHAT prints, for scripts and the
// shell's completion.
std::optional<std::vector<std::string_view>> listNamed(const std::string& what) {
    // An unknown WHAT gives nullopt, which the caller reports as bad input.
    if (what == "levels") return levelNames();
    if (what == "species") return speciesNames();
    if (what == "types") return classNames();
    if (what == "formats") return formatNames();
    return std::nullopt;
}

// The line of the text where an unread part stopped, and a caret under the
// spot, so the user sees what was wrong without opening the file.
void showSpot(std::ostream& err, const std::vector<std::string_view>& lines, const UnreadPart& part) {
    // Lines and columns count from 1; a line outside the text prints nothing, as for JSON input,
    // where the list of lines is empty.
    if (part.line < 1 || static_cast<std::size_t>(part.line) > lines.size()) return;
    err << "  " << lines[static_cast<std::size_t>(part.line) - 1] << '\n';
    // Both lines get the same two-space indent so the caret stays under the spot: column 4 puts
    // three spaces before it, and a column below 1 is treated as 1.
    err << "  " << std::string(static_cast<std::size_t>(std::max(part.column, 1) - 1), ' ') << "^\n";
}

// What one text mode call writes: a roster in a format, to standard output,
// a file or a folder.
class Output {
public:
    Output(ExportFormat format, LineEnds lineEnds, std::string path, bool overwrite)
        : format_(format), lineEnds_(lineEnds), path_(std::move(path)), overwrite_(overwrite) {
        // Only foundry-module is checked here: it needs a folder, and that folder's name must be
        // an acceptable module id.
        if (format_ != ExportFormat::FoundryModule) return;
        if (path_.empty()) throw BadInput{"--format foundry-module writes a module folder: give it with --output DIR"};
        std::filesystem::path place = path_.lexically_normal();
        // A trailing separator leaves an empty file name after normalising, so "mods/cast/" takes
        // its parent "mods/cast" and checks "cast".
        if (place.filename().empty()) place = place.parent_path();
        if (auto problem = foundryModuleIdProblem(place.filename().string())) {
            throw BadInput{"--output " + inQuotes(path_.string()) + ": " + *problem};
        }
    }

    // Writes the roster; throws FileTrouble when a file cannot be written.
    // `castName` names a module's pack folder.
    void write(const Roster& roster, std::ostream& out, const std::string& castName) const {
        // Three ways out: a module folder; a folder of one file per character when a path is
        // given; otherwise one text, to standard output or to a file.
        if (format_ == ExportFormat::FoundryModule) {
            if (auto problem = writeFoundryModule(roster, path_, castName, overwrite_)) throw FileTrouble{*problem};
            return;
        }
        // A one-file-per-character format without --output falls through and writes one text to
        // standard output.
        if (exportFormatFacts(format_).filePerCharacter && !path_.empty()) {
            writeFolderOfFiles(roster);
            return;
        }
        const std::string bytes = exportText(roster, format_, lineEnds_);
        if (path_.empty()) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Flushed before the stream is tested, so a failing write is caught here rather than
            // lost at exit.
            out.flush();
            if (!out) throw FileTrouble{"cannot write to standard output"};
            return;
        }
        if (auto problem = writeWholeFile(path_, bytes, overwrite_)) throw FileTrouble{*problem};
    }

    ExportFormat format() const { return format_; }

private:
    void writeFolderOfFiles(const Roster& roster) const {
        std::vector<FolderFile> files;
        // The characters' files go first, then the pictures they name, and the whole set is handed
        // to writeFolder at once.
        for (ExportedFile& file : exportRoster(roster, format_, lineEnds_)) {
            files.push_back({std::move(file.name), std::move(file.bytes)});
        }
        // The pictures the files name go beside them; one already there as
        // it would be written (an earlier export's) is no file in the way.
        for (ExportedFile& picture : exportPictures(roster, format_)) {
            // A picture already holding these exact bytes is skipped, so exporting again without
            // --force is not stopped by it.
            if (holdsExactly(path_ / picture.name, picture.bytes)) continue;
            files.push_back({std::move(picture.name), std::move(picture.bytes)});
        }
        const FolderResult result = writeFolder(path_, files, overwrite_);
        if (result.problem) {
            // The message adds how many files got written before the failure, for example " (3
            // files written before)", and adds nothing when there were none.
            throw FileTrouble{*result.problem + (result.written > 0 ? " (" + std::to_string(result.written) +
                                                                           " files written before)"
                                                                     : "")};
        }
    }

    ExportFormat format_;
    LineEnds lineEnds_;
    std::filesystem::path path_;
    bool overwrite_;
};

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
                   const std::function<int()>& openWindow) {
    CLI::App app{"Makes non-player characters for a D6 space-opera game. Without options it opens "
                 "the window; with --print it writes the sheets of one run to standard output, and with "
                 "--input it reads sheets and writes them in another format.",
                 "npcgen"};
    // NPCGEN_VERSION is supplied by the build; --version prints "npcgen " followed by it.
    app.set_version_flag("--version", std::string("npcgen ") + NPCGEN_VERSION);

    bool print = false;
    std::string list;
    OptionNames names;  // a run's options as the user names them
    std::string seed;
    std::string format = "text";
    std::string input;
    std::string output;
    bool force = false;
    std::string lineEnds = "crlf";
    bool story = false;
    std::vector<std::string> storyTables;

    app.add_flag("-p,--print", print, "Write the sheets of one run (UTF-8, CR LF line ends)");
    // expected(0, 1) lets --list stand without a value, which leaves list empty and prints all
    // four lists.
    auto* listOption = app.add_option("--list", list,
                                      "List the accepted levels, species, types and formats; with WHAT "
                                      "(levels, species, types or formats) one name per line")
                           ->expected(0, 1)
                           ->type_name("[WHAT]");
    auto* countOption = app.add_option("-n,--count", names.count, "Number of characters, 1 to 32767 (default 1)")
                            ->type_name("N");
    auto* levelOption = app.add_option("-l,--level", names.level, "Experience: 1 to 6 or its caption (default Trained)")
                            ->type_name("LEVEL");
    auto* speciesOption = app.add_option("-s,--species", names.species, "Species, or Random (default)")
                              ->type_name("SPECIES");
    auto* typeOption = app.add_option("-t,--type", names.characterClass,
                                      "Type: its caption or either half of it (medic, pirate), or Random (default)")
                           ->type_name("TYPE");
    auto* humansOption = app.add_flag("--mostly-humans", names.mostlyHumans, "A random species is mostly Human");
    auto* savagesOption = app.add_flag("--no-shamans-or-savages", names.noShamansOrSavages,
                                       "A random type is never a shaman or savage");
    auto* storyOption = app.add_flag("--story", story,
                                     "Give each character a story: looks, manner, wants, a quirk and a hook");
    auto* storyTablesOption = app.add_option("--story-tables", storyTables,
                                             "Draw stories also from a story tables FILE of your own (JSON, the form "
                                             "of story-tables.json); repeatable; implies --story")
                                  ->type_name("FILE");
    auto* seedOption = app.add_option("--seed", seed, "Make the run reproducible: same seed, same sheets")
                           ->type_name("N");
    auto* formatOption = app.add_option("-f,--format", format,
                                        "text (default), json, markdown, foundry (Foundry VTT actors) or foundry-module (a "
                                        "Foundry VTT module holding the cast in a compendium pack)")
                             ->type_name("FORMAT");
    auto* inputOption = app.add_option("-i,--input", input,
                                       "Read sheets, or npcgen's JSON, from FILE (- for standard input) "
                                       "instead of making a run")
                            ->type_name("FILE");
    auto* outputOption = app.add_option("-o,--output", output,
                                        "Write to PATH instead of standard output; for foundry, a folder "
                                        "of one file per character; for foundry-module, the module's folder")
                             ->type_name("PATH");
    auto* forceOption = app.add_flag("--force", force, "Overwrite files that exist");
    auto* lineEndsOption = app.add_option("--line-ends", lineEnds,
                                          "crlf (default, the sheet's own) or lf, for text and markdown")
                               ->type_name("ENDS");

    // CLI11 reports --help and --version as exceptions; both write to out and exit OK, while any
    // other parse error goes to err as bad input.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return kExitOk;
    } catch (const CLI::ParseError& error) {
        err << "npcgen: " << error.what() << " (see npcgen --help)\n";
        return kExitBadInput;
    }

    // --list is checked before anything else, so it wins over every other option given with it.
    if (listOption->count() > 0) {
        if (list.empty()) {
            out << "Levels: " << acceptedLevels() << '\n'
                << "Species: " << acceptedSpecies() << '\n'
                << "Types: " << acceptedClasses() << '\n'
                << "Formats: " << joined(formatNames()) << '\n';
            return kExitOk;
        }
        const auto names = listNamed(list);
        if (!names) {
            err << "npcgen: --list takes levels, species, types or formats, not " << inQuotes(list) << '\n';
            return kExitBadInput;
        }
        for (const std::string_view name : *names) out << name << '\n';
        return kExitOk;
    }

    // Any option that shapes a run; --input refuses all of these.
    const bool generationOption = countOption->count() > 0 || levelOption->count() > 0 ||
                                  speciesOption->count() > 0 || typeOption->count() > 0 ||
                                  humansOption->count() > 0 || savagesOption->count() > 0 || seedOption->count() > 0 ||
                                  storyOption->count() > 0 || storyTablesOption->count() > 0;
    const bool reading = inputOption->count() > 0;
    // Any text-mode option at all; with none, the window opens and its exit code is returned as it
    // is.
    const bool textMode = print || generationOption || reading || formatOption->count() > 0 ||
                          outputOption->count() > 0 || forceOption->count() > 0 || lineEndsOption->count() > 0;
    if (!textMode) return openWindow();

    Roster roster;
    std::string inputText;
    std::unique_ptr<Output> writer;
    try {
        if (reading && (generationOption || print)) {
            throw BadInput{"--input reads sheets; it takes no --print and no options of a run (--count, "
                           "--level, --species, --type, --seed, ...)"};
        }
        const ExportFormat chosen = formatFrom(format);
        // Formats of one file per character write into a folder, so an --output ending in .json is
        // refused before anything is made.
        if (exportFormatFacts(chosen).filePerCharacter && endsWithJson(output)) {
            throw BadInput{"--output " + inQuotes(output) + " names a file, but the actors go into a folder, one file "
                           "each: name the folder (for example --output actors/)"};
        }
        // Built before the run or the reading so its checks, such as the module folder name,
        // refuse early.
        writer = std::make_unique<Output>(chosen, lineEndsFrom(lineEnds), output, force);
        if (!reading) {
            const GeneratorOptions options = optionsFrom(names);
            // randomFrom must run before storyDeckFrom: it is what refuses a seed that cannot be
            // read.
            const auto random = randomFrom(seed, seedOption->count() > 0);
            const std::unique_ptr<StoryDeck> stories =
                story || !storyTables.empty() ? storyDeckFrom(storyTables, seed, seedOption->count() > 0, in) : nullptr;
            // The ties among the cast, drawn with its stories from their seed.
            const std::unique_ptr<TieDraw> ties =
                stories ? std::make_unique<TieDraw>(stories->tablesShared(), stories->seed()) : nullptr;
            // Plain sheet text to standard output with CR LF skips the roster and the exporter and
            // writes the text exactly as the run makes it.
            if (chosen == ExportFormat::SheetText && output.empty() && lineEnds == "crlf") {
                // The sheets as the run writes them, with nothing in between.
                const std::string text = generateSheets(options, *random, stories.get(), ties.get());
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
                out.flush();
                return kExitOk;
            }
            roster.characters = generateCharacters(options, *random, stories.get(), ties.get());
            // JSON carries them: a re-roll in the window makes each again so.
            GeneratorOptions made = options;
            // Each character records options for making one character, with the story flag as
            // used, so a re-roll makes a single one again.
            made.count = 1;
            made.story = stories != nullptr;
            for (Character& character : roster.characters) character.madeWith = made;
        } else {
            InputFile file = readInputFile(input, in, kLargestInput);
            if (file.problem) {
                err << "npcgen: " << *file.problem << '\n';
                // An input over kLargestInput counts as bad input; any other problem reading the
                // file counts as a file error.
                return file.tooLarge ? kExitBadInput : kExitFileError;
            }
            inputText = std::move(file.text);
            Reading read = npcgen::readSheetsOrJson(inputText);
            // A refusal is prefixed with the file's path, or "standard input" for "-".
            if (read.failure) throw BadInput{(input == "-" ? std::string("standard input") : input) + ": " + *read.failure};
            roster = std::move(read.roster);
        }
    } catch (const BadInput& bad) {
        err << "npcgen: " << bad.message << '\n';
        return kExitBadInput;
    }

    // Names a module's pack: the input file's stem ("crew.txt" gives "crew"), "run of seed N" for
    // a seeded run, or "run".
    std::string castName;
    if (reading) {
        castName = input == "-" ? std::string("standard input") : std::filesystem::path(input).stem().string();
    } else {
        castName = seedOption->count() > 0 ? "run of seed " + seed : std::string("run");
    }
    try {
        writer->write(roster, out, castName);
    } catch (const FileTrouble& trouble) {
        err << "npcgen: " << trouble.message << '\n';
        return kExitFileError;
    }

    // The output is written even when parts went unread; only then is the exit code other than OK.
    if (roster.unread.empty()) return kExitOk;
    const std::string source = input == "-" ? std::string("standard input") : input;
    // JSON input has no lines of sheets to show: its parts name the
    // character they were, or the sheet text they were kept from.
    const bool json = isJsonText(inputText);
    // Lines are split only for sheet text, so showSpot has no line to print for JSON input.
    const std::vector<std::string_view> lines = json ? std::vector<std::string_view>{} : textLines(inputText);
    for (const UnreadPart& part : roster.unread) {
        err << "npcgen: " << source << ": ";
        // In JSON, a part with a line number was kept from sheet text the JSON was saved from, so
        // the note says so.
        if (json && part.line > 0) err << "a part kept from the sheet text it was saved from, ";
        err << describe(part) << " (not read as a sheet";
        // Whether the unread part also appears in the output depends on the chosen format's
        // keepsUnreadParts.
        err << (exportFormatFacts(writer->format()).keepsUnreadParts ? "; kept in the output)\n" : ")\n");
        showSpot(err, lines, part);
    }
    // Singular and plural are chosen by count: "1 part of crew.txt not read; 3 characters
    // written".
    err << "npcgen: " << roster.unread.size() << (roster.unread.size() == 1 ? " part" : " parts")
        << " of " << source << " not read; " << roster.characters.size()
        << (roster.characters.size() == 1 ? " character" : " characters") << " written\n";
    // Characters were written, yet the exit code still says parts were left unread.
    return kExitUnreadParts;
}

}  // namespace npcgen
