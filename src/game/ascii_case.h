#pragma once

#include <string>
#include <string_view>

namespace npcgen {

// Case folding of ASCII letters only: names, headers and file names are
// compared as the game writes them, and any other byte (a UTF-8 letter
// included) stands for itself.
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = asciiLower(c);
    return lowered;
}

}  // namespace npcgen
