#pragma once

#include <cstddef>
#include <string>

namespace npcgen {

// Makes room for a large output (the text of a whole cast in some format)
// at once. Where the system offers it, the room is backed by huge pages: a
// first touch of fresh memory costs a page fault per 4 KB otherwise, which
// for a large cast is most of the time of writing it. Room never touched
// costs nothing.
void reserveLargeOutput(std::string& out, std::size_t bytes);

}  // namespace npcgen
