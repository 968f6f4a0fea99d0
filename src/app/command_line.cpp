#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <ostream>
#include <string>

#include "app/option_names.h"
#include "app/system_random_source.h"
#include "sheet/generation_run.h"

namespace npcgen {
namespace {

constexpr int kMaxCount = 32767;

struct BadInput {
    std::string message;
};

std::optional<int> wholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

GeneratorOptions optionsFrom(const std::string& count, const std::string& level,
                             const std::string& species, const std::string& type, bool mostlyHumans,
                             bool noShamansOrSavages) {
    GeneratorOptions options;
    const std::optional<int> n = wholeNumber(count);
    if (!n || *n < 1 || *n > kMaxCount) {
        throw BadInput{"count " + inQuotes(count) + " is not a whole number from 1 to 32767"};
    }
    options.count = static_cast<std::int16_t>(*n);

    const std::optional<int> experience = levelFromName(level);
    if (!experience) {
        throw BadInput{"unknown level " + inQuotes(level) + "; accepted: " + acceptedLevels()};
    }
    options.experienceChoice = *experience;

    const auto speciesChoice = speciesFromName(species);
    if (!speciesChoice) {
        throw BadInput{"unknown species " + inQuotes(species) + "; accepted: " + acceptedSpecies()};
    }
    options.speciesChoice = speciesChoice->fixed;

    const auto classChoice = classFromName(type);
    if (!classChoice) {
        throw BadInput{"unknown type " + inQuotes(type) + "; accepted: " + acceptedClasses()};
    }
    options.classChoice = classChoice->fixed;

    options.mostlyHumans = mostlyHumans;
    options.noShamansOrSavages = noShamansOrSavages;
    return options;
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const std::function<int()>& openWindow) {
    CLI::App app{"Makes non-player characters for a D6 space-opera game. Without options it opens "
                 "the window; with --print it writes the sheets to standard output.",
                 "npcgen"};
    app.set_version_flag("--version", std::string("npcgen ") + NPCGEN_VERSION);

    bool print = false;
    bool list = false;
    std::string count = "1";
    std::string level = "1";
    std::string species = "Random";
    std::string type = "Random";
    bool mostlyHumans = false;
    bool noShamansOrSavages = false;
    std::string seed;

    app.add_flag("-p,--print", print, "Write the sheets of one run to standard output (CR LF, UTF-8)");
    app.add_flag("--list", list, "List the accepted levels, species and types");
    auto* countOption = app.add_option("-n,--count", count, "Number of characters, 1 to 32767 (default 1)")
                            ->type_name("N");
    auto* levelOption = app.add_option("-l,--level", level, "Experience: 1 to 6 or its caption (default Trained)")
                            ->type_name("LEVEL");
    auto* speciesOption = app.add_option("-s,--species", species, "Species, or Random (default)")
                              ->type_name("SPECIES");
    auto* typeOption = app.add_option("-t,--type", type, "Type (character class), or Random (default)")
                           ->type_name("TYPE");
    auto* humansOption = app.add_flag("--mostly-humans", mostlyHumans, "A random species is mostly Human");
    auto* savagesOption = app.add_flag("--no-shamans-or-savages", noShamansOrSavages,
                                       "A random type is never a shaman or savage");
    auto* seedOption = app.add_option("--seed", seed, "Make the run reproducible: same seed, same sheets")
                           ->type_name("N");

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

    if (list) {
        out << "Levels: " << acceptedLevels() << '\n'
            << "Species: " << acceptedSpecies() << '\n'
            << "Types: " << acceptedClasses() << '\n';
        return kExitOk;
    }

    const bool textMode = print || countOption->count() > 0 || levelOption->count() > 0 ||
                          speciesOption->count() > 0 || typeOption->count() > 0 ||
                          humansOption->count() > 0 || savagesOption->count() > 0 ||
                          seedOption->count() > 0;
    if (!textMode) return openWindow();

    GeneratorOptions options;
    std::unique_ptr<RandomSource> random;
    try {
        options = optionsFrom(count, level, species, type, mostlyHumans, noShamansOrSavages);
        if (seedOption->count() > 0) {
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
            if (seed.empty() || error != std::errc{} || end != seed.data() + seed.size()) {
                throw BadInput{"seed " + inQuotes(seed) + " is not a whole number from 0 to 18446744073709551615"};
            }
            random = makeSeededRandomSource(value);
        } else {
            random = makeSystemRandomSource();
        }
    } catch (const BadInput& bad) {
        err << "npcgen: " << bad.message << '\n';
        return kExitBadInput;
    }

    const std::string text = generateSheets(options, *random);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return kExitOk;
}

}  // namespace npcgen
