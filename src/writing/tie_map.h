#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "character/character.h"

namespace npcgen {

// The largest cast the map shows whole: beyond it, the map of one chosen
// character and those tied to it.
inline constexpr std::size_t kLargestWholeMap = 40;

// One tie as the map draws it: an edge from the one who holds it to the one
// it names, labelled with its kind; both ends when both know of it.
struct TieEdge {
    std::size_t from;
    std::size_t to;
    std::string kind;
    bool bothKnow = false;
};

// The edges of a cast's ties: one a tie, however many sheets it stands on
// (the answer to a tie is the same edge). Ties that name nobody of the cast
// have no edge.
std::vector<TieEdge> tieEdges(std::span<const Character> cast);

// The characters a map of the cast shows: all of them, or with `focus` the
// one chosen and those tied to it (either way), in the cast's order.
std::vector<std::size_t> mapCharacters(std::span<const Character> cast, std::optional<std::size_t> focus);

// The cast's relationship map as a Graphviz graph (DOT): a node a
// character ("character-N", counting from 1, labelled with its name,
// species and type), an edge a tie ("tie-N", labelled with its kind), the
// layout engine and its attributes. Every front end lays out this text, so
// the same cast is the same picture everywhere.
std::string tieMapDot(std::span<const Character> cast, std::optional<std::size_t> focus = std::nullopt);

}  // namespace npcgen
