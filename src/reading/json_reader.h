#pragma once

#include <array>
#include <optional>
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

// The two ways readJson goes, apart, so that they can be compared. The
// quick way reads a document as npcgen writes it straight from the text,
// and gives nothing at anything else; the full way reads any JSON through
// a tree of each character. Where the quick way reads a document, the
// full way reads the same roster from it.
std::optional<Roster> readJsonQuickly(std::string_view text);
Reading readJsonFully(std::string_view text);

}  // namespace npcgen
