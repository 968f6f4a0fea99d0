#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>

#include "app/system_random_source.h"
#include "run/option_names.h"
#include "sheet/generation_run.h"

namespace npcgen {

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

    const NamedOptions named =
        optionsFromNames({count, level, species, type, mostlyHumans, noShamansOrSavages});
    if (!named.options) {
        err << "npcgen: " << named.refusal << '\n';
        return kExitBadInput;
    }
    std::unique_ptr<RandomSource> random;
    if (seedOption->count() > 0) {
        const std::optional<std::uint64_t> value = seedFromName(seed);
        if (!value) {
            err << "npcgen: " << seedRefusal(seed) << '\n';
            return kExitBadInput;
        }
        random = makeSeededRandomSource(*value);
    } else {
        random = makeSystemRandomSource();
    }

    const std::string text = generateSheets(*named.options, *random);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return kExitOk;
}

}  // namespace npcgen
