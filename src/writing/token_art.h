#pragma once

#include <string>
#include <string_view>

#include "character/character.h"

namespace npcgen {

// A character's token: a round picture a game master keeps on the map,
// drawn by the program. A species emblem (a glyph of its own for each of
// the game's species; a letter on a tint of its own for a species the game
// does not know), a ring coloured by type, and the level in a badge. The
// same drawing heads the Foundry actors, the web cards and the print cards.
struct TokenArt {
    std::string_view species;
    std::string_view className;
    int level = 1;

    friend bool operator==(const TokenArt&, const TokenArt&) = default;
};

// What a character's token shows: its species, type and level (the level
// it was made at where known, else the one its character points give).
TokenArt tokenArtOf(const Character& character);

// The token as an SVG document (256 by 256).
std::string tokenSvg(const TokenArt& art);

// The token's file name, "token-<species>-<type>-<level>.svg": one file per
// drawing, and two species or types never share one.
std::string tokenFileName(const TokenArt& art);

}  // namespace npcgen
