#pragma once

#include <functional>
#include <iosfwd>

namespace npcgen {

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
// No display for the window, or a file that cannot be read or written.
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitFileError = 1;
// A bad option or value, or input that cannot be used at all.
inline constexpr int kExitBadInput = 2;
// Some parts of the input could not be read as sheets; the rest was written.
inline constexpr int kExitUnreadParts = 3;

// Runs the program for its arguments: with --print (or any option of the
// text mode) it writes a run, or with --input what it read from a file or
// `in`, to `out` or the files --output names; --list writes names; with no
// such option it calls openWindow and returns its status. Problems get a
// line each on `err` and a status above.
int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
                   const std::function<int()>& openWindow);

}  // namespace npcgen
