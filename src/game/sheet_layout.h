#pragma once

#include <array>
#include <string_view>

namespace npcgen {

// The fixed words of a sheet, in the order they stand on it. The sheet text
// writer writes them and the sheet reader looks for them.
inline constexpr std::string_view kNameHeader = "NAME: ";
inline constexpr std::string_view kTypeHeader = "TYPE: ";
inline constexpr std::string_view kSexHeader = "SEX: ";
inline constexpr std::string_view kSkillsHeader = "SKILLS:";
inline constexpr std::string_view kEquipmentHeader = "EQUIPMENT:";
inline constexpr std::string_view kCreditsWord = " credits.";
inline constexpr std::string_view kForceSensitiveHeader = "FORCE SENSITIVE?: ";
inline constexpr std::array<std::string_view, 2> kNoYes{"No", "Yes"};
inline constexpr std::string_view kForcePointsHeader = "FORCE POINTS?: ";
inline constexpr std::string_view kCharacterPointsHeader = "CHARACTER POINTS: ";
inline constexpr std::string_view kSpecialAbilitiesHeader = "SPECIAL ABILITIES: ";
inline constexpr std::string_view kMoveHeader = "MOVE: ";
inline constexpr std::string_view kSwimmingOpen = " (swimming: ";
inline constexpr std::string_view kSwimmingClose = ")";
// The story block after the move line, when a story was asked for: one line
// a field, after an empty line, in the order of StoryField.
inline constexpr std::array<std::string_view, 7> kStoryHeaders{"LOOKS: ", "MANNER: ", "WANTS: ", "QUIRK: ",
                                                               "HOOK: ",  "SECRET: ", "VOICE: "};
// After the story's fields: the character's ties to others of the cast,
// parted by kTieSeparator; the secret ones end the secret field's line.
inline constexpr std::string_view kTiesHeader = "TIES: ";
inline constexpr std::string_view kTieSeparator = "; ";

// More bytes than the sheet text of any character a run makes: room to make
// at once for a text of many sheets.
inline constexpr std::size_t kRoomPerSheet = 2048;

// The line between two sheets: 77 hyphen-minus characters.
inline constexpr std::string_view kSheetSeparator =
    "-----------------------------------------------------------------------------";

// What a run writes after a sheet's last line: the line break that ends it;
// the separator line (after an empty line) when another sheet follows; and
// two more line breaks.
inline constexpr std::string_view kSheetEndLast = "\r\n\r\n\r\n";
inline constexpr auto kSheetEndBetweenBytes = [] {
    std::array<char, 4 + kSheetSeparator.size() + 4> bytes{};
    std::size_t at = 0;
    for (const char c : std::string_view("\r\n\r\n")) bytes[at++] = c;
    for (const char c : kSheetSeparator) bytes[at++] = c;
    for (const char c : std::string_view("\r\n\r\n")) bytes[at++] = c;
    return bytes;
}();
inline constexpr std::string_view kSheetEndBetween(kSheetEndBetweenBytes.data(), kSheetEndBetweenBytes.size());

}  // namespace npcgen
