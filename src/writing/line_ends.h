#pragma once

#include <string>

namespace npcgen {

// The line ends a text is written with: CR LF, the sheet's own, or LF for
// Unix tools.
enum class LineEnds { CrLf, Lf };

// The text with every CR LF and lone LF made the chosen line end.
std::string withLineEnds(std::string text, LineEnds ends);

}  // namespace npcgen
