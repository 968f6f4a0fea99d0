/*
 * Reserves a string's room at once, then advises huge pages over its capacity.
 */
#include "writing/large_output.h"

#include "bytes/huge_pages.h"

namespace npcgen {

void reserveLargeOutput(std::string& out, std::size_t bytes) {
    out.reserve(bytes);
    adviseHugePages(out.data(), out.capacity());
}

}  // namespace npcgen
