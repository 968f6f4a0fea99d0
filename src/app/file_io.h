#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace npcgen {

// What reading an input gave: its bytes, or why there are none.
struct InputFile {
    std::string text;
    // A message for the user when the input could not be read, and whether
    // that is the input's fault (too large) rather than the file system's
    // (missing, not readable).
    std::optional<std::string> problem;
    bool tooLarge = false;
};

// Reads a whole file, or `in` for "-", taking at most `limit` bytes.
InputFile readInputFile(const std::string& path, std::istream& in, std::size_t limit);

// Writes `bytes` to `path` so that the file is either whole or not there:
// into a new file beside it, then renamed into place. An existing file is
// replaced only when `overwrite`. Returns a message when it fails.
std::optional<std::string> writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool overwrite);

// One file to write into a folder.
struct FolderFile {
    std::string name;
    std::string bytes;
};

// Writes the files into `folder` (made if missing), none of them over an
// existing file unless `overwrite`: without it, nothing is written if any of
// them exists. Returns a message when it fails, and how many were written.
struct FolderResult {
    std::size_t written = 0;
    std::optional<std::string> problem;
};
// Whether the file at `path` exists and holds exactly `bytes`.
bool holdsExactly(const std::filesystem::path& path, std::string_view bytes);

FolderResult writeFolder(const std::filesystem::path& folder, const std::vector<FolderFile>& files, bool overwrite);

}  // namespace npcgen
