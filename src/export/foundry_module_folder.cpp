// Writing a Foundry VTT module folder: made whole beside its place, then
// renamed into it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "export/export_service.h"
#include "export/foundry_pack.h"
#include "writing/foundry_actors.h"
#include "writing/foundry_journal.h"
#include "writing/foundry_module.h"

namespace npcgen {
namespace {

namespace fs = std::filesystem;

// Text for an errno value, such as the one mkdtemp or rename leaves.
std::string describeError(int error) { return std::generic_category().message(error); }

// A new, empty folder beside `place`, named after it; empty when none can be made.
fs::path newFolderBeside(const fs::path& place, std::string_view purpose) {
    // For place "out/mod" and purpose ".old" this is "out/.mod.old.XXXXXX". mkdtemp replaces the
    // Xs in place, so the buffer becomes the folder's path. Being in the same parent keeps the
    // later renames within one folder.
    std::string pattern = (place.parent_path() / ("." + place.filename().string() + std::string(purpose) + ".XXXXXX")).string();
    // On failure errno is left set for the caller to report.
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    // mkdtemp makes it private; give it the permissions a new folder gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(pattern.c_str(), 0777 & ~mask);
    return pattern;
}

// Closing before the check makes a failed flush count as a failure too.
std::optional<std::string> writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) return "cannot write " + path.string();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> writeFoundryModule(const Roster& roster, const fs::path& folder, std::string_view castName,
                                              bool overwrite) {
    // A trailing separator leaves an empty file name: "out/mod/" becomes "out/mod", whose name
    // "mod" is then checked as the module id.
    fs::path place = folder.lexically_normal();
    if (place.filename().empty()) place = place.parent_path();
    const std::string where = place.string();
    if (auto problem = foundryModuleIdProblem(place.filename().string())) return where + ": " + *problem;

    std::error_code error;
    const fs::file_status status = fs::status(place, error);
    bool replacing = false;
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) return where + " exists and is not a folder";
        // A non-empty folder is replaced only with overwrite; the final rename checks emptiness
        // again.
        if (!fs::is_empty(place, error)) {
            if (!overwrite) return where + " exists and is not empty; use --force to replace it";
            replacing = true;
        }
    }
    if (!place.parent_path().empty()) {
        fs::create_directories(place.parent_path(), error);
        if (error) return "cannot write " + where + ": " + error.message();
    }

    const fs::path made = newFolderBeside(place, "");
    if (made.empty()) return "cannot write " + where + ": " + describeError(errno);
    // Every failure after the new folder exists goes through here, removing everything written
    // into it.
    const auto fail = [&](std::string message) {
        fs::remove_all(made, error);
        return std::optional<std::string>(std::move(message));
    };
    if (auto problem = writeFile(made / "module.json",
                                 foundryModuleManifest(place.filename().string(), castName))) {
        return fail(*problem);
    }
    const std::string id = place.filename().string();
    fs::create_directories(made / kFoundryPackPath, error);
    if (error) return fail("cannot write " + where + ": " + error.message());
    // LevelDB makes the pack's folder itself.
    fs::remove(made / kFoundryPackPath, error);
    const std::string tokenPath = foundryModuleTokenPath(id);
    // Adapts the character list to the callback that writeFoundryPack feeds each entry into,
    // passing the module's token path and id along.
    const auto entries = [&](const std::function<void(FoundryPackEntry&&)>& put) {
        forEachFoundryPackEntry(roster.characters, castName, tokenPath, put, id);
    };
    if (auto problem = writeFoundryPack(made / kFoundryPackPath, entries)) {
        return fail(*problem);
    }
    // The journal pack's entries are given the actor pack's name and the module id.
    const auto journal = [&](const std::function<void(FoundryPackEntry&&)>& put) {
        forEachFoundryJournalEntry(roster.characters, castName, id, kFoundryPackName, put);
    };
    if (auto problem = writeFoundryPack(made / kFoundryJournalPackPath, journal)) {
        return fail(*problem);
    }
    // The tokens the actors name, each once.
    fs::create_directories(made / kFoundryModuleTokenFolder, error);
    if (error) return fail("cannot write " + where + ": " + error.message());
    for (const FoundryToken& token : foundryTokens(roster.characters)) {
        if (auto problem = writeFile(made / kFoundryModuleTokenFolder / token.fileName, token.svg)) {
            return fail(*problem);
        }
    }

    fs::path old;
    // The old folder is moved onto a fresh empty folder beside it, which rename may replace, so
    // place is left free for the new module.
    if (replacing) {
        old = newFolderBeside(place, ".old");
        if (old.empty() || ::rename(place.c_str(), old.c_str()) != 0) {
            const int renameError = errno;
            if (!old.empty()) fs::remove(old, error);
            return fail("cannot replace " + where + ": " + describeError(renameError));
        }
    }
    // Over a missing or empty folder only: one that has filled meanwhile
    // makes this fail rather than be replaced.
    if (::rename(made.c_str(), place.c_str()) != 0) {
        const int renameError = errno;
        // Puts the old module back before reporting the failure.
        if (replacing) ::rename(old.c_str(), place.c_str());
        // Without replacing, these codes mean the folder gained contents after the earlier checks.
        if (!replacing && (renameError == ENOTEMPTY || renameError == EEXIST)) {
            return fail(where + " exists and is not empty; use --force to replace it");
        }
        return fail("cannot write " + where + ": " + describeError(renameError));
    }
    // The old module is removed only once the new one stands in its place.
    if (replacing) fs::remove_all(old, error);
    return std::nullopt;
}

}  // namespace npcgen
