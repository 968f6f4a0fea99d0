#pragma once

#include <cstddef>

namespace npcgen {

// Asks the system to back the whole huge pages inside `bytes` from `data`
// on with huge pages, where it offers them: a first touch of fresh memory
// costs a page fault per 4 KB otherwise, which for the output or the
// characters of a large cast is much of the time of making them. Room
// never touched costs nothing; a refusal changes nothing.
void adviseHugePages(const void* data, std::size_t bytes);

}  // namespace npcgen
