#pragma once

#include <array>
#include <string_view>

#include "game/attribute.h"
#include "reading/sheet_reader.h"

namespace npcgen {

// The words of npcgen's JSON that its writer and its reader share.
inline constexpr std::string_view kJsonFormatName = "npcgen-characters";
inline constexpr int kJsonFormatVersion = 1;

// The attributes' keys: their names in lower case.
inline constexpr std::array<std::string_view, kAttributeCount> kAttributeKeys{
    "dexterity", "knowledge", "mechanical", "perception", "strength", "technical",
};

// Reads npcgen's JSON (writing/character_json.h writes it). Writing its
// characters as sheet text gives the bytes of the sheets it was written from.
Reading readJson(std::string_view text);

}  // namespace npcgen
