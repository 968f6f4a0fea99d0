#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "character/character.h"

namespace npcgen {

// What a character's sheet holds that a story may speak of: a bit each, by
// the mark's place in kSheetMarkNames. A story entry marked "sheet" is drawn
// only for a sheet with those marks, one marked "notSheet" never for one with
// any of them; and the marks count as the character's tags, so an entry that
// shuns "force" is never drawn for a Force-sensitive character.
using SheetMarks = std::uint32_t;

inline constexpr std::size_t kSheetMarkCount = 15;
// The marks' names in the story tables; they are also tags (bit i is tag i).
inline constexpr std::array<std::string_view, kSheetMarkCount> kSheetMarkNames{
    "force",   "lightsaber", "blaster", "explosives", "blade",    "primitive", "animal", "hides",
    "droid",   "speeder",    "medical", "gambling",   "security", "poor",      "rich"};

// The marks of a character's sheet: Force sensitivity, its equipment (by the
// rule that wrote each piece) and its money.
SheetMarks sheetMarks(const Character& character);

// The marks one piece of equipment gives, by the id of the rule that wrote it
// ("G10": an animal and a primitive weapon); none for a text no rule writes.
SheetMarks equipmentMarks(std::string_view rule);

}  // namespace npcgen
