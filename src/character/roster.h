#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "character/character.h"

namespace npcgen {

// A part of a text that could not be read as a sheet, kept whole.
struct UnreadPart {
    // The number of the sheet it belongs to, counting from 1 in the text;
    // for a character of JSON input that could not be read, its index in
    // the list of characters, counting from 1 (and no line).
    int sheet = 0;
    // Where reading stopped: line and column in the text, counting from 1
    // (columns in characters, not bytes).
    int line = 0;
    int column = 0;
    // What was expected there: "expected a line starting with 'SEX:'".
    std::string problem;
    // The part exactly as it stands in the text, without the line break that
    // ends its last line.
    std::string text;
    // How many characters the text held before this part: where the part
    // stands among them.
    std::size_t charactersBefore = 0;
    // What stood between the part and the sheet or part before it (the line
    // end before it, empty lines, a line of hyphens; for the first, what
    // opened the text), and between the part and what follows it (for the
    // last, to the end of the text), exactly as in the text: what the sheet
    // text writer puts back around the part. Nothing when not known.
    std::optional<std::string> gapBefore = std::nullopt;
    std::optional<std::string> gapAfter = std::nullopt;

    friend bool operator==(const UnreadPart&, const UnreadPart&) = default;
};

// What a text holds: its characters in order, and the parts that could not
// be read as sheets. Every format writes a roster; a run gives one with no
// unread parts.
struct Roster {
    std::vector<Character> characters;
    std::vector<UnreadPart> unread;

    friend bool operator==(const Roster&, const Roster&) = default;
};

// "sheet 3, line 45: expected a line starting with 'SEX:'", or for a
// character of JSON input "character 3: 'move' is missing".
std::string describe(const UnreadPart& part);

}  // namespace npcgen
