#pragma once

#include <cstddef>
#include <string>

namespace npcgen {

// Makes room for a large output (the text of a whole cast in some format)
// at once, backed by huge pages where the system offers them.
void reserveLargeOutput(std::string& out, std::size_t bytes);

}  // namespace npcgen
