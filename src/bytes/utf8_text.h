#pragma once

#include <string_view>

namespace npcgen {

// The first byte at which `text` stops being UTF-8 (a sequence cut short or
// longer than it must be, a surrogate, anything past U+10FFFF), or npos.
std::size_t firstNonUtf8(std::string_view text);

}  // namespace npcgen
