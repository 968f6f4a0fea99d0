/*
 * Reads an input file or standard input under a byte limit, and writes files so that no reader
 * sees one half written. readInputFile refuses folders and files whose stated size is over the
 * limit, then reads in chunks, and empties its text whenever it reports a problem. writeWholeFile
 * writes into a hidden file beside the target and syncs it to disk. When overwriting it renames
 * that file over the target; otherwise it hard-links it, which fails if the name already exists.
 * writeFolder checks every name first when not overwriting, then writes each file through
 * writeWholeFile and stops at the first failure.
 */
#include "app/file_io.h"

#include "game/byte_size.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace npcgen {
namespace {

// Turns an errno value into the standard library's text for it, which every message here uses.
std::string describeError(int error) { return std::generic_category().message(error); }


// Writes all of `bytes` to the descriptor, and makes sure they reached the
// disk before the file takes its name.
bool writeAll(int fd, std::string_view bytes) {
    // A write may take fewer bytes than asked, so the loop drops what was written and goes on; a
    // call cut short by a signal (EINTR) is simply retried.
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return ::fsync(fd) == 0;
}

}  // namespace

InputFile readInputFile(const std::string& path, std::istream& in, std::size_t limit) {
    InputFile input;
    std::istream* stream = &in;
    std::ifstream file;
    std::string name = "standard input";
    if (path != "-") {
        name = path;
        std::error_code error;
        // The error_code overloads keep a missing or unreadable path from throwing; such a path
        // falls through to the open below, which reports it.
        if (std::filesystem::is_directory(path, error)) {
            input.problem = "cannot read " + path + ": it is a folder";
            return input;
        }
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        // A size that cannot be read skips this early check, and the read loop below still catches
        // an oversized input.
        if (!error && size > limit) {
            const ByteSizePair sizes = byteSizeTexts(size, limit);
            input.problem = path + " is " + sizes.first + "; npcgen reads at most " + sizes.second;
            input.tooLarge = true;
            return input;
        }
        file.open(path, std::ios::binary);
        if (!file) {
            input.problem = "cannot read " + path + ": " + describeError(errno);
            return input;
        }
        stream = &file;
    }
    // One byte more than the limit tells a file that is too large.
    char buffer[64 * 1024];
    // Reading stops once the text passes the limit, so at most one chunk beyond it is held: with a
    // limit of 100 and a 150-byte input, the first read gives 150 bytes and the loop ends.
    while (input.text.size() <= limit && stream->read(buffer, sizeof buffer).gcount() > 0) {
        input.text.append(buffer, static_cast<std::size_t>(stream->gcount()));
    }
    // bad() marks a real read error, unlike the eof and fail flags that the short last chunk
    // always sets.
    if (stream->bad()) {
        input.problem = "cannot read " + name + ": " + describeError(errno);
    } else if (input.text.size() > limit) {
        input.problem = name + " holds more than npcgen reads (at most " + byteSizeText(limit) + ")";
        input.tooLarge = true;
    }
    // Text is returned only from a read with no problem, never a partial one.
    if (input.problem) input.text.clear();
    return input;
}

std::optional<std::string> writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool overwrite) {
    const std::string where = path.string();
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return "cannot write " + where + ": it is a folder";
    // This early check gives the plain message; the link below still refuses a file that appears
    // after it.
    if (!overwrite && std::filesystem::exists(path, error)) {
        return where + " exists; use --force to overwrite it";
    }

    // A new file beside the target, so the rename stays on one file system.
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp fills in the six X's in place, so it needs the writable buffer of a non-const
    // string.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return "cannot write " + where + ": " + describeError(errno);
    // mkstemp makes the file private; give it the permissions a new file
    // gets from the user's umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const bool wrote = writeAll(fd, bytes);
    // errno is saved before close, which may change it.
    const int writeError = errno;
    ::close(fd);
    if (!wrote) {
        ::unlink(temporary.c_str());
        return "cannot write " + where + ": " + describeError(writeError);
    }
    // rename replaces an existing target in one step, so a reader sees either the old file or the
    // new one.
    if (overwrite) {
        if (::rename(temporary.c_str(), where.c_str()) != 0) {
            const int renameError = errno;
            ::unlink(temporary.c_str());
            return "cannot write " + where + ": " + describeError(renameError);
        }
        return std::nullopt;
    }
    // A link fails where a file of the name has appeared meanwhile, so an
    // existing file is never replaced.
    if (::link(temporary.c_str(), where.c_str()) != 0) {
        const int linkError = errno;
        ::unlink(temporary.c_str());
        if (linkError == EEXIST) return where + " exists; use --force to overwrite it";
        return "cannot write " + where + ": " + describeError(linkError);
    }
    ::unlink(temporary.c_str());
    return std::nullopt;
}

bool holdsExactly(const std::filesystem::path& path, std::string_view bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string held((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return held == bytes;
}

FolderResult writeFolder(const std::filesystem::path& folder, const std::vector<FolderFile>& files, bool overwrite) {
    FolderResult result;
    std::error_code error;
    // A path that exists but is not a folder is refused before anything is made.
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        result.problem = "cannot write into " + folder.string() + ": it is not a folder";
        return result;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        result.problem = "cannot make the folder " + folder.string() + ": " + error.message();
        return result;
    }
    // Every name is checked before any file is written, so a clash leaves this call having written
    // nothing.
    if (!overwrite) {
        for (const FolderFile& file : files) {
            if (std::filesystem::exists(folder / file.name, error)) {
                result.problem = (folder / file.name).string() + " exists; use --force to overwrite it";
                return result;
            }
        }
    }
    for (const FolderFile& file : files) {
        // A name may hold a folder of its own ("npcgen-tokens/...").
        const std::filesystem::path parent = (folder / file.name).parent_path();
        // Only a name with a folder of its own needs that folder made.
        if (parent != folder) {
            std::filesystem::create_directories(parent, error);
            if (error) {
                result.problem = "cannot make the folder " + parent.string() + ": " + error.message();
                return result;
            }
        }
        // A failure stops the loop: files already written stay, and written counts them.
        if (auto problem = writeWholeFile(folder / file.name, file.bytes, overwrite)) {
            result.problem = std::move(problem);
            return result;
        }
        ++result.written;
    }
    return result;
}

}  // namespace npcgen
