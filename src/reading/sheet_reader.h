#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/roster.h"

namespace npcgen {

// The most text a reader takes: a few of the largest runs.
inline constexpr std::size_t kLargestInput = 128u * 1024u * 1024u;

// Lines [first, end) of a text, counted from 0 as textLines() counts them.
struct LineSpan {
    std::size_t first = 0;
    std::size_t end = 0;

    friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

// What reading a text gives: its roster, or why the text as a whole cannot
// be read (empty, not UTF-8, too large, not valid JSON).
struct Reading {
    Roster roster;
    // Set when nothing could be read at all; the roster is then empty.
    std::optional<std::string> failure;
};

// Where each character and each unread part of a reading stands in the
// sheet text (from its first line to its last that is not empty), in the
// roster's order. Editors use it to find a sheet in their text.
struct SheetPlaces {
    std::vector<LineSpan> characters;
    std::vector<LineSpan> unread;
};

// Whether a line (without its line end) divides two sheets: hyphens alone,
// at least three of them, blanks around them allowed.
bool isSheetSeparatorLine(std::string_view line);

// Reads sheet text, as a run writes it and as people edit it: LF or CR LF
// line ends, trailing blanks removed, empty lines added or missing, numbers
// changed, skills renamed, added or removed, species and types the game
// does not know, a missing special-abilities line, no closing line breaks,
// a byte order mark. What cannot be read as a sheet is kept as an unread
// part. Linear in the size of the text.
Reading readSheets(std::string_view text);
// The same, and where each character and unread part stands.
Reading readSheets(std::string_view text, SheetPlaces& places);

// The lines of a text as the reader numbers them (line n is element n - 1):
// CR LF, LF and a lone CR each end one; a byte order mark at the start of a
// line (where texts were joined) is not part of it.
std::vector<std::string_view> textLines(std::string_view text);

// Whether a text is JSON rather than sheet text: its first character that
// is not white space (after a byte order mark) opens an object or a list.
bool isJsonText(std::string_view text);

// Reads sheet text or npcgen's JSON, as isJsonText tells them apart.
Reading readSheetsOrJson(std::string_view text);
// The same, and for sheet text where each character and unread part stands
// (JSON leaves `places` empty).
Reading readSheetsOrJson(std::string_view text, SheetPlaces& places);

}  // namespace npcgen
