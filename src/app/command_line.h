#pragma once

#include <functional>
#include <iosfwd>

namespace npcgen {

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitBadInput = 2;

// Runs the program for its arguments: with --print (or any generation option)
// or --list it writes text to `out`; with no such option it calls openWindow
// and returns its status. Bad input gets one line on `err` and kExitBadInput.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const std::function<int()>& openWindow);

}  // namespace npcgen
